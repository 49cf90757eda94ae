/*
 * Edits the colours of fifteen yarns that this window reaches only through its std::function
 * members. A slider move, the colour dialog, the card, a picture or the library each send the new
 * colour through ColorChanged, or a library code through NameChanged, and then call Refresh, which
 * reads the colour back through YarnColor. m_current picks the yarn being edited; SetCurrentYarn
 * moves it and the frame that marks it. LayoutBoxes shows the yarn boxes in use, or all fifteen
 * when CheckBox1 is checked, packed into a centred strip above the sliders.
 */
#include "ui/colour/frmcolorset.h"

#include "core/app/colorref.h"
#include "core/app/interfacetexts.h"
#include "ui/app/language.h"
#include "ui/colour/frmcolorcardex.h"
#include "ui/colour/frmcolorlibrary.h"
#include "ui/colour/frmgetimagecolor.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

namespace qarna {

namespace {

// Side of each yarn box in pixels; it is also the strip's height and the step between packed
// boxes.
constexpr int kBox = 18;

// Fills the label with the colour and writes its text in white on dark colours and black on light
// ones: lightness 100 gives white, 200 gives black.
void paintBox(QLabel *label, const QColor &color)
{
    QPalette p = label->palette();
    p.setColor(QPalette::Window, color);
    p.setColor(QPalette::WindowText, color.lightness() < 128 ? Qt::white : Qt::black);
    label->setPalette(p);
}

} // namespace

TFrmColorSet::TFrmColorSet(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmColorSet"));
    setWindowTitle(Tx(QStringLiteral("颜色调节 - Qarna织物设计系统")));
    setWindowFlags((windowFlags() & ~Qt::WindowContextHelpButtonHint) | Qt::MSWindowsFixedSizeDialogHint);
    // Not modal: the window can stay open beside its parent.
    setModal(false);

    GroupBox1 = new QGroupBox(this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    GroupBox1->setFlat(true);
    GroupBox1->setStyleSheet(QStringLiteral("QGroupBox { border: 0; margin: 0; padding: 0; }"));
    GroupBox1->setFixedHeight(kBox);
    // Fifteen boxes lettered from A; the Tag property holds the yarn index 0..14 that eventFilter
    // reads on a click.
    for (int i = 0; i < 15; ++i) {
        auto *box = new QLabel(QString(QChar(u'A' + i)), GroupBox1);
        box->setObjectName(QStringLiteral("YarnBox%1").arg(QChar(u'A' + i)));
        box->setProperty("Tag", i);
        box->setAlignment(Qt::AlignCenter);
        box->setAutoFillBackground(true);
        box->setFixedSize(kBox, kBox);
        box->setCursor(Qt::PointingHandCursor);
        box->installEventFilter(this);
        YarnBoxes[size_t(i)] = box;
    }
    const auto slider = [this](const char *name) {
        auto *bar = new QScrollBar(Qt::Horizontal, this);
        bar->setObjectName(QLatin1String(name));
        // Each slider covers one channel, 0..255; a click on the track moves it by 16.
        bar->setRange(0, 255);
        bar->setPageStep(16);
        bar->setMinimumWidth(200);
        return bar;
    };
    const auto number = [this](const char *name) {
        auto *field = new QSpinBox(this);
        field->setObjectName(QLatin1String(name));
        field->setRange(0, 255);
        // These numbers only mirror the sliders; Refresh sets them and they accept no input.
        field->setReadOnly(true);
        field->setButtonSymbols(QAbstractSpinBox::NoButtons);
        field->setFixedWidth(44);
        return field;
    };
    ScrollBar1 = slider("ScrollBar1");
    ScrollBar2 = slider("ScrollBar2");
    ScrollBar3 = slider("ScrollBar3");
    ege = number("ege");
    eg2 = number("eg2");
    eg3 = number("eg3");
    Label4 = new QLabel(this);
    Label4->setObjectName(QStringLiteral("Label4"));
    Label4->setFixedSize(70, 79);
    Label4->setAlignment(Qt::AlignCenter);
    Label4->setAutoFillBackground(true);
    Label4->setFrameShape(QFrame::Box);
    Label4->setWordWrap(true);
    Label4->setToolTip(Tx(QStringLiteral("单击：调色板；右键：颜色库、色卡选色、图片取色")));
    Label4->installEventFilter(this);
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    const auto item = [this](const char *name, const QString &caption, void (TFrmColorSet::*slot)()) {
        QAction *action = PopupMenu1->addAction(caption, this, slot);
        action->setObjectName(QLatin1String(name));
    };
    item("N1", QStringLiteral("颜色库"), &TFrmColorSet::OpenColourLibrary);
    item("N2", QStringLiteral("色卡选色"), &TFrmColorSet::OpenColorCard);
    item("N3", QStringLiteral("图片取色"), &TFrmColorSet::OpenImagePicker);
    CheckBox1 = new QCheckBox(QStringLiteral("全显"), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    BitBtn1 = new QPushButton(QStringLiteral("确定"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));

    auto *sliders = new QGridLayout;
    sliders->addWidget(new QLabel(QStringLiteral("红(R)"), this), 0, 0);
    sliders->addWidget(ScrollBar1, 0, 1);
    sliders->addWidget(ege, 0, 2);
    sliders->addWidget(new QLabel(QStringLiteral("绿(G)"), this), 1, 0);
    sliders->addWidget(ScrollBar2, 1, 1);
    sliders->addWidget(eg2, 1, 2);
    sliders->addWidget(new QLabel(QStringLiteral("蓝(B)"), this), 2, 0);
    sliders->addWidget(ScrollBar3, 2, 1);
    sliders->addWidget(eg3, 2, 2);
    auto *side = new QVBoxLayout;
    side->addWidget(CheckBox1);
    side->addStretch();
    side->addWidget(BitBtn1);
    auto *body = new QHBoxLayout;
    body->addLayout(sliders, 1);
    body->addWidget(Label4);
    body->addLayout(side);
    auto *layout = new QVBoxLayout(this);
    layout->addSpacing(kBox + 4);
    layout->addLayout(body);
    // A fixed window of 486 by 164 pixels.
    setFixedSize(426 + 60, 144 + 20);

    // The default chooser: a cancelled QColorDialog returns an invalid colour, which becomes
    // nullopt.
    ChooseColour = [this](const QColor &initial) -> std::optional<QColor> {
        const QColor color = QColorDialog::getColor(initial, this, QStringLiteral("颜色"));
        return color.isValid() ? std::optional<QColor>(color) : std::nullopt;
    };
    for (QScrollBar *bar : {ScrollBar1, ScrollBar2, ScrollBar3})
        connect(bar, &QScrollBar::valueChanged, this, &TFrmColorSet::slidersMoved);
    // Toggling CheckBox1 lays the strip out again; the bool that toggled carries is dropped.
    connect(CheckBox1, &QCheckBox::toggled, this, &TFrmColorSet::LayoutBoxes);
    connect(BitBtn1, &QPushButton::clicked, this, [this] {
        // Confirmed runs before close, and closeEvent then clears it.
        if (Confirmed)
            Confirmed();
        close();
    });
    ApplyLanguage(LanguageTexts().Language, QStringLiteral("TFrmColorSet"), this);
}

QColor TFrmColorSet::currentColor() const
{
    // With no YarnColor every yarn reads 0xFFFFFF, which is white whatever the byte order.
    return colorFromRef(quint32(YarnColor ? YarnColor(m_current) : 0xFFFFFF));
}

void TFrmColorSet::SetCurrentYarn(int yarn)
{
    // The old box loses its frame before m_current changes; otherwise it would still look current.
    YarnBoxes[size_t(m_current)]->setFrameStyle(QFrame::NoFrame);
    // Clamped to the fifteen yarns: -3 becomes 0 and 20 becomes 14.
    m_current = std::clamp(yarn, 0, 14);
    YarnBoxes[size_t(m_current)]->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    if (CurrentYarnChanged)
        CurrentYarnChanged(m_current);
    Refresh();
}

// The sliders are set from the fabric, not from themselves: the window shows what the fabric
// really holds.
void TFrmColorSet::Refresh()
{
    const QColor c = currentColor();
    {
        // The blockers hold back valueChanged, so setting the sliders here does not run
        // slidersMoved, which would send the colour back and call Refresh again.
        const QSignalBlocker r(ScrollBar1);
        const QSignalBlocker g(ScrollBar2);
        const QSignalBlocker b(ScrollBar3);
        ScrollBar1->setValue(c.red());
        ScrollBar2->setValue(c.green());
        ScrollBar3->setValue(c.blue());
    }
    // The spin boxes copy the sliders' values after the blockers end; no handler is connected to
    // their signals.
    ege->setValue(ScrollBar1->value());
    eg2->setValue(ScrollBar2->value());
    eg3->setValue(ScrollBar3->value());
    paintBox(Label4, c);
    const QString name = YarnName ? YarnName(m_current) : QString();
    // The label reads letter, dash, name: yarn 2 named Navy shows C-Navy.
    Label4->setText(QString(QChar(u'A' + m_current)) + u'-' + name);
    paintBox(YarnBoxes[size_t(m_current)], c);
}

void TFrmColorSet::LayoutBoxes()
{
    // Visible boxes are packed from the left without gaps; four shown leave x at 72, and the strip
    // is centred at (width − 72) / 2.
    int x = 0;
    for (int i = 0; i < 15; ++i) {
        QLabel *box = YarnBoxes[size_t(i)];
        paintBox(box, colorFromRef(quint32(YarnColor ? YarnColor(i) : 0xFFFFFF)));
        // A box is shown when CheckBox1 is checked or YarnInUse says so; with no YarnInUse, only
        // CheckBox1 counts.
        const bool shown = CheckBox1->isChecked() || (YarnInUse && YarnInUse(i));
        box->setVisible(shown);
        if (!shown)
            continue;
        box->move(x, 0);
        x += kBox;
    }
    GroupBox1->setFixedWidth(x);
    GroupBox1->move((width() - x) / 2, 4);
    // The current box keeps its frame even when it is hidden.
    YarnBoxes[size_t(m_current)]->setFrameStyle(QFrame::Panel | QFrame::Sunken);
}

void TFrmColorSet::showEvent(QShowEvent *event)
{
    // Each showing reads the fabric again, since colours and use may have changed while the window
    // was hidden.
    QDialog::showEvent(event);
    Refresh();
    LayoutBoxes();
}

void TFrmColorSet::closeEvent(QCloseEvent *event)
{
    // Cleared on every close, so a caller must set Confirmed again before each showing; closing by
    // the title bar never calls it.
    Confirmed = nullptr;
    QDialog::closeEvent(event);
}

void TFrmColorSet::slidersMoved()
{
    // Sends the colour the three sliders make together, with flag 1. Refresh then reads the colour
    // back, so if ColorChanged is unset or the fabric holds a different value, the sliders jump to
    // that value.
    if (ColorChanged)
        ColorChanged({m_current, int(colorToRef(QColor(ScrollBar1->value(), ScrollBar2->value(),
                                                       ScrollBar3->value())))},
                     1);
    Refresh();
}

void TFrmColorSet::ReceivePick(const QColor &color)
{
    if (ColorChanged)
        ColorChanged({m_current, int(colorToRef(color))}, 1);
    Refresh();
}

void TFrmColorSet::OpenColourDialog()
{
    // With no ChooseColour, or on cancel, nothing is sent; Refresh still runs.
    const std::optional<QColor> chosen = ChooseColour ? ChooseColour(currentColor()) : std::nullopt;
    if (chosen && ColorChanged)
        ColorChanged({m_current, int(colorToRef(*chosen))}, 1);
    Refresh();
}

void TFrmColorSet::OpenColorCard()
{
    // A modal card on the stack; setting Picked makes it a picker that closes after a click.
    TFrmColorCardEx card(this);
    card.Picked = [this](const TPickedColour &picked, int) { ReceivePick(picked.Color); };
    card.exec();
}

void TFrmColorSet::OpenImagePicker()
{
    TFrmGetImageColor picker(this);
    picker.Picked = [this](const TPickedColour &picked, int) { ReceivePick(picked.Color); };
    picker.exec();
}

void TFrmColorSet::OpenColourLibrary()
{
    TFrmColorLibrary library(this);
    library.SetReference(currentColor());
    library.Picked = [this](const TPickedColour &picked, int) { ReceivePick(picked.Color); };
    // PickedCode comes after Picked, so the colour is sent before the name; the yarn index travels
    // as a decimal string.
    library.PickedCode = [this](const QString &code) {
        if (NameChanged)
            NameChanged({QString::number(m_current), code}, 1);
        Refresh();
    };
    library.exec();
}

bool TFrmColorSet::eventFilter(QObject *watched, QEvent *event)
{
    // Only mouse presses are handled here; the filters sit on Label4 and on the yarn boxes.
    if (event->type() != QEvent::MouseButtonPress)
        return QDialog::eventFilter(watched, event);
    auto *mouse = static_cast<QMouseEvent *>(event);
    // Any press on Label4 is consumed, including buttons other than left and right.
    if (watched == Label4) {
        if (mouse->button() == Qt::RightButton)
            PopupMenu1->popup(mouse->globalPosition().toPoint());
        else if (mouse->button() == Qt::LeftButton && DialogMode)
            OpenColourDialog();
        else if (mouse->button() == Qt::LeftButton)
            OpenColourLibrary();
        return true;
    }
    // Only the yarn boxes carry Tag; a left press on one makes it current, and other buttons pass
    // on to QDialog.
    const QVariant tag = watched->property("Tag");
    if (tag.isValid() && mouse->button() == Qt::LeftButton) {
        SetCurrentYarn(tag.toInt());
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace qarna
