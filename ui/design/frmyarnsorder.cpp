/*
 * A floating, always-on-top window for typing the warp and weft arrangements of the active design.
 * Each of its two buttons sends its editor's text through Callback, with kind "0" for warp or "1"
 * for weft, and leaves the window open. The colour table shows one swatch per yarn letter from A
 * to O. The swatches are recoloured from YarnColor each time the window is shown or RefreshColors
 * is called.
 */
#include "ui/design/frmyarnsorder.h"

#include "core/app/colorref.h"
#include "core/app/interfacetexts.h"

#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace qarna {

namespace {

QPlainTextEdit *arrangementEditor(const QString &name, const QString &text, QWidget *parent)
{
    auto *editor = new QPlainTextEdit(text, parent);
    editor->setObjectName(name);
    QFont font = editor->font();
    font.setBold(true);
    font.setPixelSize(16);
    editor->setFont(font);
    editor->setMinimumSize(420, 90);
    return editor;
}

} // namespace

TFrmYarnsOrder::TFrmYarnsOrder(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("FrmYarnsOrder"));
    setWindowTitle(Tx(QStringLiteral("纱线排列")));
    // The window is non-modal, so the design can be edited while it stays open.
    setModal(false);

    auto *label1 = new QLabel(QStringLiteral("经纱排列(1-4096)"), this);
    label1->setObjectName(QStringLiteral("Label1"));
    EdtJorder = arrangementEditor(QStringLiteral("EdtJorder"), QStringLiteral("1a"), this);
    Button1 = new QPushButton(QStringLiteral("确定1"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    auto *label2 = new QLabel(QStringLiteral("纬纱排列(1-4096)"), this);
    label2->setObjectName(QStringLiteral("Label2"));
    EdtWorder = arrangementEditor(QStringLiteral("EdtWorder"), QStringLiteral("1b"), this);
    Button2 = new QPushButton(QStringLiteral("确定2"), this);
    Button2->setObjectName(QStringLiteral("Button2"));

    auto *group = new QGroupBox(QStringLiteral("颜色参数表："), this);
    group->setObjectName(QStringLiteral("GroupBox1"));
    // The swatches are placed by hand, 18 px apart from x = 6. The box must therefore be at least
    // 18 × 15 + 12 = 282 px wide for the fifteenth swatch, at 258–276 px, to fit.
    group->setMinimumSize(18 * 15 + 12, 40);
    for (int i = 0; i < 15; ++i) {
        auto *swatch = new QLabel(QString(QChar(u'A' + i)), group);
        swatch->setProperty("Tag", i);
        swatch->setAlignment(Qt::AlignCenter);
        swatch->setAutoFillBackground(true);
        swatch->setGeometry(6 + 18 * i, 15, 18, 18);
        m_swatches[size_t(i)] = swatch;
    }

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(label1);
    layout->addWidget(EdtJorder);
    layout->addWidget(Button1, 0, Qt::AlignRight);
    layout->addWidget(label2);
    layout->addWidget(EdtWorder);
    layout->addWidget(Button2, 0, Qt::AlignRight);
    layout->addWidget(group);

    connect(Button1, &QPushButton::clicked, this, [this] { apply(QStringLiteral("0"), EdtJorder); });
    connect(Button2, &QPushButton::clicked, this, [this] { apply(QStringLiteral("1"), EdtWorder); });
    adjustSize();
    // The size is fixed to the layout's preferred size, and only then is the window centred on the
    // primary screen's usable area.
    setFixedSize(sizeHint());
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void TFrmYarnsOrder::apply(const QString &kind, QPlainTextEdit *editor)
{
    if (Callback)
        Callback({kind, {editor->toPlainText()}}, 1);
}

void TFrmYarnsOrder::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Recolouring on every show picks up yarn colours that changed while the window was hidden.
    RefreshColors();
}

void TFrmYarnsOrder::RefreshColors()
{
    for (int i = 0; i < 15; ++i) {
        // Without a YarnColor function every swatch falls back to 0xFFFFFF, which is white.
        const QColor color = colorFromRef(quint32(YarnColor ? YarnColor(i) : 0xFFFFFF));
        QPalette p = m_swatches[size_t(i)]->palette();
        p.setColor(QPalette::Window, color);
        // The letter turns white on fills whose lightness is below 128, and black otherwise.
        p.setColor(QPalette::WindowText, color.lightness() < 128 ? Qt::white : Qt::black);
        m_swatches[size_t(i)]->setPalette(p);
    }
}

} // namespace qarna
