#include "core/app/exception.h"
#include "core/tryon/makemodule.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

#include <QPainter>

using namespace qarna;
using namespace qarna::test;

namespace {

QImage filled(int w, int h, QColor colour)
{
    QImage image(w, h, QImage::Format_RGB888);
    image.fill(colour);
    return image;
}

// A picture whose every pixel differs from its neighbours, so that a misplaced sample shows.
QImage numbered(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB888);
    for (int y = 0; y < h; ++y) {
        uchar *row = image.scanLine(y);
        for (int x = 0; x < w; ++x) {
            row[x * 3] = uchar((x * 7 + y * 3) % 256);
            row[x * 3 + 1] = uchar((x * 13 + y * 29) % 256);
            row[x * 3 + 2] = uchar((x + y * 11) % 256);
        }
    }
    return image;
}

// An undeformed region: cols x rows points spacing apart, the first at origin (region coords).
// The default covers a 40 x 40 photograph with the first mapped column at x = 5 (a record whose
// base column is 0 or less maps nothing).
TShowPanel &addGrid(TShowDesign &model, int layers, int cols = 7, int rows = 7, int spacing = 10,
                    QPoint origin = {-15, -15}, QPoint topLeft = {})
{
    TShowPanel &r = model.AddRegion();
    r.Left = topLeft.x();
    r.Top = topLeft.y();
    r.WcLie = cols;
    r.WcHang = rows;
    r.WCCount = cols * rows;
    r.HSpace = spacing;
    r.VSpace = spacing;
    r.DepartsTo = 1;
    r.Layers = layers;
    r.MustMapping = 1;
    QStringList points;
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < cols; ++x)
            points.append(QStringLiteral("%1,%2")
                              .arg(origin.x() + x * spacing)
                              .arg(origin.y() + y * spacing));
    r.AllWCPos = points.join(QLatin1Char('|'));
    model.ParsePoints(model.RegionCount);
    return r;
}

QRgb at(const QImage &image, int x, int y)
{
    return image.pixel(x, y);
}

struct Scene
{
    TShowDesign model;
    TMakeModule engine;
    Scene(const QImage &photo, const QImage &mask, const QImage &fabric)
    {
        engine.Photo = photo;
        engine.Mask = mask;
        engine.Fabric = fabric;
        engine.Model = &model;
        model.Engine = &engine;
    }
};

} // namespace

TEST(TMakeModule, CubicWeights)
{
    EXPECT_DOUBLE_EQ(CubicWeight(0), 1);
    EXPECT_DOUBLE_EQ(CubicWeight(1), 0);
    EXPECT_DOUBLE_EQ(CubicWeight(0.5), 0.625);
    EXPECT_DOUBLE_EQ(CubicWeight(-0.5), 0.625);
    EXPECT_DOUBLE_EQ(CubicWeight(1.5), -0.125);
    EXPECT_DOUBLE_EQ(CubicWeight(2), 0);
    EXPECT_DOUBLE_EQ(CubicWeight(3), 0);
}

