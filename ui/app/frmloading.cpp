/*
 * A borderless, always-on-top splash widget of fixed size, centred on the primary screen's free
 * area. It paints its picture stretched over the whole window, and showNow forces that picture
 * onto the screen before the event loop starts.
 */
#include "ui/app/frmloading.h"

#include "ui/app/uiresources.h"

#include <QApplication>
#include <QPainter>
#include <QScreen>

namespace qarna {

TFrmLoading::TFrmLoading(QWidget *parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      m_picture((initUiResources(), QStringLiteral(":/images/splash.png")))
{
    setObjectName(QStringLiteral("FrmLoading"));
    setFixedSize(500, 313);
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void TFrmLoading::showNow()
{
    show();
    // Processing events maps the window; repaint then paints it synchronously.
    QApplication::processEvents();
    repaint();
}

void TFrmLoading::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawPixmap(rect(), m_picture);
}

} // namespace qarna
