#include "ui/yarndesign/frmyarndesignmain.h"

#include "core/app/app.h"
#include "core/app/colorref.h"
#include "core/app/database.h"
#include "core/app/exception.h"
#include "core/app/inputfile.h"
#include "core/app/interfacetexts.h"
#include "core/fabric/fabriclibrary.h"
#include "core/yarn/yarnfile.h"
#include "ui/widgets/prompts.h"
#include "ui/widgets/weaveshow.h"
#include "ui/yarndesign/yarnposview.h"

#include <QJsonDocument>
#include <QJsonObject>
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

namespace {

// Ends the save's transaction after a refusal that was reported already.
struct TSaveRefused
{
};

} // namespace

TFrmYarnDesignMain::TOverwrite TFrmYarnDesignMain::AskOverwrite()
{
    const int yarnId = m_yarn.YarnRecord.YarnId;
    if (!App || !App->IsConnected() || yarnId <= 0)
        return TOverwrite::Overwrite;
    QStringList users;
    try {
        users = FabricsUsingYarn(App->Q, yarnId);
    } catch (const std::exception &e) {
        // A library that cannot say who uses the yarn is not written over blindly.
        report(Tx(QStringLiteral("保存记录出错:")) + exceptionMessage(e));
        return TOverwrite::Cancel;
    }
    if (users.isEmpty())
        return TOverwrite::Overwrite;
    const int answer = TPrompts::choice(
        this, windowTitle(),
        Tx(QStringLiteral("纱线「%1」被 %2 个面料使用：%3。是否覆盖？"))
            .arg(m_yarn.YarnRecord.YarnName.trimmed())
            .arg(users.size())
            .arg(NamesText(users)),
        {QStringLiteral("覆盖"), QStringLiteral("另存为"), QStringLiteral("取消")}, 1);
    return answer == 0 ? TOverwrite::Overwrite
        : answer == 1  ? TOverwrite::SaveAs
                       : TOverwrite::Cancel;
}

int TFrmYarnDesignMain::SaveYarn(const QString &name, bool asNew)
{
    return storeYarn(name, asNew, TSaveMode::Checked);
}

int TFrmYarnDesignMain::storeYarn(const QString &name, bool asNew, TSaveMode mode)
{
    if (!App || !App->IsConnected()) {
        report(Tx(QStringLiteral("无法打开数据库,纱线没有保存。")));
        return -1;
    }
    m_yarn.YarnRecord.Reporter = [this](const QString &text) { report(text); };
    // The yarn's picture and its row are written together: a save that is refused leaves no
    // picture row behind.
    int id = -1;
    const TYarnData before = m_yarn.YarnRecord;
    try {
        inTransaction(App->Connection1, [&] {
            id = YarnDesign->SaveYarn(App->Q, name, asNew, mode);
            // A refused save (already reported) writes nothing, its picture row included.
            if (id <= 0 && id != TYarnData::kChangedElsewhere)
                throw TSaveRefused();
            if (id == TYarnData::kChangedElsewhere)
                throw TChangedElsewhere(
                    Tx(QStringLiteral("纱线“%1”在打开之后已被别处保存过。")).arg(before.YarnName));
        });
    } catch (const TChangedElsewhere &e) {
        m_yarn.YarnRecord = before;
        switch (TPrompts::changedElsewhere(
            this, windowTitle(),
            e.message() + u'\n'
                + Tx(QStringLiteral("覆盖：用这里的纱线替换它；另存为：存为新的纱线；取消：不保存。")))) {
        case TPrompts::ChangedElsewhere::Overwrite:
            return storeYarn(name, asNew, TSaveMode::Overwrite);
        case TPrompts::ChangedElsewhere::SaveAs:
            return storeYarn(name, true, TSaveMode::Checked);
        case TPrompts::ChangedElsewhere::Cancel:
            return -1;
        }
        return -1;
    } catch (const TSaveRefused &) {
        m_yarn.YarnRecord = before;
        return id;
    } catch (const std::exception &e) {
        m_yarn.YarnRecord = before;
        report(Tx(QStringLiteral("保存记录出错:")) + exceptionMessage(e));
        return -1;
    }
    if (id > 0) {
        m_yarn.YarnRecord.YarnId = id;
        markYarnSaved();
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
        markYarnSaved();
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
        showYarn(LoadYarnFile(path));
        return true;
    } catch (const std::exception &e) {
        report(exceptionMessage(e));
        return false;
    }
}

// A read yarn takes the place of the one shown, at the cell size shown.
void TFrmYarnDesignMain::showYarn(TYarnImage read)
{
    read.Data.RowWidth = m_yarn.Data.RowWidth;
    read.Data.RowHeight = m_yarn.Data.RowHeight;
    read.Data.WeaveCaption = m_yarn.Data.WeaveCaption;
    read.YarnRecord.Reporter = m_yarn.YarnRecord.Reporter;
    m_yarn = std::move(read);
    afterLoad();
}

namespace {

const QString kAutosaveKey = QStringLiteral("autosave");

} // namespace

// A yarn file, with the library row the yarn is saved as and the yarn at the size shown.
QByteArray TFrmYarnDesignMain::AutosaveBytes() const
{
    QJsonObject root
        = QJsonDocument::fromJson(WriteYarnDocument(m_yarn, m_yarn.YarnRecord.YarnName)).object();
    const TYarnData &record = m_yarn.YarnRecord;
    root.insert(kAutosaveKey, QJsonObject {{QStringLiteral("YarnId"), record.YarnId},
                                           {QStringLiteral("WeaveId"), record.WeaveId},
                                           {QStringLiteral("ChangeCount"), record.ChangeCount},
                                           {QStringLiteral("State"), m_yarn.StateText()}});
    return QJsonDocument(root).toJson(QJsonDocument::Compact);
}

TYarnImage TFrmYarnDesignMain::ReadAutosave(const QString &path)
{
    const QByteArray bytes = ReadInputFile(path, kMaxYarnFileSize, Tx(QStringLiteral("纱线文件")));
    TYarnImage yarn = ReadYarnDocument(bytes);
    const QJsonObject saved
        = QJsonDocument::fromJson(bytes).object().value(kAutosaveKey).toObject();
    // Without it (or with a damaged one) the yarn is what the yarn file holds.
    TYarnImage exact = yarn;
    if (!exact.ReadStateText(saved.value(QStringLiteral("State")).toString()))
        return yarn;
    exact.YarnRecord.YarnId = saved.value(QStringLiteral("YarnId")).toInt(-1);
    exact.YarnRecord.WeaveId = saved.value(QStringLiteral("WeaveId")).toInt(-1);
    exact.YarnRecord.ChangeCount = saved.value(QStringLiteral("ChangeCount")).toInt();
    return exact;
}

void TFrmYarnDesignMain::ShowRecoveredYarn(TYarnImage yarn)
{
    showYarn(std::move(yarn));
    // Recovered work is unsaved work until it is saved.
    m_savedState.clear();
    UpdateCaption();
}

} // namespace qarna
