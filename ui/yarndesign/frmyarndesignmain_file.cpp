#include "ui/yarndesign/frmyarndesignmain.h"

#include "core/app/app.h"
#include "core/app/colorref.h"
#include "core/app/exception.h"
#include "core/yarn/yarnfile.h"
#include "ui/widgets/weaveshow.h"
#include "ui/yarndesign/yarnposview.h"

#include <QSpinBox>

namespace qarna {

// The commands of the File menu: new, library yarns and yarn files.

void TFrmYarnDesignMain::NewYarn()
{
    YarnDesign->Clear();
    m_yarn.YarnRecord = TYarnData();
    YarnPos->Section().SavedColors.clear();
    Relayout();
    resetHistory();
    RefreshColorBoxes();
    UpdateCaption();
}

void TFrmYarnDesignMain::afterLoad()
{
    YarnDesign->ColorBg = colorFromRef(quint32(m_yarn.Palette.at(0)));
    YarnPos->SetBackColor(YarnDesign->ColorBg);
    YarnPos->ClearPlies();
    YarnPos->Section().SavedColors.clear();
    Relayout();
    RefreshColorBoxes();
    RefreshWidthFields();
    resetHistory();
    UpdateCaption();
}

bool TFrmYarnDesignMain::OpenYarnById(int yarnId)
{
    if (!App || !App->IsConnected())
        return false;
    if (!YarnDesign->LoadYarn(App->Q, yarnId))
        return false;
    afterLoad();
    return true;
}

int TFrmYarnDesignMain::SaveYarn(const QString &name, bool asNew)
{
    if (!App || !App->IsConnected()) {
        report(QStringLiteral("无法打开数据库,纱线没有保存。"));
        return -1;
    }
    m_yarn.YarnRecord.Reporter = [this](const QString &text) { report(text); };
    const int id = YarnDesign->SaveYarn(App->Q, name, asNew);
    if (id > 0) {
        m_yarn.YarnRecord.YarnId = id;
        UpdateCaption();
        if (YarnSaved)
            YarnSaved(id);
    }
    return id;
}

bool TFrmYarnDesignMain::SaveYarnFile(const QString &path)
{
    try {
        m_yarn.Data.WeaveY = m_yarn.Rows();
        qarna::SaveYarnFile(path, m_yarn, m_yarn.YarnRecord.YarnName);
        return true;
    } catch (const std::exception &e) {
        report(exceptionMessage(e));
        return false;
    }
}

bool TFrmYarnDesignMain::OpenYarnFile(const QString &path)
{
    try {
        // Read whole and checked before the yarn shown changes.
        TYarnImage read = LoadYarnFile(path);
        read.Data.RowWidth = m_yarn.Data.RowWidth;
        read.Data.RowHeight = m_yarn.Data.RowHeight;
        read.Data.WeaveCaption = m_yarn.Data.WeaveCaption;
        read.YarnRecord.Reporter = m_yarn.YarnRecord.Reporter;
        m_yarn = std::move(read);
        afterLoad();
        return true;
    } catch (const std::exception &e) {
        report(exceptionMessage(e));
        return false;
    }
}

} // namespace qarna