TEST(TMakeModule, BicubicNeighboursAndWeights)
{
    // One lit column at a time shows which column a sample reads and with what weight: OffH 2.25
    // on base 18 samples columns 19..22 around X = 20 with CubicWeight(1.25, 0.25, -0.75, -1.75).
    struct Case
    {
        float dir;
        float offH;
        int litColumn;
        int expected;
    };
    const Case cases[] = {
        {1, 2.25f, 19, -14},
        {1, 2.25f, 20, 89},
        {1, 2.25f, 21, 29},
        {1, 2.25f, 22, -4},
        {1, 2.25f, 18, 0},
        {1, 2.25f, 23, 0},
        // The lower-right triangle walks backwards: -2.25 from base 22 is X = 20 minus 0.25.
        {-1, 2.25f, 21, -14},
        {-1, 2.25f, 20, 89},
        {-1, 2.25f, 19, 29},
        {-1, 2.25f, 18, -4},
    };
    for (const Case &c : cases) {
        TShowInfo texture;
        texture.Picture = filled(40, 40, Qt::black);
        for (int y = 0; y < 40; ++y)
            texture.Picture.scanLine(y)[c.litColumn * 3] = 100;
        TMapRecord record;
        record.Dir = c.dir;
        record.OffH = c.offH;
        record.BaseX = c.dir > 0 ? 18 : 22;
        record.BaseY = 20;
        EXPECT_EQ(fun_SCJJ(texture, 0, record, {}, 35, 35), c.expected)
            << "dir " << c.dir << " column " << c.litColumn;
    }

    // Samples never leave the picture: the position is held to 5..max.
    TShowInfo texture;
    texture.Picture = numbered(40, 40);
    TMapRecord far {1000, 0, -1000, 0, 1};
    TMapRecord corner {35, 0, 5, 0, 1};
    for (int c = 0; c < 3; ++c)
        EXPECT_EQ(fun_SCJJ(texture, c, far, {}, 35, 35), fun_SCJJ(texture, c, corner, {}, 35, 35));
    // The region offset moves the sample.
    TMapRecord base {10, 0, 10, 0, 1};
    TMapRecord moved {13, 0, 8, 0, 1};
    EXPECT_EQ(fun_SCJJ(texture, 1, base, {3, -2}, 35, 35), fun_SCJJ(texture, 1, moved, {}, 35, 35));
}

TEST(TMakeModule, ScanTriangleRows)
{
    const auto spans = ScanTriangle({0, 0}, {0, 10}, {10, 0});
    ASSERT_EQ(spans.size(), 11u);
    EXPECT_EQ(spans[0], (TScanSpan {0, 0, 10}));
    EXPECT_EQ(spans[5], (TScanSpan {5, 0, 5}));
    EXPECT_EQ(spans[10], (TScanSpan {10, 0, 0}));

    // Span ends round half to even: row 5 meets the edges at 2.5 (+0.2) and 6.5.
    const auto half = ScanTriangle({0, 0}, {5, 10}, {8, 0});
    ASSERT_EQ(half.size(), 11u);
    EXPECT_EQ(half[5], (TScanSpan {5, 3, 6}));
    EXPECT_EQ(roundHalfEven(2.5), 2);
    EXPECT_EQ(roundHalfEven(3.5), 4);
    EXPECT_EQ(roundHalfEven(-0.5), 0);

    // Three points on one horizontal line have no rows.
    EXPECT_TRUE(ScanTriangle({0, 4}, {5, 4}, {9, 4}).empty());
    // A row window leaves the rest unscanned.
    std::vector<TScanSpan> clipped;
    ScanTriangle({0, -100}, {0, 5000}, {10, -100}, clipped, -50, 1000);
    ASSERT_EQ(clipped.size(), 1051u);
    EXPECT_EQ(clipped.front().Y, -50);
}

