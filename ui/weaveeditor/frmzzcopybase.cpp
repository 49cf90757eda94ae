/*
 * Shared parts of the copy dialogs: four radio buttons choosing the target diagram, OK and close
 * buttons, and helpers for spin boxes and the row or column band layout. Subclasses build their
 * own spin boxes and layout in their constructors, placing the radio buttons through diagramBox,
 * either directly or through layoutBand. OK calls the virtual OkClick, which uses TargetGrid to
 * find which editor grid to change. CheckGrid works in the other direction, checking the radio
 * button that belongs to a given grid.
 */
#include "ui/weaveeditor/frmzzcopybase.h"

#include "ui/weaveeditor/dialogparts.h"
#include "ui/weaveeditor/frmzzmain.h"
#include "ui/widgets/weaveshow.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace qarna {

TFrmZzCopyBase::TFrmZzCopyBase(TFrmZZMain &editor, const QString &caption, int checkedDiagram)
    : QDialog(&editor), m_editor(editor)
{
    setWindowTitle(caption);
    setModal(false);
    RadWeave = new QRadioButton(QStringLiteral("组织图"), this);
    RadWeave->setObjectName(QStringLiteral("RadWeave"));
    RadWenBan = new QRadioButton(QStringLiteral("纹板图"), this);
    RadWenBan->setObjectName(QStringLiteral("RadWenBan"));
    RadChuanZong = new QRadioButton(QStringLiteral("穿综图"), this);
    RadChuanZong->setObjectName(QStringLiteral("RadChuanZong"));
    RadChuanKou = new QRadioButton(QStringLiteral("穿筘图"), this);
    RadChuanKou->setObjectName(QStringLiteral("RadChuanKou"));
    // A value of 0 selects the weave diagram and any other value the lifting plan. It is applied
    // only when diagramBox builds the group.
    m_checkedDiagram = checkedDiagram;
    BtnOk = makeButton(this, "BtnOk", QStringLiteral("确定(&O)"));
    BtnOk->setDefault(true);
    BtnClose = makeButton(this, "BtnClose", QStringLiteral("关闭(&C)"));
    connect(BtnOk, &QPushButton::clicked, this, [this] { OkClick(); });
    connect(BtnClose, &QPushButton::clicked, this, &QDialog::close);
}

QSpinBox *TFrmZzCopyBase::spin(const char *name, int value)
{
    // Every copy spin box is limited to 1..4096.
    return makeSpin(this, name, 1, 4096, value);
}

QWidget *TFrmZzCopyBase::diagramBox()
{
    auto *box = new QGroupBox(this);
    box->setObjectName(QStringLiteral("GroupDiagram"));
    auto *layout = new QHBoxLayout(box);
    // The group, owned by the box, makes the four buttons mutually exclusive on their own.
    auto *group = new QButtonGroup(box);
    for (QRadioButton *radio : {RadWeave, RadWenBan, RadChuanZong, RadChuanKou}) {
        layout->addWidget(radio);
        group->addButton(radio);
    }
    // Checked once the buttons sit in their own group, apart from other radio buttons.
    (m_checkedDiagram == 0 ? RadWeave : RadWenBan)->setChecked(true);
    return box;
}

void TFrmZzCopyBase::layoutBand(QSpinBox *&egx, QSpinBox *&Egy, QSpinBox *&SWidth,
                                QSpinBox *&SRepeat, const QString &unit,
                                const QString &widthCaption, const QString &note)
{
    // egx is the 1-based start, Egy the 1-based target, SWidth the band size and SRepeat the
    // number of rows or columns to write. Their defaults are 1, 1, 1 and 2.
    egx = spin("egx", 1);
    Egy = spin("Egy", 1);
    SWidth = spin("SWidth", 1);
    SRepeat = spin("SRepeat", 2);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(
        spinRow(this, QStringLiteral("指定起点："), egx, QStringLiteral("→"), Egy, unit));
    layout->addLayout(spinRow(this, widthCaption, SWidth, {}, nullptr, {}));
    layout->addLayout(spinRow(this, QStringLiteral("目标根数："), SRepeat, {}, nullptr, {}));
    layout->addWidget(diagramBox());
    auto *label = new QLabel(note, this);
    label->setObjectName(QStringLiteral("LblNote"));
    label->setWordWrap(true);
    layout->addWidget(label);
    layout->addLayout(buttonRow(BtnOk, BtnClose));
}

// The reed diagram is the fallback when none of the first three buttons is checked.
TWeaveShow *TFrmZzCopyBase::TargetGrid() const
{
    if (RadWeave->isChecked())
        return m_editor.WeaveGrid;
    if (RadWenBan->isChecked())
        return m_editor.WenBanGrid;
    if (RadChuanZong->isChecked())
        return m_editor.ChuanZongGrid;
    return m_editor.ChuanKouGrid;
}

// Any grid other than the first three, including null, checks the reed diagram.
void TFrmZzCopyBase::CheckGrid(const TWeaveShow *grid)
{
    if (grid == m_editor.WeaveGrid)
        RadWeave->setChecked(true);
    else if (grid == m_editor.WenBanGrid)
        RadWenBan->setChecked(true);
    else if (grid == m_editor.ChuanZongGrid)
        RadChuanZong->setChecked(true);
    else
        RadChuanKou->setChecked(true);
}

} // namespace qarna
