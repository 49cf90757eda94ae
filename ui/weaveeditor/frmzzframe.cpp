/*
 * Dialog that sets the loom sizes of the editor it is given: warp ends and picks of the weave, and
 * the number of shafts. It can also fill the weave with a weave picked from a list, which is read
 * from the App when it is connected. The spin boxes are loaded from the editor's matrices on
 * construction and again on every show. OK writes the values back, relays out the editor, runs the
 * optional fill, and then commits all of it as one edit step before it accepts.
 */
#include "ui/weaveeditor/frmzzframe.h"

#include "core/app/app.h"
#include "core/app/interfacetexts.h"
#include "core/weave/weaveoperator.h"
#include "ui/weaveeditor/dialogparts.h"
#include "ui/weaveeditor/frmzzmain.h"
#include "ui/widgets/weaveshow.h"

#include <QComboBox>
#include <QFormLayout>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace qarna {

TFrmZZFrame::TFrmZZFrame(TFrmZZMain &editor) : QDialog(&editor), m_editor(editor)
{
    setObjectName(QStringLiteral("FrmZZFrame"));
    setWindowTitle(Tx(QStringLiteral("上机图参数")));
    setWindowFlags(windowFlags() | Qt::WindowStaysOnTopHint);
    // Ranges are 2–512 warp ends, 2–128 picks and 1–24 shafts. The start value of 4 is overwritten
    // at once by the editor's values in showEvent.
    egx = makeSpin(this, "egx", 2, 512, 4);
    egy = makeSpin(this, "egy", 2, 128, 4);
    egz = makeSpin(this, "egz", 1, 24, 4);
    CmbWeave = new QComboBox(this);
    CmbWeave->setObjectName(QStringLiteral("CmbWeave"));
    // OkClick treats index 0 as no fill, whichever list is built here, so the offline placeholder
    // never fills anything.
    if (App && App->IsConnected()) {
        for (const TNamedId &item : App->ListKindOneWeaves())
            CmbWeave->addItem(item.Name, item.Id ? QVariant(*item.Id) : QVariant());
    } else {
        CmbWeave->addItem(QStringLiteral("组织操作"));
    }
    CmbWeave->setCurrentIndex(0);
    BtnOk = makeButton(this, "BtnOk", QStringLiteral("确定(&O)"));
    BtnOk->setDefault(true);
    BtnCancel = makeButton(this, "BtnCancel", QStringLiteral("取消(&C)"));
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("输入经纱根数："), egx);
    form->addRow(QStringLiteral("输入纬纱根数："), egy);
    form->addRow(QStringLiteral("输 入 综 页 数："), egz);
    form->addRow(QStringLiteral("填充组织："), CmbWeave);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttonRow(BtnOk, BtnCancel));
    connect(BtnOk, &QPushButton::clicked, this, &TFrmZZFrame::OkClick);
    connect(BtnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // This is called with null so the spins hold the editor's values before the first show; the
    // null check skips the base handler.
    showEvent(nullptr);
}

void TFrmZZFrame::showEvent(QShowEvent *event)
{
    egx->setValue(m_editor.Weave().WeaveX);
    egy->setValue(m_editor.Weave().WeaveY);
    egz->setValue(m_editor.ChuanZong().WeaveY);
    if (event)
        QDialog::showEvent(event);
}

void TFrmZZFrame::OkClick()
{
    m_editor.Weave().WeaveX = egx->value();
    m_editor.Weave().WeaveY = egy->value();
    // The shaft count sets both the drafting's rows and the lifting plan's columns, so the two
    // stay equal.
    m_editor.ChuanZong().WeaveY = egz->value();
    m_editor.WenBan().WeaveX = egz->value();
    // Relayout copies the new picks to the lifting plan and the new ends to the drafting and reed
    // before the fill tiles over the weave's new size.
    m_editor.Relayout();
    const QVariant id = CmbWeave->currentData();
    if (CmbWeave->currentIndex() > 0 && id.isValid() && App && App->IsConnected()) {
        TWeaveOperator weaveOperator;
        weaveOperator.Query = &App->Q;
        weaveOperator.Target = &m_editor.Weave();
        weaveOperator.FillTiled(m_editor.Weave().WeaveX, m_editor.Weave().WeaveY, id.toInt());
        m_editor.WeaveGrid->Repaint();
    }
    // The new sizes and the fill are one step.
    m_editor.CommitEdit();
    accept();
}

} // namespace qarna