TEST(TMakeModule, InverseAndDegenerateCells)
{
    const TMatrix2 m = {{{2, 1}, {1, 1}}};
    const TMatrix2 n = Inverse2x2(m);
    EXPECT_DOUBLE_EQ(n[0][0], 1);
    EXPECT_DOUBLE_EQ(n[0][1], -1);
    EXPECT_DOUBLE_EQ(n[1][0], -1);
    EXPECT_DOUBLE_EQ(n[1][1], 2);
    EXPECT_EQ(Inverse2x2({{{1, 2}, {2, 4}}}), TMatrix2 {});

    // Three points on a slanted line: every pixel of the triangle maps to the cell's base.
    TMapGrid grid;
    grid.Resize(50, 50);
    TShowPanel region;
    region.Left = 0;
    region.Top = 0;
    region.HSpace = 10;
    region.VSpace = 10;
    std::vector<TScanSpan> scratch;
    SaveSingleArea(grid, 1, {5, 5}, {15, 15}, {10, 10}, {33, 44}, region, {50, 50}, scratch);
    const TMapRecord &r = grid.At(10, 10);
    EXPECT_FLOAT_EQ(r.BaseX, 33);
    EXPECT_FLOAT_EQ(r.BaseY, 44);
    EXPECT_FLOAT_EQ(r.OffH, 0);
    EXPECT_FLOAT_EQ(r.OffV, 0);
    EXPECT_FLOAT_EQ(r.Dir, 1);
    EXPECT_EQ(grid.Written(), QRect(QPoint(5, 5), QPoint(15, 15)));

    // A regular triangle: offsets along its edges in texture pixels.
    SaveSingleArea(grid, 1, {20, 20}, {20, 30}, {30, 20}, {1, 1}, region, {50, 50}, scratch);
    EXPECT_FLOAT_EQ(grid.At(23, 21).OffH, 3);
    EXPECT_FLOAT_EQ(grid.At(23, 21).OffV, 1);
    // Nothing is written at column 0 or beyond the limits.
    SaveSingleArea(grid, 1, {-5, 40}, {-5, 48}, {60, 40}, {1, 1}, region, {45, 50}, scratch);
    EXPECT_FLOAT_EQ(grid.At(0, 40).BaseX, 0);
    EXPECT_FLOAT_EQ(grid.At(44, 40).BaseX, 1);
    EXPECT_FLOAT_EQ(grid.At(45, 40).BaseX, 0);
    grid.Reset();
    EXPECT_FLOAT_EQ(grid.At(10, 10).BaseX, 0);
    EXPECT_TRUE(grid.Written().isEmpty());
}

TEST(TMakeModule, TileAndScaleSizes)
{
    struct Case
    {
        float scale;
        QSize mask;
        QSize expected;
    };
    const Case cases[] = {
        {3.5f, {40, 40}, {285, 200}},
        {2.0f, {40, 40}, {500, 350}},
        {3.5f, {750, 1130}, {750, 1130}},
        {2.0f, {400, 1130}, {500, 1130}},
    };
    for (const Case &c : cases) {
        TMakeModule engine;
        engine.Scale = c.scale;
        engine.Mask = filled(c.mask.width(), c.mask.height(), Qt::black);
        QImage fabric = numbered(100, 100);
        engine.TileAndScale(fabric);
        EXPECT_EQ(fabric.size(), c.expected) << "scale " << c.scale;
        EXPECT_EQ(fabric.format(), QImage::Format_RGB888);
    }

    // The reduced tile repeats: at scale 2 the 100-pixel fabric repeats every 50 pixels.
    TMakeModule engine;
    engine.Scale = 2.0f;
    engine.Mask = filled(600, 600, Qt::black);
    QImage fabric = numbered(100, 100);
    engine.TileAndScale(fabric);
    ASSERT_EQ(fabric.size(), QSize(600, 600));
    EXPECT_EQ(at(fabric, 3, 4), at(fabric, 503, 4));
    EXPECT_EQ(at(fabric, 3, 4), at(fabric, 3, 354));

    for (float bad : {0.0f, -1.0f, 100000.0f}) {
        engine.Scale = bad;
        QImage f = numbered(10, 10);
        EXPECT_THROW(engine.TileAndScale(f), Exception) << bad;
    }
}

