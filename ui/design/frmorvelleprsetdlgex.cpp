/*
 * Edits where and how large a design is printed on the page. Load turns the centimetre settings
 * into whole-millimetre spin boxes. While centring is on, the widgets' signals keep Top and Left
 * disabled and recomputed. Settings converts the shown values back to centimetres. EditPrintArea
 * keeps one dialog for the whole program, loads it, runs it modally and copies the result back
 * only on OK; the printer button opens the page setup dialog only once a printer is installed.
 */
#include "ui/design/frmorvelleprsetdlgex.h"

#include "core/app/interfacetexts.h"
#include "ui/app/language.h"
#include "ui/widgets/prompts.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPageSetupDialog>
#include <QPointer>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <cmath>

namespace qarna {

namespace {

// Creates a spin box owned by parent that holds whole millimetres and carries the given object
// name.
QSpinBox *millimetres(QWidget *parent, const char *name, int value)
{
    auto *spin = new QSpinBox(parent);
    spin->setObjectName(QLatin1String(name));
    spin->setRange(-100000, 100000); // no limits of their own
    spin->setSuffix(Tx(QStringLiteral(" 毫米")));
    spin->setValue(value);
    return spin;
}

} // namespace

TfrmOrvellePrSetDlgEx::TfrmOrvellePrSetDlgEx(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmOrvellePrSetDlgEx"));
    setWindowTitle(Tx(QStringLiteral("打印设置")));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    auto *position = new QGroupBox(QStringLiteral("位置"), this);
    // The defaults are 10 mm from the top and left and a print size of 100 × 275 mm; Load replaces
    // all four of them.
    Top1 = millimetres(position, "Top1", 10);
    Left1 = millimetres(position, "Left1", 10);
    CBCenter = new QCheckBox(QStringLiteral("居中"), position);
    CBCenter->setObjectName(QStringLiteral("CBCenter"));
    auto *positionForm = new QFormLayout(position);
    positionForm->addRow(QStringLiteral("顶(T)："), Top1);
    positionForm->addRow(QStringLiteral("左(L)："), Left1);
    positionForm->addRow(CBCenter);
    auto *size = new QGroupBox(QStringLiteral("打印尺寸"), this);
    SpWidth = millimetres(size, "SpWidth", 100);
    SpHight = millimetres(size, "SpHight", 275);
    auto *sizeForm = new QFormLayout(size);
    sizeForm->addRow(QStringLiteral("宽度："), SpWidth);
    sizeForm->addRow(QStringLiteral("高度："), SpHight);
    auto *scale = new QGroupBox(QStringLiteral("比例尺"), this);
    spBlc = new QSpinBox(scale);
    spBlc->setObjectName(QStringLiteral("spBlc"));
    // The scale is n of 100:n, with n from 10 to 1000. Load never sets it, so it keeps the value
    // last chosen in this dialog.
    spBlc->setRange(10, 1000);
    spBlc->setValue(100);
    auto *scaleForm = new QFormLayout(scale);
    scaleForm->addRow(QStringLiteral("100："), spBlc);
    CBRealistic = new QCheckBox(QStringLiteral("真实感效果"), scale);
    CBRealistic->setObjectName(QStringLiteral("CBRealistic"));
    CBRealistic->setToolTip(Tx(QStringLiteral("按纱线粗细和密度逐根画出织物，而不是平面模拟图")));
    scaleForm->addRow(CBRealistic);
    CBCaption = new QCheckBox(Tx(QStringLiteral("布样说明（名称、密度、组织、排列、颜色）")), this);
    CBCaption->setObjectName(QStringLiteral("CBCaption"));
    CBCaption->setToolTip(Tx(QStringLiteral("在织物下面打印给客户看的说明；放不下时另起一页")));
    bPrinterSetupDialog = new QPushButton(QStringLiteral("打印机(&P)"), this);
    bPrinterSetupDialog->setObjectName(QStringLiteral("bPrinterSetupDialog"));
    Button1 = new QPushButton(QStringLiteral("确定(&O)"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setDefault(true);
    Button2 = new QPushButton(QStringLiteral("取消(&C)"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(bPrinterSetupDialog);
    buttons->addStretch();
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(position);
    layout->addWidget(size);
    layout->addWidget(scale);
    layout->addWidget(CBCaption);
    layout->addLayout(buttons);

    // Centring disables the position boxes because Centre computes them. Unchecking leaves the
    // last centred values in place as the starting point for manual editing.
    connect(CBCenter, &QCheckBox::toggled, this, [this](bool centred) {
        Top1->setEnabled(!centred);
        Left1->setEnabled(!centred);
        if (centred)
            Centre();
    });
    // While centring is on, a change of size or scale re-centres, so the position always follows
    // the current size.
    for (QSpinBox *spin : {SpWidth, SpHight, spBlc})
        connect(spin, &QSpinBox::valueChanged, this, [this] {
            if (CBCenter->isChecked())
                Centre();
        });
    connect(bPrinterSetupDialog, &QPushButton::clicked, this, [this] {
        // With no printer installed the page setup dialog is not opened, and the user is told to
        // install one first.
        if (QPrinterInfo::availablePrinters().isEmpty()) {
            TPrompts::warning(this, windowTitle(), QStringLiteral("请首先安装打印机"));
            return;
        }
        QPrinter printer;
        QPageSetupDialog dialog(&printer, this);
        dialog.exec();
    });
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
    ApplyLanguage(LanguageTexts().Language, QStringLiteral("TfrmOrvellePrSetDlgEx"), this);
}

void TfrmOrvellePrSetDlgEx::Centre()
{
    // Integer division truncates toward zero. A 275 mm height gives (297 − 275) / 2 = 11 mm from
    // the top, and a 100 mm width gives (210 − 100) / 2 = 55 mm from the left. A 215 mm width
    // gives −5 / 2 = −2 mm.
    Top1->setValue((297 - SpHight->value()) / 2);
    Left1->setValue((210 - SpWidth->value()) / 2);
}

void TfrmOrvellePrSetDlgEx::Load(const TPageSettings &s)
{
    // Converts centimetres to whole millimetres, rounding halves away from zero, so 1.25 cm
    // becomes 13 mm. Setting the height and width below fires valueChanged, so when centring is
    // on, Top and Left are recomputed from the new size after being set here.
    Top1->setValue(int(std::lround(s.Top * 10)));
    SpHight->setValue(int(std::lround(s.Height * 10)));
    Left1->setValue(int(std::lround(s.Left * 10)));
    SpWidth->setValue(int(std::lround(s.Width * 10)));
    CBRealistic->setChecked(s.Realistic);
    CBCaption->setChecked(s.Caption);
}

TPageSettings TfrmOrvellePrSetDlgEx::Settings() const
{
    TPageSettings s;
    // Converts millimetres back to centimetres: 13 mm gives 1.3 cm, so a loaded 1.25 cm comes back
    // as 1.3.
    s.Left = float(Left1->value() / 10.0);
    s.Top = float(Top1->value() / 10.0);
    s.Width = float(SpWidth->value() / 10.0);
    s.Height = float(SpHight->value() / 10.0);
    s.Centred = CBCenter->isChecked();
    s.Scale = float(spBlc->value());
    s.Realistic = CBRealistic->isChecked();
    s.Caption = CBCaption->isChecked();
    return s;
}

bool EditPrintArea(QWidget *parent, TPageSettings &settings)
{
    // One dialog for the program: centring and scale show their last state.
    static QPointer<TfrmOrvellePrSetDlgEx> dialog;
    // QPointer turns null if the dialog is destroyed along with the parent it was first created
    // under, and a fresh dialog is then built on the next call. Otherwise the same dialog, still
    // parented to that first window, is reused.
    if (!dialog)
        dialog = new TfrmOrvellePrSetDlgEx(parent);
    dialog->Load(settings);
    if (dialog->exec() != QDialog::Accepted)
        return false;
    settings = dialog->Settings();
    return true;
}

} // namespace qarna
