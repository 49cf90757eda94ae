/*
 * Shows a magnified part of a picture. The timer, started in the constructor, polls the cursor
 * over Surface and passes it to ShowPoint, which repaints only when the point changes. paintEvent
 * stretches SourceRect of the Source picture over the whole widget and draws a cross hair and a
 * frame.
 */
#include "ui/widgets/obzoom.h"

#include <QCursor>
#include <QPainter>
#include <QTimer>

#include <algorithm>

namespace qarna {

TOBZoom::TOBZoom(QWidget *parent) : QWidget(parent), m_timer(new QTimer(this))
{
    setObjectName(QStringLiteral("SumZoom"));
    resize(100, 100);
    // Mouse events pass through to the widgets beneath, so the lens never takes their clicks.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_timer->setInterval(m_delay);
    connect(m_timer, &QTimer::timeout, this, &TOBZoom::tick);
    m_timer->start();
}

void TOBZoom::SetActive(bool active)
{
    m_active = active;
    if (active)
        m_timer->start();
    else
        m_timer->stop();
}

void TOBZoom::SetDelay(int milliseconds)
{
    // Intervals below 1 ms are raised to 1.
    m_delay = std::max(1, milliseconds);
    m_timer->setInterval(m_delay);
}

void TOBZoom::ShowPoint(const QPoint &point)
{
    // An unchanged point causes no repaint while the cursor rests.
    if (point == m_point)
        return;
    m_point = point;
    update();
}

void TOBZoom::tick()
{
    if (!Surface || !isVisible())
        return;
    // The cursor is mapped into Surface coordinates, which are taken as picture pixels.
    ShowPoint(Surface->mapFromGlobal(QCursor::pos()));
}

// The half sizes are taken from the lens and the zoom level; the square is held inside the
// picture, as the lens would stop at the edges of a screen.
QRect TOBZoom::SourceRect() const
{
    const QImage picture = Source ? Source() : QImage();
    // Halving is done before scaling, in integer steps. A 100-pixel lens at ZoomLevel 25 gives h =
    // 50 * 25 / 100 = 12, a 24-pixel square stretched to 100, about four times larger.
    const int h = std::max(1, (width() / 2) * ZoomLevel / 100);
    const int v = std::max(1, (height() / 2) * ZoomLevel / 100);
    int x = m_point.x();
    int y = m_point.y();
    // A picture 300 wide with h = 12 and the point at 295 gives x = 288, a square from 276 to 300.
    // A picture narrower than 2h keeps x = h, so the square starts at 0.
    if (x < h)
        x = h;
    else if (x + h > picture.width())
        x = std::max(h, picture.width() - h);
    if (y < v)
        y = v;
    else if (y + v > picture.height())
        y = std::max(v, picture.height() - v);
    return QRect(x - h, y - v, 2 * h, 2 * v);
}

void TOBZoom::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().window());
    const QImage picture = Source ? Source() : QImage();
    if (!picture.isNull())
        painter.drawImage(rect(), picture, SourceRect());
    painter.setPen(QColor(0, 0, 0));
    painter.drawLine(width() / 2, 0, width() / 2, height());
    painter.drawLine(0, height() / 2, width(), height() / 2);
    painter.setPen(QColor(90, 90, 90));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void TOBZoom::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    update();
}

} // namespace qarna