TEST(TMakeModule, SyntheticModelReproducesTheTexture)
{
    // A 40 x 40 white photograph, one region over all of it with an undeformed grid: the result
    // is the prepared texture itself, sample for sample.
    Scene s(filled(40, 40, Qt::white), filled(40, 40, QColor(0, 255, 0)), numbered(60, 60));
    s.engine.Scale = 1.0f;
    addGrid(s.model, 1);
    int progress = 0;
    s.engine.OnProgress = [&](int step) { progress += step; };
    s.engine.Render();
    EXPECT_EQ(progress, 100);
    const auto texture = s.engine.CachedTexture(QStringLiteral("FTextureImg.0"));
    ASSERT_TRUE(texture);
    for (int y = 5; y <= 38; ++y)
        for (int x = 5; x <= 38; ++x)
            ASSERT_EQ(at(s.engine.Output, x, y), at(texture->Picture, x, y)) << x << "," << y;
    // Outside the scanned rows and columns the photograph stays.
    EXPECT_EQ(at(s.engine.Output, 0, 20), qRgb(255, 255, 255));
    EXPECT_EQ(at(s.engine.Output, 20, 1), qRgb(255, 255, 255));
    // The map grid lives only while rendering.
    EXPECT_EQ(s.model.MapGrid.Width(), 0);

    // The pattern offset of the region moves the pattern.
    Scene moved(filled(40, 40, Qt::white), filled(40, 40, QColor(0, 255, 0)), numbered(60, 60));
    moved.engine.Scale = 1.0f;
    addGrid(moved.model, 1);
    moved.model.RegionOffsets[0] = QPoint(2, 1);
    moved.engine.Render();
    EXPECT_EQ(at(moved.engine.Output, 10, 10), at(texture->Picture, 12, 11));
}

TEST(TMakeModule, BlendModes)
{
    // Photograph: left half white, right half black; fabric a plain colour.
    QImage photo = filled(40, 40, Qt::white);
    {
        QPainter p(&photo);
        p.fillRect(20, 0, 20, 40, Qt::black);
    }
    const QColor fabric(200, 100, 50);
    struct Case
    {
        bool clearly;
        int brightness;
        QRgb onWhite;
        QRgb onBlack;
    };
    const Case cases[] = {
        {true, 100, qRgb(200, 100, 50), qRgb(0, 0, 0)},
        {false, 100, qRgb(200, 100, 50), qRgb(200, 100, 50)},
        {false, 50, qRgb(227, 177, 152), qRgb(100, 50, 25)},
        {true, 50, qRgb(100, 50, 25), qRgb(0, 0, 0)},
    };
    for (const Case &c : cases) {
        Scene s(photo, filled(40, 40, QColor(0, 255, 0)), filled(50, 50, fabric));
        addGrid(s.model, 1);
        s.model.ClearlyMode = c.clearly;
        s.engine.Brightness = c.brightness;
        s.engine.Render();
        EXPECT_EQ(at(s.engine.Output, 10, 10), c.onWhite) << c.clearly << " " << c.brightness;
        EXPECT_EQ(at(s.engine.Output, 30, 10), c.onBlack) << c.clearly << " " << c.brightness;
    }
}

TEST(TMakeModule, MaskDecidesWhichRegionPaints)
{
    // Columns of the mask, 8 pixels each: 150 (never painted), 151 (band 0), 160 (band 9),
    // 250 (band 0), 240 (band 1).
    const int greens[] = {150, 151, 160, 250, 240};
    QImage mask(40, 40, QImage::Format_RGB888);
    {
        QPainter p(&mask);
        for (int i = 0; i < 5; ++i)
            p.fillRect(8 * i, 0, 8, 40, QColor(0, greens[i], 0));
    }
    // A region paints the bands whose number is its Layers - 1; a band beyond the last region
    // counts as band 0.
    struct Case
    {
        int regions;
        int layer; // the one region rendered
        const char *painted; // per column
    };
    const Case cases[] = {
        {1, 1, "01111"},  {2, 1, "01110"},  {2, 2, "00001"},
        {10, 1, "01010"}, {10, 2, "00001"}, {10, 10, "00100"},
    };
    for (const Case &c : cases) {
        Scene s(filled(40, 40, Qt::white), mask, filled(50, 50, Qt::red));
        for (int n = 1; n <= c.regions; ++n)
            addGrid(s.model, n).IsUsed = n == c.layer;
        s.engine.Render();
        QString painted;
        for (int i = 0; i < 5; ++i)
            painted += at(s.engine.Output, 8 * i + 4, 20) == qRgb(255, 0, 0) ? u'1' : u'0';
        EXPECT_EQ(painted, QString::fromLatin1(c.painted))
            << c.regions << " regions, layer " << c.layer;
    }
}

