#include "core/fabric/fabricdesign.h"
#include "core/fabric/fabricprint.h"
#include "support/testlibrary.h"

#include <gtest/gtest.h>

#include <QPainter>

using namespace qarna;
using namespace qarna::test;

TEST(FabricPrint, AreaOnThePaperAndWhetherItFits)
{
    TPageSettings s;
    EXPECT_EQ(PrintAreaMm(s, {210, 297}), QRectF(20, 20, 160, 260));
    EXPECT_TRUE(PrintAreaProblem(s, {210, 297}).isEmpty());
    s.Centred = true;
    EXPECT_EQ(PrintAreaMm(s, {210, 297}), QRectF(25, 18.5, 160, 260));
    EXPECT_EQ(PrintAreaMm(s, {297, 420}), QRectF(68.5, 80, 160, 260)); // A3: centred on A3
    s.Centred = false;
    s.Left = 6;
    EXPECT_TRUE(PrintAreaProblem(s, {210, 297}).contains(QStringLiteral("超出纸张")));
    s.Left = 2;
    s.Scale = 0;
    EXPECT_FALSE(PrintAreaProblem(s, {210, 297}).isEmpty());
}

class FabricPrintLibrary : public EngineLibraryTest
{
protected:
    // The demo's 16A16B check at 320 threads per 10 cm: one repeat of 32 ends is 1 cm of cloth.
    void load(TFabricDesign &design)
    {
        ASSERT_TRUE(design.LoadFromLibrary(app->Q, 1));
        ASSERT_EQ(design.View.Tex.WarpOrder, QStringLiteral("16A16B"));
        design.View.Tex.DensityX = 320;
        design.View.Tex.DensityY = 320;
    }
};

namespace {

// The smallest period of the picture's columns, up to limit.
int columnPeriod(const QImage &picture, int limit)
{
    for (int period = 1; period <= limit; ++period) {
        bool same = true;
        for (int y = 0; y < picture.height() && same; y += 7)
            for (int x = 0; x + period < picture.width() && same; ++x)
                same = picture.pixel(x, y) == picture.pixel(x + period, y);
        if (same)
            return period;
    }
    return 0;
}

} // namespace

// At 254 dpi one cm is 100 printer pixels: the repeat is 100 pixels at 100:100, 50 at 100:200.
TEST_P(FabricPrintLibrary, ClothAtItsRealSizeAndScale)
{
    TFabricDesign design;
    load(design);
    TPageSettings s;
    s.Width = 4;
    s.Height = 2;
    QString problem;
    QImage picture = FabricPrintPicture(design, s, 254, &problem);
    ASSERT_FALSE(picture.isNull()) << problem.toStdString();
    EXPECT_EQ(picture.size(), QSize(400, 200));
    EXPECT_EQ(columnPeriod(picture, 150), 100);
    s.Scale = 200;
    EXPECT_EQ(columnPeriod(FabricPrintPicture(design, s, 254), 150), 50);

    design.View.Tex.DensityX = 0;
    EXPECT_TRUE(FabricPrintPicture(design, s, 254, &problem).isNull());
    EXPECT_EQ(problem, QStringLiteral("经纬密度不能为 0"));
}

// A 10 cm wide print area 2 cm from the left measures 10 cm on the page, within a pixel.
TEST_P(FabricPrintLibrary, PlacedOnThePageByTheSettings)
{
    TFabricDesign design;
    load(design);
    TPageSettings s;
    s.Left = 2;
    s.Top = 3;
    s.Width = 10;
    s.Height = 5;
    const double dpi = 100;
    QImage page(int(21.0 / 2.54 * dpi), int(29.7 / 2.54 * dpi), QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter painter(&page);
    PaintFabricPage(painter, dpi, {210, 297}, s, FabricPrintPicture(design, s, dpi));
    painter.end();
    QRect cloth;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            if (page.pixel(x, y) != qRgb(255, 255, 255))
                cloth |= QRect(x, y, 1, 1);
    EXPECT_NEAR(cloth.width(), 10 / 2.54 * dpi, 1.0);
    EXPECT_NEAR(cloth.height(), 5 / 2.54 * dpi, 1.0);
    EXPECT_NEAR(cloth.left(), 2 / 2.54 * dpi, 1.0);
    EXPECT_NEAR(cloth.top(), 3 / 2.54 * dpi, 1.0);
}

// One printed repeat is 1 cm at 100:100; printing leaves what the window shows from the view
// (the back side's repeat, single repeat) as it was.
TEST_P(FabricPrintLibrary, RepeatAtRealSizeLeavesTheViewAsShown)
{
    TFabricDesign design;
    load(design);
    TRenderOptions shown;
    shown.Side = 1;
    shown.SingleRepeat = true;
    shown.WeftCover = 50;
    ASSERT_FALSE(design.Render(shown).isNull());
    const QImage backRepeat = design.View.RepeatImage;

    TPageSettings s;
    const QImage repeat = FabricPrintRepeat(design, s, 254);
    EXPECT_EQ(repeat.width(), 100);
    EXPECT_FALSE(FabricPrintPicture(design, s, 254).isNull());
    EXPECT_TRUE(design.View.SingleRepeat);
    EXPECT_EQ(design.View.RepeatImage, backRepeat);
}

QARNA_ON_BOTH_ENGINES(FabricPrintLibrary);
