/*
 * Edits one library colour's code, name and #RRGGBB value in a modal dialog. The constructor
 * pre-fills the fields from the given colour, keeps a copy of it, and repaints a swatch on every
 * change to the colour text. The choose button goes through the replaceable ChooseColour function
 * and writes its answer back into the text field. That makes the text the one source that both the
 * swatch and Save read through EditedColour. Save checks the text and the database connection,
 * updates a copy of the stored colour, and accepts only after that succeeds.
 */
#include "ui/colour/frmcolouredit.h"

#include "core/app/app.h"
#include "core/app/exception.h"
#include "core/app/interfacetexts.h"
#include "ui/widgets/prompts.h"

#include <QColorDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace qarna {

TFrmColourEdit::TFrmColourEdit(const TLibraryColour &colour, QWidget *parent)
    : QDialog(parent), m_colour(colour)
{
    setObjectName(QStringLiteral("FrmColourEdit"));
    setWindowTitle(Tx(QStringLiteral("修改颜色")));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    const auto edit = [this](const char *name, const QString &text) {
        auto *e = new QLineEdit(text, this);
        e->setObjectName(QLatin1String(name));
        return e;
    };
    const auto button = [this](const char *name, const QString &caption) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(QLatin1String(name));
        return b;
    };
    EdtCode = edit("EdtCode", colour.Code);
    EdtName = edit("EdtName", colour.Name);
    // Upper-case #RRGGBB is the form EditedColour accepts, so the field starts valid and the
    // swatch shows the colour at once.
    EdtColour = edit("EdtColour", colour.Color.name(QColor::HexRgb).toUpper());
    LblSwatch = new QLabel(this);
    LblSwatch->setObjectName(QStringLiteral("LblSwatch"));
    LblSwatch->setFixedSize(48, 22);
    LblSwatch->setAutoFillBackground(true);
    LblSwatch->setFrameShape(QFrame::Box);
    BtnChoose = button("BtnChoose", QStringLiteral("选择..."));
    BtnOk = button("BtnOk", QStringLiteral("确定"));
    BtnOk->setDefault(true);
    BtnCancel = button("BtnCancel", QStringLiteral("取消"));

    auto *colourRow = new QHBoxLayout;
    colourRow->addWidget(EdtColour);
    colourRow->addWidget(LblSwatch);
    colourRow->addWidget(BtnChoose);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("编号"), EdtCode);
    form->addRow(QStringLiteral("名称"), EdtName);
    form->addRow(QStringLiteral("颜色"), colourRow);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BtnOk);
    buttons->addWidget(BtnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    resize(360, 150);

    // The default chooser opens the Qt colour dialog, and an invalid result means it was
    // cancelled. The click handler calls ChooseColour at click time, so replacing it after
    // construction changes what the button does.
    ChooseColour = [this](const QColor &start) -> std::optional<QColor> {
        const QColor chosen = QColorDialog::getColor(start, this, windowTitle());
        return chosen.isValid() ? std::optional<QColor>(chosen) : std::nullopt;
    };
    connect(EdtColour, &QLineEdit::textChanged, this, &TFrmColourEdit::showSwatch);
    connect(BtnChoose, &QPushButton::clicked, this, [this] {
        // The chooser starts from the colour typed so far, or from the stored one while the text
        // is not #RRGGBB (for example "#12G456").
        const QColor start = EditedColour().isValid() ? EditedColour() : m_colour.Color;
        if (const std::optional<QColor> chosen = ChooseColour(start))
            EdtColour->setText(chosen->name(QColor::HexRgb).toUpper());
    });
    connect(BtnOk, &QPushButton::clicked, this, &TFrmColourEdit::Save);
    connect(BtnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // Paints the swatch once for the initial text, because textChanged fires only on later edits.
    showSwatch();
}

QColor TFrmColourEdit::EditedColour() const
{
    // Only "#" followed by exactly six hex digits passes: "#ff8800" matches, while "ff8800",
    // "#f80" and "#ff880012" do not. Other forms QColor::fromString understands therefore never
    // reach it.
    static const QRegularExpression hex(QStringLiteral("^#[0-9A-Fa-f]{6}$"));
    // Surrounding spaces are ignored, so " #FF8800 " still counts.
    const QString text = EdtColour->text().trimmed();
    return hex.match(text).hasMatch() ? QColor::fromString(text) : QColor();
}

void TFrmColourEdit::showSwatch()
{
    QPalette palette = LblSwatch->palette();
    // Without a valid #RRGGBB the swatch gets an invalid QColor rather than keeping the previous
    // colour.
    palette.setColor(QPalette::Window, EditedColour().isValid() ? EditedColour() : QColor());
    LblSwatch->setPalette(palette);
}

bool TFrmColourEdit::Save()
{
    // A bad colour text is reported before the connection is looked at, and nothing is written
    // unless both checks pass.
    if (!EditedColour().isValid()) {
        TPrompts::warning(this, windowTitle(), QStringLiteral("颜色应为 #RRGGBB。"));
        return false;
    }
    if (!App || !App->IsConnected()) {
        TPrompts::warning(this, windowTitle(), QStringLiteral("没有连接数据库，颜色没有修改。"));
        return false;
    }
    // Starting from the stored copy keeps any TLibraryColour fields that the dialog does not show.
    TLibraryColour changed = m_colour;
    changed.Code = EdtCode->text();
    changed.Name = EdtName->text();
    changed.Color = EditedColour();
    try {
        // An exception leaves the dialog open with its message shown, so the user can correct and
        // retry; accept() is reached only after UpdateColour returns.
        UpdateColour(App->Q, changed);
    } catch (const std::exception &e) {
        TPrompts::warning(this, windowTitle(),
                          Tx(QStringLiteral("颜色没有修改：%1")).arg(exceptionMessage(e)));
        return false;
    }
    accept();
    return true;
}

} // namespace qarna
