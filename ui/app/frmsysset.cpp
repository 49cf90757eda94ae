/*
 * A settings dialog with three tabs, each with its own OK button that saves only that tab's values
 * through App: the default unit, the company and automatic-calculation options with the default
 * print template, and the screen resolution. showEvent reloads the fields from Globals and App
 * each time the dialog is shown, so edits that were never saved are gone on reopening. On the
 * resolution tab the user measures a drawn square in millimetres; Button2Click turns that into
 * pixels per inch in the spin boxes, which Button1 saves. Without App, nothing is saved and only
 * the resolution fields are loaded.
 */
#include "ui/app/frmsysset.h"

#include "core/app/app.h"
#include "core/app/globals.h"
#include "core/app/interfacetexts.h"
#include "ui/app/language.h"
#include "ui/widgets/prompts.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include <cmath>

namespace qarna {

namespace {

// 300 pixels times 25.4 millimetres per inch is the 7620 used in the conversion.
constexpr int kBlock = 300; // pixels of the calibration block

QPushButton *okButton(QWidget *parent, const char *name)
{
    auto *button = new QPushButton(QStringLiteral("确定"), parent);
    button->setObjectName(QLatin1String(name));
    return button;
}

QSpinBox *resolutionField(QWidget *parent, const char *name)
{
    auto *spin = new QSpinBox(parent);
    spin->setObjectName(QLatin1String(name));
    // 1 to 1000 per inch matches the millimetre bounds checked in Button2Click.
    spin->setRange(1, 1000);
    spin->setSuffix(Tx(QStringLiteral(" /英寸")));
    return spin;
}

} // namespace

int PixelsPerInchFromMillimetres(double millimetres)
{
    // Example: a block measured at 79 mm gives 7620 / 79 = 96.46, so 96 pixels per inch.
    return int(std::nearbyint(7620.0 / millimetres)); // the default rounding: halves to even
}

TFrmSysSet::TFrmSysSet(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmSysSet"));
    setWindowTitle(Tx(QStringLiteral("参数设置")));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));

    // Tab pages are created without a parent; addTab takes them over.
    auto *design = new QWidget;
    auto *units = new QGroupBox(QStringLiteral("默认单位类型"), design);
    RadioImperial = new QRadioButton(QStringLiteral("英制"), units);
    RadioImperial->setObjectName(QStringLiteral("RadioImperial"));
    RadioMetric = new QRadioButton(QStringLiteral("公制"), units);
    RadioMetric->setObjectName(QStringLiteral("RadioMetric"));
    // The ids 0 and 1 are the unit kinds saved by Button4.
    RadioGroup1 = new QButtonGroup(this);
    RadioGroup1->addButton(RadioImperial, 0);
    RadioGroup1->addButton(RadioMetric, 1);
    auto *unitLayout = new QVBoxLayout(units);
    unitLayout->addWidget(RadioImperial);
    unitLayout->addWidget(RadioMetric);
    Button4 = okButton(design, "Button4");
    auto *designLayout = new QVBoxLayout(design);
    designLayout->addWidget(units);
    designLayout->addStretch();
    designLayout->addWidget(Button4, 0, Qt::AlignRight);
    PageControl1->addTab(design, QStringLiteral("花型设计参数"));

    auto *technic = new QWidget;
    EditCompany = new QLineEdit(technic);
    EditCompany->setObjectName(QStringLiteral("EditCompany"));
    checkAutoWMY = new QCheckBox(QStringLiteral("自动计算纬密牙"), technic);
    checkAutoWMY->setObjectName(QStringLiteral("checkAutoWMY"));
    checkAutoJC = new QCheckBox(QStringLiteral("自动计算一米经长"), technic);
    checkAutoJC->setObjectName(QStringLiteral("checkAutoJC"));
    checkAutoZuzhi = new QCheckBox(QStringLiteral("自动提取组织名称"), technic);
    checkAutoZuzhi->setObjectName(QStringLiteral("checkAutoZuzhi"));
    CmbPrintTemplate = new QComboBox(technic);
    CmbPrintTemplate->setObjectName(QStringLiteral("CmbPrintTemplate"));
    Button3 = okButton(technic, "Button3");
    auto *technicForm = new QFormLayout;
    technicForm->addRow(QStringLiteral("企业名称"), EditCompany);
    technicForm->addRow(QString(), checkAutoWMY);
    technicForm->addRow(QString(), checkAutoJC);
    technicForm->addRow(QString(), checkAutoZuzhi);
    technicForm->addRow(QStringLiteral("默认工艺单样式"), CmbPrintTemplate);
    auto *technicLayout = new QVBoxLayout(technic);
    technicLayout->addLayout(technicForm);
    technicLayout->addStretch();
    technicLayout->addWidget(Button3, 0, Qt::AlignRight);
    PageControl1->addTab(technic, QStringLiteral("工艺参数设置"));

    auto *screen = new QWidget;
    // The pixmap is 20 pixels larger than the block, leaving a 10-pixel white margin around the
    // 300-pixel square.
    QPixmap block(kBlock + 20, kBlock + 20);
    block.fill(Qt::white);
    {
        QPainter painter(&block);
        painter.fillRect(10, 10, kBlock, kBlock, QColor(40, 90, 160));
    }
    Image1 = new QLabel(screen);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(block);
    edtPixelsX = resolutionField(screen, "edtPixelsX");
    edtPixelsY = resolutionField(screen, "edtPixelsY");
    auto *helper = new QGroupBox(QStringLiteral("辅助计算"), screen);
    auto *hint = new QLabel(QStringLiteral("使用方法：用尺子测量左边颜色块的实际尺寸添到下边输入框 ,然后点计算"), helper);
    hint->setWordWrap(true);
    // The preset 79 mm gives 96 pixels per inch if calculated unchanged.
    Editx = new QLineEdit(QStringLiteral("79"), helper);
    Editx->setObjectName(QStringLiteral("Editx"));
    Edity = new QLineEdit(QStringLiteral("79"), helper);
    Edity->setObjectName(QStringLiteral("Edity"));
    Button2 = new QPushButton(QStringLiteral("计算分辨率↓"), helper);
    Button2->setObjectName(QStringLiteral("Button2"));
    auto *helperForm = new QFormLayout(helper);
    helperForm->addRow(hint);
    helperForm->addRow(QStringLiteral("横向宽度 (毫米)"), Editx);
    helperForm->addRow(QStringLiteral("竖向高度 (毫米)"), Edity);
    helperForm->addRow(Button2);
    Button1 = okButton(screen, "Button1");
    auto *fields = new QFormLayout;
    fields->addRow(QStringLiteral("横向屏幕分辨率："), edtPixelsX);
    fields->addRow(QStringLiteral("竖向屏幕分辨率："), edtPixelsY);
    auto *right = new QVBoxLayout;
    right->addWidget(helper);
    right->addLayout(fields);
    right->addStretch();
    right->addWidget(Button1, 0, Qt::AlignRight);
    auto *screenLayout = new QHBoxLayout(screen);
    screenLayout->addWidget(Image1);
    screenLayout->addLayout(right, 1);
    PageControl1->addTab(screen, QStringLiteral("屏幕分辨率校对  "));

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(PageControl1);
    resize(660, 420);

    if (App) {
        CmbPrintTemplate->addItems(App->TemplateNames);
        // The template list and its index are set only here; showEvent does not reset them.
        CmbPrintTemplate->setCurrentIndex(App->DefaultTemplate);
    }
    connect(Button2, &QPushButton::clicked, this, &TFrmSysSet::Button2Click);
    connect(Button1, &QPushButton::clicked, this, [this] {
        // The spin box values are saved, including any typed by hand instead of calculated.
        if (App)
            App->SavePixelsPerInch(edtPixelsX->value(), edtPixelsY->value());
    });
    connect(Button3, &QPushButton::clicked, this, [this] {
        if (!App)
            return;
        App->SaveCompanyName(EditCompany->text());
        App->SaveAutoJLong(checkAutoJC->isChecked());
        App->SaveAutoWMY(checkAutoWMY->isChecked());
        App->SaveAutoZuzhi(checkAutoZuzhi->isChecked());
        App->SaveDefaultTemplate(CmbPrintTemplate->currentIndex());
    });
    connect(Button4, &QPushButton::clicked, this, [this] {
        if (App)
            App->SaveDefaultUnitKind(std::max(0, RadioGroup1->checkedId()));
    });
    ApplyLanguage(LanguageTexts().Language, QStringLiteral("TFrmSysSet"), this);
}

