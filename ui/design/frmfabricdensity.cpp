/*
 * Lets the user view and enter a fabric's warp and weft densities, either per 10 cm or per inch,
 * and hands the result back per 10 cm through Callback. SetDensities loads the stored values, and
 * the radio buttons call showPer10Cm or showPerInch to convert what is shown. The spin boxes'
 * valueChanged signal marks a field as edited unless the change comes through setShown. confirm
 * checks both fields, then takes each unedited value from m_stored and converts each edited one.
 * UnitFlag is shared by every instance and records the unit currently on screen.
 */
#include "ui/design/frmfabricdensity.h"

#include "core/app/app.h"
#include "core/app/interfacetexts.h"
#include "ui/app/language.h"
#include "ui/widgets/prompts.h"

#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSpinBox>

namespace qarna {

// Static, so its value survives from one dialog to the next. The constructor resets it to 0 to
// match RadioButton1, which starts checked.
int TFrmFabricdensity::UnitFlag = 0;

namespace {

// Rounds half up. For example, 270 per 10 cm gives 270 × 0.254 = 68.58, plus 0.5 is 69.08, so 69
// per inch.
int toPerInch(int per10Cm)
{
    return int(per10Cm * 2.54 / 10 + 0.5);
}

// Converting back does not always return the first value: 69 per inch gives 271.65 + 0.5, so 272,
// not the original 270. This is why unedited fields are shown from m_stored.
int toPer10CmRounded(int perInch)
{
    return int(perInch * 10 / 2.54 + 0.5);
}

} // namespace

TFrmFabricdensity::TFrmFabricdensity(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmFabricdensity"));
    setWindowTitle(Tx(QStringLiteral("设置经纬密度")));
    setWindowFlags((windowFlags() | Qt::WindowStaysOnTopHint) & ~Qt::WindowContextHelpButtonHint);

    RadioButton1 = new QRadioButton(QStringLiteral("根数/10CM"), this);
    RadioButton1->setObjectName(QStringLiteral("RadioButton1"));
    RadioButton1->setChecked(true);
    RadioButton2 = new QRadioButton(QStringLiteral("根数/英寸"), this);
    RadioButton2->setObjectName(QStringLiteral("RadioButton2"));

    auto *grid = new QGridLayout;
    const char16_t *captions[] = {u"经纱密度：", u"纬纱密度："};
    const char *texts[] = {"StaticText3", "StaticText4"};
    const char *edits[] = {"edit3", "edit4"};
    const char *unitNames[] = {"Label1", "Label3"};
    for (int i = 0; i < 2; ++i) {
        auto *caption = new QLabel(QString::fromUtf16(captions[i]), this);
        caption->setObjectName(QLatin1String(texts[i]));
        auto *field = new QSpinBox(this);
        field->setObjectName(QLatin1String(edits[i]));
        // The initial 270 matches the default in m_stored.
        field->setRange(1, 1000);
        field->setValue(270);
        // Typed keys go to the spin box's inner line edit, so the filter is installed on both.
        field->installEventFilter(this);
        field->findChild<QLineEdit *>()->installEventFilter(this);
        // Only edits made by the user count. Values set through setShown have m_converting set and
        // leave the edited flag alone.
        connect(field, &QSpinBox::valueChanged, this, [this, i] {
            if (!m_converting)
                m_edited[size_t(i)] = true;
        });
        auto *unit = new QLabel(QStringLiteral("/10CM"), this);
        unit->setObjectName(QLatin1String(unitNames[i]));
        grid->addWidget(caption, i, 0);
        grid->addWidget(field, i, 1);
        grid->addWidget(unit, i, 2);
        m_fields[size_t(i)] = field;
    }
    edit3 = m_fields[0];
    edit4 = m_fields[1];
    // These labels are found by the object names given to them in the loop above.
    Label1 = findChild<QLabel *>(QStringLiteral("Label1"));
    Label3 = findChild<QLabel *>(QStringLiteral("Label3"));

    Button1 = new QPushButton(QStringLiteral("确定(&O)"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setDefault(true);
    Button2 = new QPushButton(QStringLiteral("取消(&C)"), this);
    Button2->setObjectName(QStringLiteral("Button2"));

    auto *units = new QHBoxLayout;
    units->addWidget(RadioButton1);
    units->addWidget(RadioButton2);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(units);
    layout->addLayout(grid);
    layout->addLayout(buttons);

    // Both radio buttons emit toggled when the choice changes. Each handler acts only for the
    // button that became checked, so the conversion runs once.
    connect(RadioButton1, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            showPer10Cm();
    });
    connect(RadioButton2, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            showPerInch();
    });
    connect(Button1, &QPushButton::clicked, this, &TFrmFabricdensity::confirm);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);

