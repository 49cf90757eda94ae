/*
 * Shows a TYarnPosObj and feeds it the widget's mouse and key input. Each handler passes the event
 * to the section object and applies the TPosResponse it returns, which may set a cursor and may
 * ask for a repaint. The widget keeps a fixed size that follows the section's size.
 */
#include "ui/yarndesign/yarnposview.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace qarna {

TYarnPosView::TYarnPosView(QWidget *parent) : QWidget(parent)
{
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::CrossCursor);
    // A width of zero gives the widget its fixed size right from construction.
    SetYarnWidth(0);
}

void TYarnPosView::SetYarnWidth(int bodyWidth)
{
    m_section.SetYarnWidth(bodyWidth);
    // The widget is resized each time the width changes, so it stays the size of the section it
    // shows.
    setFixedSize(m_section.Size());
    update();
}

void TYarnPosView::SetPlyDiameter(int diameter)
{
    m_section.SetPlyDiameter(diameter);
}

void TYarnPosView::SetBackColor(const QColor &color)
{
    m_section.BackColor = color;
    update();
}

void TYarnPosView::ClearPlies()
{
    m_section.ClearPlies();
    update();
}

void TYarnPosView::apply(const TPosResponse &response)
{
    if (response.Cursor)
        setCursor(*response.Cursor);
    if (response.Repaint)
        update();
}

void TYarnPosView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The yarn circle is worked out again before every paint, so width and diameter changes show.
    m_section.UpdateYarnCircle();
    m_section.Paint(painter, palette().color(QPalette::Window));
}

void TYarnPosView::mousePressEvent(QMouseEvent *event)
{
    // Taking focus on any press sends later key presses to the section.
    setFocus(Qt::MouseFocusReason);
    if (event->button() == Qt::LeftButton)
        apply(m_section.MouseDown(event->position().toPoint()));
    QWidget::mousePressEvent(event);
}

void TYarnPosView::mouseMoveEvent(QMouseEvent *event)
{
    apply(m_section.MouseMove(event->position().toPoint()));
    QWidget::mouseMoveEvent(event);
}

void TYarnPosView::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        apply(m_section.MouseUp(event->position().toPoint()));
    QWidget::mouseReleaseEvent(event);
}

void TYarnPosView::keyPressEvent(QKeyEvent *event)
{
    // Every key goes to the section and none reaches QWidget's own handling.
    apply(m_section.KeyPress(event->key(), event->modifiers()));
}

// Tab and Shift+Tab step through the plies here instead of moving the focus away.
bool TYarnPosView::focusNextPrevChild(bool)
{
    return false;
}

void TYarnPosView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Focus is taken when shown, so keys work before any click.
    setFocus(Qt::OtherFocusReason);
}

} // namespace qarna