void TFrmSysSet::showEvent(QShowEvent *event)
{
    // Values are reloaded from the stored settings on every show.
    QDialog::showEvent(event);
    const TGlobalSettings &g = Globals();
    edtPixelsX->setValue(g.PixelsPerInchX);
    edtPixelsY->setValue(g.PixelsPerInchY);
    // Without App only the resolution fields are refreshed; the other tabs keep what they showed
    // before.
    if (!App)
        return;
    EditCompany->setText(App->CompanyName);
    // The flags are integers; a box is checked only when the flag is exactly 1.
    checkAutoWMY->setChecked(g.AutoWMY == 1);
    checkAutoJC->setChecked(g.AutoJLong == 1);
    checkAutoZuzhi->setChecked(g.AutoZuzhi == 1);
    (App->DefaultUnitKind == 1 ? RadioMetric : RadioImperial)->setChecked(true);
}

void TFrmSysSet::Button2Click()
{
    bool okX = false;
    bool okY = false;
    const double width = Editx->text().trimmed().toDouble(&okX);
    const double height = Edity->text().trimmed().toDouble(&okY);
    // A measured size must give a resolution the fields can hold.
    const auto usable = [](bool ok, double mm) { return ok && mm >= 7.62 && mm <= 7620; };
    if (!usable(okX, width) || !usable(okY, height)) {
        // Focus goes to the width field whichever field was refused.
        Editx->setFocus();
        TPrompts::warning(this, windowTitle(), QStringLiteral("请输入合法的数字"));
        return;
    }
    // Only the fields change; the result is saved when Button1 is pressed.
    edtPixelsX->setValue(PixelsPerInchFromMillimetres(width));
    edtPixelsY->setValue(PixelsPerInchFromMillimetres(height));
}

} // namespace qarna
