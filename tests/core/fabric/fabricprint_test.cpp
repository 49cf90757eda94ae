#include "core/fabric/fabricdesign.h"
#include "core/fabric/fabricfile.h"
#include "core/fabric/fabricprint.h"
#include "support/testlibrary.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>

#include <cmath>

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

namespace {

// A design of a weave and arrangements without a library: yarn A black, B white.
void makeDesign(TFabricDesign &design, const QString &weave, int side, const QString &warp,
                const QString &weft, int densityX, int densityY)
{
    TFabricDocument d;
    d.Record.WarpOrder = warp;
    d.Record.WeftOrder = weft;
    d.Record.DensityX = densityX;
    d.Record.DensityY = densityY;
    d.Record.YarnColors = QStringLiteral("0p16777215p0p0p0p0p0p0p0p0p0p0p0p0p0");
    d.Weave.Weave.WeaveX = side;
    d.Weave.Weave.WeaveY = side;
    d.Weave.Weave.WeaveString = weave;
    d.Weave.Weave.FromText();
    design.LoadDocument(d);
}

// Where the dark runs of at least minRun pixels start along a line of a grey picture.
std::vector<int> darkRunStarts(const QImage &grey, bool across, int at, int minRun)
{
    std::vector<int> starts;
    const int length = across ? grey.width() : grey.height();
    int run = 0;
    for (int p = 0; p <= length; ++p) {
        const bool dark = p < length && qGray(across ? grey.pixel(p, at) : grey.pixel(at, p)) < 128;
        if (dark) {
            ++run;
            continue;
        }
        // Runs cut by the picture's edges start nowhere in particular.
        if (run >= minRun && p - run > 0 && p < length)
            starts.push_back(p - run);
        run = 0;
    }
    return starts;
}

} // namespace

// Printed at 600 dpi and read back from the PDF at 600 dpi, every repeat starts where the
// densities put it: the pitch over the printed width is right to 0.2 %, and no repeat is more
// than a pixel (and a little for the compressed picture) from its place.
TEST(FabricPrint, RepeatsLieAtTheirTruePitchOnThePrintedPage)
{
    struct Case
    {
        const char *name;
        QString weave;
        int side;
        QString warp, weft;
        int densityX, densityY;
        bool across;      // measured along a row (ends) or down a column (picks)
        int repeatThreads;
        int minRun;
    };
    const QString plain = QStringLiteral("1001");
    const QString twill = QStringLiteral("110011101"); // 2/1
    const Case cases[] = {
        {"end-on-end shirting", plain, 2, QStringLiteral("1A1B"), QStringLiteral("1A"), 520, 300, true, 2, 2},
        {"2/1 check, ends", twill, 3, QStringLiteral("12A12B"), QStringLiteral("12A12B"), 437, 283, true, 24, 30},
        {"2/1 check, picks", twill, 3, QStringLiteral("12A12B"), QStringLiteral("12A12B"), 437, 283, false, 24, 30},
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TFabricDesign design;
        makeDesign(design, c.weave, c.side, c.warp, c.weft, c.densityX, c.densityY);
        TPageSettings s;
        s.Left = 2;
        s.Top = 2;
        s.Width = 15;
        s.Height = 15;
        const QString pdf = dir.filePath(QStringLiteral("%1.pdf").arg(&c - cases));
        WriteFabricPdf(design, s, pdf);

        // The print area, less a millimetre at each edge.
        constexpr double dpi = 600;
        const auto px = [&](double cm) { return int(std::lround(cm / 2.54 * dpi)); };
        QProcess ppm;
        ppm.start(QStringLiteral("pdftoppm"),
                  {QStringLiteral("-r"), QStringLiteral("600"), QStringLiteral("-gray"), QStringLiteral("-x"),
                   QString::number(px(2.1)), QStringLiteral("-y"), QString::number(px(2.1)), QStringLiteral("-W"),
                   QString::number(px(14.8)), QStringLiteral("-H"), QString::number(px(14.8)), pdf});
        ASSERT_TRUE(ppm.waitForFinished(120000)) << "pdftoppm (poppler-utils) is needed";
        QImage page;
        ASSERT_TRUE(page.loadFromData(ppm.readAllStandardOutput(), "PGM"));

        // A line through a dark stripe of the other direction: the one with most dark runs.
        std::vector<int> starts;
        for (int line = 0; line < 400; line += 5) {
            std::vector<int> found = darkRunStarts(page, c.across, line, c.minRun);
            if (found.size() > starts.size())
                starts = std::move(found);
        }
        const double pitchCm = 10.0 / (c.across ? c.densityX : c.densityY);
        const double repeatPx = c.repeatThreads * pitchCm / 2.54 * dpi;
        ASSERT_GT(starts.size(), size_t(14.0 / (repeatPx / dpi * 2.54)));
        // Dark runs of one thread (end-on-end) start one repeat apart.
        const double measured = double(starts.back() - starts.front()) / double(starts.size() - 1);
        EXPECT_NEAR(measured / repeatPx, 1.0, 0.002) << measured << " pixels a repeat for " << repeatPx;
        // Each start, from where the repeats' true places put the first one.
        double offset = 0;
        for (size_t m = 0; m < starts.size(); ++m)
            offset += (starts[m] - m * repeatPx) / double(starts.size());
        for (size_t m = 0; m < starts.size(); ++m)
            ASSERT_NEAR(starts[m], offset + m * repeatPx, 1.2) << "repeat " << m;
    }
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
