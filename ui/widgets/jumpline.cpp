/*
 * Drives the marching-ants outline. Clear and Add collect the rectangles, and Start runs the
 * timer. Each Tick advances Phase and repaints only a border one pixel larger around each
 * rectangle. The canvas's paint event calls Paint, which draws the outlines only while the timer
 * runs.
 */
#include "ui/widgets/jumpline.h"

#include <QPainter>
#include <QPen>
#include <QTimer>
#include <QWidget>

namespace qarna {

TJumpLine::TJumpLine(QTimer *timer, QWidget *canvas, QObject *parent)
    : QObject(parent), Timer(timer), Canvas(canvas)
{
    if (Timer) {
        Timer->setInterval(100);
        Timer->stop();
        connect(Timer, &QTimer::timeout, this, &TJumpLine::Tick);
    }
}

void TJumpLine::Clear()
{
    Rects.clear();
    if (Timer)
        Timer->stop();
}

void TJumpLine::Add(const QRect &rect)
{
    Rects.append(rect);
}

void TJumpLine::Start()
{
    if (Rects.isEmpty() || !Timer)
        return;
    Timer->start();
    if (Canvas)
        Canvas->update();
}

bool TJumpLine::Running() const
{
    return Timer && Timer->isActive();
}

void TJumpLine::Tick()
{
    // Phase cycles through 0 to 9, one full dash-and-gap period of 2 * kDash pixels.
    Phase = quint8((Phase + 1) % (2 * kDash));
    if (Canvas)
        for (const QRect &rect : std::as_const(Rects))
            Canvas->update(rect.adjusted(-1, -1, 1, 1));
}

void TJumpLine::Paint(QPainter &painter, const QWidget *canvas) const
{
    // Nothing is drawn for another widget, with no rectangles, or once the timer has stopped, so
    // after Clear the outline disappears at the next repaint.
    if (Rects.isEmpty() || canvas != Canvas || !Running())
        return;
    painter.save();
    painter.setBrush(Qt::NoBrush);
    // A solid white outline under red dashes gives the white and red halves of each period.
    QPen white(Qt::white, 1);
    QPen red(QColor(255, 0, 0), 1);
    red.setDashPattern({qreal(kDash), qreal(kDash)});
    // The offset follows Phase, so each tick moves the red dashes along by one pixel.
    red.setDashOffset(-Phase);
    for (const QRect &rect : Rects) {
        // A rectangle drawn with a 1-pixel pen covers width + 1 pixels, so shrinking it by one
        // keeps the outline inside rect.
        const QRect outline = rect.adjusted(0, 0, -1, -1);
        painter.setPen(white);
        painter.drawRect(outline);
        painter.setPen(red);
        painter.drawRect(outline);
    }
    painter.restore();
}

} // namespace qarna
