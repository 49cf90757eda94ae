#pragma once

#include <QColor>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QRect>

class QPainter;
class QTimer;
class QWidget;

namespace qarna {

// The marching ants around a finished selection: the outlines of Rects are drawn dashed white
// and red, five pixels each, and every tick of the timer moves the dashes on by one pixel.
// Canvas is the widget the outline belongs to; the owner may point it at another widget.
class TJumpLine : public QObject
{
    Q_OBJECT
public:
    // The timer is not owned; it gets a 100 ms interval and stays off until Start.
    TJumpLine(QTimer *timer, QWidget *canvas, QObject *parent = nullptr);

    QPointer<QTimer> Timer;
    QPointer<QWidget> Canvas;
    QList<QRect> Rects;
    quint8 Phase = 0;
    bool Selecting = false;

    void Clear();
    void Add(const QRect &rect);
    void Start();
    void Tick();
    bool Running() const;

    // Draws the outlines at the current phase; the canvas calls it from its paint event.
    void Paint(QPainter &painter, const QWidget *canvas) const;

    static constexpr int kDash = 5;
};

} // namespace qarna
