/*
 * Edits the realistic-rendering options that the fabric itself does not hold: the background
 * colour and each yarn's twist. The constructor copies the given options into m_options, and every
 * widget writes its change straight into that copy. Options therefore returns the edits whatever
 * exec returned, and the caller goes by exec's result. showBackground keeps the colour button's
 * text and fill in step with m_options.
 */
#include "ui/design/frmrealisticset.h"

#include "core/app/interfacetexts.h"
#include "ui/app/language.h"

#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace qarna {

TFrmRealisticSet::TFrmRealisticSet(const TRealisticOptions &options, const TYarnNames &names, QWidget *parent)
    : QDialog(parent), m_options(options)
{
    setObjectName(QStringLiteral("FrmRealisticSet"));
    setWindowTitle(Tx(QStringLiteral("真实感设置")));
    BtnBackground = new QPushButton(this);
    BtnBackground->setObjectName(QStringLiteral("BtnBackground"));
    BtnBackground->setMinimumWidth(120);
    connect(BtnBackground, &QPushButton::clicked, this, [this] {
        // The picker starts at the current colour. Cancelling it gives an invalid colour, which
        // leaves the option unchanged.
        const QColor chosen = QColorDialog::getColor(QColor(m_options.Background), this, QStringLiteral("底色"));
        if (chosen.isValid()) {
            m_options.Background = chosen.rgb();
            showBackground();
        }
    });
    // Called once here so the button shows the starting colour before any choice is made.
    showBackground();
    auto *top = new QFormLayout;
    top->addRow(QStringLiteral("织物空隙处的底色："), BtnBackground);

    auto *twist = new QGroupBox(QStringLiteral("纱线捻向"), this);
    auto *grid = new QGridLayout(twist);
    for (int y = 0; y < kYarnCount; ++y) {
        auto *choice = new QComboBox(twist);
        choice->setObjectName(QStringLiteral("CmbTwist%1").arg(QChar(u'A' + y)));
        choice->addItem(QStringLiteral("Z 捻"), QStringLiteral("Z"));
        choice->addItem(QStringLiteral("S 捻"), QStringLiteral("S"));
        // Any stored twist other than 'S' is shown as Z, and choosing either entry stores exactly
        // 'Z' or 'S'.
        choice->setCurrentIndex(options.Twist[size_t(y)] == 'S' ? 1 : 0);
        connect(choice, &QComboBox::currentIndexChanged, this,
                [this, y](int index) { m_options.Twist[size_t(y)] = index == 1 ? 'S' : 'Z'; });
        CmbTwist[size_t(y)] = choice;
        const QString letter(QChar(u'A' + y));
        const QString name = names[size_t(y)].trimmed();
        // The name is added only when it says more than the letter. For yarn A named "A" or left
        // blank the label is just "A"; named "cotton" it is "A cotton".
        const QString label = name.isEmpty() || name == letter ? letter : letter + u' ' + name;
        // Each pair of columns holds eight yarns: index y goes to row y % 8, with its label in
        // column (y / 8) * 2 and its combo box beside it. Index 9 would land in row 1, columns 2
        // and 3.
        grid->addWidget(new QLabel(label, twist), y % 8, (y / 8) * 2);
        grid->addWidget(choice, y % 8, (y / 8) * 2 + 1);
    }
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(Tx(QStringLiteral("确定")));
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("BtnOk"));
    buttons->button(QDialogButtonBox::Cancel)->setText(Tx(QStringLiteral("取消")));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("BtnCancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(twist);
    layout->addWidget(buttons);
    ApplyLanguage(LanguageTexts().Language, QStringLiteral("TFrmRealisticSet"), this);
}

void TFrmRealisticSet::showBackground()
{
    const QColor colour(m_options.Background);
    // The text is black on fills with lightness above 128 and white otherwise, so the hex name
    // stays readable on any colour.
    BtnBackground->setText(colour.name().toUpper());
    BtnBackground->setStyleSheet(QStringLiteral("background-color: %1; color: %2;")
                                     .arg(colour.name(), colour.lightness() > 128 ? QStringLiteral("black")
                                                                                 : QStringLiteral("white")));
}

} // namespace qarna
