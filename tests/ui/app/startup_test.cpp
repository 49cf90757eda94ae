#include "ui/app/frmloading.h"
#include "ui/design/frmdesignmain.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QScreen>

using namespace qarna;

TEST(TFrmLoading, IsABorderlessCentredSplashWithItsPicture)
{
    TFrmLoading splash;
    splash.showNow();
    EXPECT_EQ(splash.size(), QSize(500, 313));
    EXPECT_TRUE(splash.windowFlags() & Qt::FramelessWindowHint);
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_LE((splash.geometry().center() - screen.center()).manhattanLength(), 2);

    // The picture is really drawn: the splash is not one flat colour.
    const QImage shot = splash.grab().toImage();
    EXPECT_NE(shot.pixel(10, 10), shot.pixel(490, 300));
}

TEST(TFrmDeSignMain, CarriesTheApplicationTitle)
{
    TFrmDeSignMain window;
    EXPECT_EQ(window.windowTitle(), QStringLiteral("QarnaOrvelle--织物设计系统"));
    EXPECT_NE(window.findChild<QWidget *>(QStringLiteral("MdiArea")), nullptr);
}