    UnitFlag = 0;
    ApplyLanguage(LanguageTexts().Language, QStringLiteral("TFrmFabricdensity"), this);
    // If the parent's screen, or the primary screen when there is no parent, is 800 pixels wide or
    // less, a resolution recommendation is shown.
    if (const QScreen *screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
        screen && screen->geometry().width() <= 800)
        TPrompts::information(this, windowTitle(),
                              QStringLiteral("本软件强烈推荐您使用1024 x 786及以上分辨率"));
}

// Clears both edited flags, so a later confirm with no edits returns these values exactly. If per
// inch is currently shown, the values are converted for display; for example, 270 is shown as 69.
void TFrmFabricdensity::SetDensities(int warp, int weft)
{
    m_stored = {warp, weft};
    m_edited = {false, false};
    for (int i = 0; i < 2; ++i)
        setShown(i, UnitFlag == 1 ? toPerInch(m_stored[size_t(i)]) : m_stored[size_t(i)]);
}

void TFrmFabricdensity::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // When the application's default unit kind is 0, per inch is selected on show. Checking
    // RadioButton2 emits toggled, which runs showPerInch.
    if (App && App->DefaultUnitKind == 0 && !RadioButton2->isChecked()) {
        RadioButton2->setFocus();
        RadioButton2->setChecked(true);
    }
}

void TFrmFabricdensity::setShown(int field, int value)
{
    // The flag must surround setValue so the valueChanged handler does not mark the field as
    // edited.
    m_converting = true;
    m_fields[size_t(field)]->setValue(value);
    m_converting = false;
}

// The shown values follow the unit. A value the user did not edit is shown from the stored
// density, so switching units back and forth never changes it.
void TFrmFabricdensity::showPer10Cm()
{
    Label1->setText(QStringLiteral("/10CM"));
    Label3->setText(QStringLiteral("/10CM"));
    // Converts only when the unit actually changes from per inch. An edited field is converted
    // back with rounding; an unedited one gets its stored value.
    if (UnitFlag == 1)
        for (int i = 0; i < 2; ++i)
            setShown(i, m_edited[size_t(i)] ? toPer10CmRounded(m_fields[size_t(i)]->value())
                                            : m_stored[size_t(i)]);
    UnitFlag = 0;
}

void TFrmFabricdensity::showPerInch()
{
    Label1->setText(Tx(QStringLiteral("/英寸")));
    Label3->setText(Tx(QStringLiteral("/英寸")));
    // Converts only when per 10 cm is currently shown. An edited field converts its shown value;
    // an unedited one converts from m_stored, so the display stays the same however often the
    // units are switched.
    if (UnitFlag == 0)
        for (int i = 0; i < 2; ++i)
            setShown(i, toPerInch(m_edited[size_t(i)] ? m_fields[size_t(i)]->value()
                                                      : m_stored[size_t(i)]));
    UnitFlag = 1;
}

void TFrmFabricdensity::confirm()
{
    // An emptied field is no density: it is asked for again, nothing changes.
    const char16_t *names[] = {u"经纱密度", u"纬纱密度"};
    for (int i = 0; i < 2; ++i) {
        QSpinBox *field = m_fields[size_t(i)];
        // If either field fails this check, a warning is shown, that field gets focus and the
        // dialog stays open. Callback is not called.
        if (field->cleanText().trimmed().isEmpty() || !field->hasAcceptableInput()) {
            TPrompts::warning(this, windowTitle(),
                              Tx(QStringLiteral("请输入%1（1 到 %2）。"))
                                  .arg(Tx(QString::fromUtf16(names[i])))
                                  .arg(field->maximum()));
            field->setFocus();
            field->selectAll();
            return;
        }
    }
    TDensityRecord record;
    int *values[] = {&record.Warp, &record.Weft};
    for (int i = 0; i < 2; ++i) {
        const int shown = m_fields[size_t(i)]->value();
        if (!m_edited[size_t(i)])
            *values[i] = m_stored[size_t(i)];
        else
            *values[i] = RadioButton2->isChecked() ? int(shown * 10 / 2.54) : shown;
    }
    // The record is passed with flag 1 before the dialog is accepted.
    if (Callback)
        Callback(record, 1);
    accept();
}

// Digits and the editing keys (backspace, delete, arrows, return) go to the field; any other
// typed character is refused with a message.
bool TFrmFabricdensity::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const QString text = key->text();
        // Only the first character of the key text is checked. Keys with no text or a
        // non-printable first character, such as arrows, pass on to the field.
        const bool typed = !text.isEmpty() && text[0].isPrint();
        if (typed && !text[0].isDigit()) {
            TPrompts::warning(this, windowTitle(), QStringLiteral("数据超界，请重新输入"));
            // Returning true consumes the key, so the field never receives it.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace qarna