TEST(TMakeModule, EdgePixelsTakeTheBandScannedBefore)
{
    // A row of the mask: 150 (never painted), then 250 (band 0), 240 (band 1), 250 again. A
    // pixel whose left or right neighbour differs is an edge: it is painted even at 150 and
    // belongs to the band of the pixel scanned before it.
    QImage mask(40, 40, QImage::Format_RGB888);
    {
        QPainter p(&mask);
        p.fillRect(0, 0, 10, 40, QColor(0, 150, 0));
        p.fillRect(10, 0, 10, 40, QColor(0, 250, 0));
        p.fillRect(20, 0, 10, 40, QColor(0, 240, 0));
        p.fillRect(30, 0, 10, 40, QColor(0, 250, 0));
    }
    // Columns 5 to 38 (the grid's), painted by layer 1 and by layer 2.
    const QString byLayer[] = {QStringLiteral("....rrrrrrrrrrrr..........rrrrrrrr"),
                               QStringLiteral("................rrrrrrrrrr........")};
    for (int layer = 1; layer <= 2; ++layer) {
        Scene s(filled(40, 40, Qt::white), mask, filled(50, 50, Qt::red));
        for (int n = 1; n <= 2; ++n)
            addGrid(s.model, n).IsUsed = n == layer;
        s.engine.Render();
        for (int y : {2, 20, 38}) {
            QString row;
            for (int x = 5; x <= 38; ++x)
                row += at(s.engine.Output, x, y) == qRgb(255, 0, 0) ? u'r' : u'.';
            EXPECT_EQ(row, byLayer[layer - 1]) << "layer " << layer << ", row " << y;
        }
    }
}

TEST(TMakeModule, UnwarpedRegionPastesTheTextureInPlace)
{
    // Without mapping the texture pixel at the photograph pixel is pasted; a fabric that is not
    // square, with rows not a multiple of four bytes, shows any mix-up of rows and columns.
    Scene s(filled(40, 40, Qt::white), filled(40, 40, QColor(0, 255, 0)), numbered(69, 50));
    s.engine.Scale = 1.0f;
    addGrid(s.model, 1).MustMapping = 0;
    s.engine.Render();
    const auto texture = s.engine.CachedTexture(QStringLiteral("FTextureImg.0"));
    ASSERT_TRUE(texture);
    ASSERT_EQ(texture->Picture.size(), QSize(966, 650));
    for (int y = 5; y <= 38; ++y)
        for (int x = 5; x <= 38; ++x)
            ASSERT_EQ(at(s.engine.Output, x, y), at(texture->Picture, x, y)) << x << "," << y;
}

TEST(TMakeModule, OnlyRegionAndSkippedRegions)
{
    QImage mask(40, 40, QImage::Format_RGB888);
    mask.fill(QColor(0, 250, 0));
    {
        QPainter p(&mask);
        p.fillRect(20, 0, 20, 40, QColor(0, 240, 0));
    }
    const QRgb white = qRgb(255, 255, 255);
    const QRgb blue = qRgb(0, 0, 255);
    QImage previous = filled(40, 40, QColor(128, 128, 128));
    Scene s(filled(40, 40, Qt::white), mask, filled(50, 50, Qt::blue));
    addGrid(s.model, 1);
    addGrid(s.model, 2);
    s.engine.OnlyRegion = 2;
    s.engine.Output = previous;
    std::vector<int> steps;
    s.engine.OnProgress = [&](int step) { steps.push_back(step); };
    s.engine.Render();
    EXPECT_EQ(at(s.engine.Output, 10, 10), qRgb(128, 128, 128));
    EXPECT_EQ(at(s.engine.Output, 30, 10), blue);
    EXPECT_EQ(steps, std::vector<int> {50});

    Scene skipped(filled(40, 40, Qt::white), mask, filled(50, 50, Qt::blue));
    addGrid(skipped.model, 1).IsUsed = false;
    addGrid(skipped.model, 2);
    skipped.engine.Render();
    EXPECT_EQ(at(skipped.engine.Output, 10, 10), white);
    EXPECT_EQ(at(skipped.engine.Output, 30, 10), blue);

    Scene missing(filled(40, 40, Qt::white), mask, filled(50, 50, Qt::blue));
    addGrid(missing.model, 1);
    missing.engine.OnlyRegion = 3;
    EXPECT_THROW(missing.engine.Render(), Exception);
}

