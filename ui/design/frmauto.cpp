/*
 * Recolours the yarns a design uses on a timer, either with random colours or by stepping each
 * colour channel. On show, only the yarns YarnInUse reports are offered, packed to the left,
 * checked, and painted in their current colour from YarnColor. Each Tick computes a new colour for
 * every visible checked yarn and hands it to Callback with flag 1, then calls AfterTick once. The
 * spin box sets Timer1's interval in seconds.
 */
#include "ui/design/frmauto.h"

#include "core/app/colorref.h"
#include "core/app/interfacetexts.h"
#include "ui/app/language.h"

#include <QCheckBox>
#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QRandomGenerator>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>

namespace qarna {

namespace {

// Width of one yarn check box; Panel1 fits fifteen of them.
constexpr int kBoxWidth = 30;

quint32 clockSeed()
{
    // Truncated to 32 bits, so the seed changes every millisecond.
    return quint32(QDateTime::currentMSecsSinceEpoch());
}

} // namespace

// Seed defaults to the clock; a seed function that returns a fixed value makes every tick draw the
// same colours.
TFrmAuto::TFrmAuto(QWidget *parent) : TTickWindow(parent), Seed(clockSeed)
{
    setObjectName(QStringLiteral("FrmAuto"));
    setWindowTitle(Tx(QStringLiteral("自动配色")));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint);

    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFixedSize(kBoxWidth * 15, 40);
    for (int i = 0; i < 15; ++i) {
        auto *box = new QCheckBox(QString(QChar(u'A' + i)), Panel1);
        box->setObjectName(QStringLiteral("Yarn%1").arg(QChar(u'A' + i)));
        box->setProperty("Tag", i);
        box->setGeometry(kBoxWidth * i, 10, kBoxWidth, 20);
        Yarns[size_t(i)] = box;
    }

    auto *label1 = new QLabel(QStringLiteral("时间间隔："), this);
    label1->setObjectName(QStringLiteral("Label1"));
    jingsha = new QSpinBox(this);
    jingsha->setObjectName(QStringLiteral("jingsha"));
    jingsha->setRange(1, 10);
    jingsha->setValue(1);
    auto *label2 = new QLabel(QStringLiteral("秒"), this);
    label2->setObjectName(QStringLiteral("Label2"));
    Round = new QRadioButton(QStringLiteral(" 随机变换"), this);
    Round->setObjectName(QStringLiteral("Round"));
    Round->setChecked(true);
    order = new QRadioButton(QStringLiteral("按规律变换"), this);
    order->setObjectName(QStringLiteral("order"));

    auto *interval = new QHBoxLayout;
    interval->addWidget(label1);
    interval->addWidget(jingsha);
    interval->addWidget(label2);
    interval->addStretch();
    interval->addWidget(Round);
    interval->addWidget(order);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button2);
    buttons->addWidget(Button3);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Panel1);
    layout->addLayout(interval);
    layout->addLayout(buttons);

    connect(jingsha, &QSpinBox::valueChanged, this,
            [this](int seconds) { Timer1->setInterval(seconds * 1000); });
    ApplyLanguage(LanguageTexts().Language, QStringLiteral("TFrmAuto"), this);
}

void TFrmAuto::paintBox(int yarn)
{
    // The box shows its yarn's colour behind the letter, which stays readable on it.
    const QColor color = colorFromRef(quint32(YarnColor ? YarnColor(yarn) : 0xFFFFFF));
    const QColor text = color.lightness() < 128 ? Qt::white : Qt::black;
    Yarns[size_t(yarn)]->setStyleSheet(QStringLiteral("QCheckBox { background: %1; color: %2; }")
                                           .arg(color.name(), text.name()));
}

// Only the yarns the design's arrangements use are offered, side by side, all checked.
void TFrmAuto::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    int x = 0;
    for (int i = 0; i < 15; ++i) {
        QCheckBox *box = Yarns[size_t(i)];
        paintBox(i);
        const bool used = YarnInUse && YarnInUse(i);
        // Unused yarns are hidden and keep their old check state, and Tick skips hidden boxes.
        box->setVisible(used);
        if (used) {
            // Used boxes are packed from x = 0, so with only yarns A and C in use, C moves to x
            // 30.
            box->move(x, 10);
            box->setChecked(true);
            x += kBoxWidth;
        }
    }
}

int TFrmAuto::StepColor(int color)
{
    int stepped = 0;
    // Each of the three 8-bit channels steps by 5 on its own, so a carry never spills into the
    // next channel.
    for (int shift : {0, 8, 16}) {
        const int c = (color >> shift) & 0xFF;
        // Past 255 a channel wraps modulo 255: 250 steps to 255, 251 to 1, and 255 to 5.
        const int next = c + 5 <= 255 ? c + 5 : (c + 5) % 255;
        stepped |= next << shift;
    }
    // Bits above the three low bytes of the input are dropped.
    return stepped;
}

void TFrmAuto::Tick()
{
    // One seed a tick: every yarn of the tick draws its own colour from the same sequence.
    QRandomGenerator random(Seed ? Seed() : clockSeed());
    for (int i = 0; i < 15; ++i) {
        const QCheckBox *box = Yarns[size_t(i)];
        if (box->isHidden() || !box->isChecked())
            continue;
        int color = 0;
        if (Round->isChecked()) {
            // Channels are drawn red, green, blue in that order and packed with red in the low
            // byte, the same layout StepColor reads.
            const int red = int(random.bounded(256));
            const int green = int(random.bounded(256));
            const int blue = int(random.bounded(256));
            color = red | green << 8 | blue << 16;
        } else if (order->isChecked()) {
            // Stepping starts from the yarn's current colour, or from 0 without YarnColor.
            color = StepColor(YarnColor ? YarnColor(i) : 0);
        } else {
            // Reached only when neither mode is checked, in which case the yarn is left as it is.
            continue;
        }
        if (Callback)
            Callback({i, color}, 1);
        // In random mode the box repaints from YarnColor, so it shows the new colour only if
        // Callback has stored it.
        if (Round->isChecked())
            paintBox(i);
    }
    // Runs once per tick, after every yarn has been handled.
    if (AfterTick)
        AfterTick();
}

} // namespace qarna
