/*
 * Shows one percentage for how strongly the weft colour shows: a horizontal scroll bar from 0 to
 * 100, a label echoing its value, and OK and Cancel buttons. The value lives only in the public
 * ScrollBar1; the dialog itself stores nothing.
 */
#include "ui/design/frmyarncolorpercent.h"

#include "core/app/interfacetexts.h"
#include "ui/app/language.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

namespace qarna {

TfrmYarnColorPercent::TfrmYarnColorPercent(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmYarnColorPercent"));
    setWindowTitle(Tx(QStringLiteral("纬纱显色度")));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    ScrollBar1 = new QScrollBar(Qt::Horizontal, this);
    ScrollBar1->setObjectName(QStringLiteral("ScrollBar1"));
    ScrollBar1->setRange(0, 100);
    // A page step of 10 makes a click in the trough move the value by ten percent.
    ScrollBar1->setPageStep(10);
    // The bar is set to 100 before the label is connected, so no signal reaches the label and its
    // first text is given as 100% by hand to match.
    ScrollBar1->setValue(100);
    ScrollBar1->setMinimumWidth(260);
    Label1 = new QLabel(QStringLiteral("100%"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setMinimumWidth(40);
    connect(ScrollBar1, &QScrollBar::valueChanged, this,
            [this](int position) { Label1->setText(QStringLiteral("%1%").arg(position)); });

    btn1 = new QPushButton(QStringLiteral("确定"), this);
    btn1->setObjectName(QStringLiteral("btn1"));
    btn1->setDefault(true);
    btn2 = new QPushButton(QStringLiteral("取消"), this);
    btn2->setObjectName(QStringLiteral("btn2"));
    connect(btn1, &QPushButton::clicked, this, &QDialog::accept);
    connect(btn2, &QPushButton::clicked, this, &QDialog::reject);

    auto *bar = new QHBoxLayout;
    bar->addWidget(ScrollBar1);
    bar->addWidget(Label1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btn1);
    buttons->addWidget(btn2);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addLayout(buttons);
    ApplyLanguage(LanguageTexts().Language, QStringLiteral("TfrmYarnColorPercent"), this);
}

} // namespace qarna