TEST(TMakeModule, BadPicturesAreRefused)
{
    Scene s(filled(40, 40, Qt::white), filled(30, 40, Qt::green), filled(50, 50, Qt::blue));
    addGrid(s.model, 1);
    EXPECT_THROW(s.engine.Render(), Exception);
    s.engine.Mask = filled(40, 40, Qt::green);
    s.engine.Fabric = QImage();
    EXPECT_THROW(s.engine.Render(), Exception);
    s.engine.Fabric = filled(50, 50, Qt::blue);
    s.engine.Brightness = 150;
    EXPECT_THROW(s.engine.Render(), Exception);
    EXPECT_EQ(s.model.MapGrid.Width(), 0);
}

TEST(TMakeModule, FlatTrianglesAndHugeNumbersRenderTheRest)
{
    // A cell with all four corners on one row and a point far away: both render without harm.
    Scene s(filled(40, 40, Qt::white), filled(40, 40, QColor(0, 255, 0)), filled(50, 50, Qt::blue));
    TShowPanel &r = addGrid(s.model, 1, 3, 3, 15, {0, 0});
    r.Points[0] = {0, 15, 0};
    r.Points[1] = {15, 15, 0};
    r.Points[8] = {2000000000, -2000000000, 3};
    s.engine.Render();
    EXPECT_EQ(at(s.engine.Output, 10, 27), qRgb(0, 0, 255));
}

TEST(TMakeModule, QuickBlendAndSmooth)
{
    QImage mask = filled(10, 10, QColor(0, 154, 0));
    {
        QPainter p(&mask);
        p.fillRect(0, 0, 5, 10, QColor(0, 155, 0));
    }
    Scene s(filled(10, 10, Qt::white), mask, filled(10, 10, Qt::black));
    s.model.QuickMode = true;
    s.engine.Brightness = 60;
    s.engine.Render();
    EXPECT_EQ(at(s.engine.Output, 2, 5), qRgb(102, 102, 102));
    EXPECT_EQ(at(s.engine.Output, 7, 5), qRgb(255, 255, 255));
    EXPECT_EQ(at(s.engine.Output, 2, 1), qRgb(255, 255, 255));
    EXPECT_EQ(at(s.engine.Output, 2, 8), qRgb(102, 102, 102));
    EXPECT_EQ(at(s.engine.Output, 2, 9), qRgb(255, 255, 255));

    QImage dot = filled(5, 5, Qt::black);
    dot.setPixel(2, 2, qRgb(240, 120, 60));
    TMakeModule::Smooth(dot);
    EXPECT_EQ(at(dot, 2, 2), qRgb(80, 40, 20));
    EXPECT_EQ(at(dot, 1, 2), qRgb(40, 20, 10));
    EXPECT_EQ(at(dot, 1, 1), qRgb(0, 0, 0));
}

TEST(TMakeModule, RotationTurnsAboutTheTopLeftCorner)
{
    // A quarter turn: inside the first copy the pixel (x, y) comes from (cx - 2 - y, x - 1 + cy).
    const QImage source = numbered(40, 30);
    QImage turned = source;
    TMakeModule::RotateTexture(turned, 90);
    ASSERT_EQ(turned.size(), source.size());
    for (int y = 0; y <= 17; ++y)
        for (int x = 0; x <= 14; ++x)
            ASSERT_EQ(at(turned, x, y), at(source, 20 - 2 - y, x - 1 + 15)) << x << "," << y;
    // No part of the picture is left unturned.
    EXPECT_NE(at(turned, 39, 29), at(source, 39, 29));
}
