#include "core/app/app.h"
#include "core/app/database.h"
#include "core/app/exception.h"
#include "core/app/globals.h"
#include "core/app/localtext.h"
#include "core/app/writelogs.h"
#include "core/demo/demoworkspace.h"
#include "core/fabric/scchangefabricshow.h"
#include "core/fabric/yarnimagesource.h"
#include "core/weave/weavedata.h"
#include "core/weave/weaveoperator.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QSqlQuery>

#include <numeric>

#include <functional>

using namespace qarna;
using namespace qarna::test;

namespace {

constexpr int kRed = 255;
constexpr int kBlue = 16711680;
constexpr int kGreen = 65280;

// A weave from rows of 0/1 characters, the first string being the top row.
TWeaveData weave(const QStringList &rowsTopDown)
{
    TWeaveData w;
    w.WeaveY = int(rowsTopDown.size());
    w.WeaveX = int(rowsTopDown.first().size());
    for (int r = 0; r < w.WeaveY; ++r)
        for (int x = 0; x < w.WeaveX; ++x)
            w.SetCell(x, w.WeaveY - 1 - r, rowsTopDown[r][x] == u'1' ? 1 : 0);
    return w;
}

TWeaveData plain()
{
    return weave({QStringLiteral("01"), QStringLiteral("10")});
}

// A view with yarn A red, B blue, C green, densities 100/100.
struct View
{
    explicit View(TWeaveData w, const QString &warp, const QString &weft) : weaveData(std::move(w))
    {
        show.Reporter = [this](const QString &m) { messages << m; };
        show.Tex.WarpOrder = warp;
        show.Tex.WeftOrder = weft;
        show.Tex.DensityX = 100;
        show.Tex.DensityY = 100;
        show.Tex.YarnColors = QStringLiteral("%1p%2p%3").arg(kRed).arg(kBlue).arg(kGreen);
        show.Weave = &weaveData;
        show.InitParameter();
    }
    QColor at(int x, int y) const { return show.RepeatImage.pixelColor(x, y); }
    TWeaveData weaveData;
    TScChangeFabricShow show;
    QStringList messages;
};

const QColor red(255, 0, 0), blue(0, 0, 255), green(0, 255, 0), white(255, 255, 255);

// The cloth one-pixel threads make, read from the weave crossing by crossing: on the face a set
// cell shows the end; on the back the ends run in reverse, the columns are mirrored and a set
// cell shows the pick. The first pick is the bottom row.
QImage expectedCloth(const TWeaveData &w, QList<QColor> ends, const QList<QColor> &picks, bool back)
{
    const int cols = std::lcm(int(ends.size()), w.WeaveX);
    const int rows = std::lcm(int(picks.size()), w.WeaveY);
    if (back)
        std::reverse(ends.begin(), ends.end());
    QImage image(cols, rows, QImage::Format_RGB888);
    for (int j = 0; j < rows; ++j)
        for (int k = 0; k < cols; ++k) {
            const int c = back ? w.WeaveX - 1 - k % w.WeaveX : k % w.WeaveX;
            const bool set = w.Cell(c, j % w.WeaveY) != 0;
            image.setPixelColor(k, rows - 1 - j,
                                set != back ? ends[k % ends.size()] : picks[j % picks.size()]);
        }
    return image;
}

// A picture of known colours as text, rows top down: r(ed), b(lue), g(reen), w(hite), ? else.
QString colours(const QImage &image)
{
    QString text;
    for (int y = 0; y < image.height(); ++y) {
        if (y > 0)
            text += u'/';
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            text += c == red ? u'r'
                : c == blue  ? u'b'
                : c == green ? u'g'
                : c == white ? u'w'
                             : u'?';
        }
    }
    return text;
}

// Process-wide settings a test changes, put back when it ends.
struct KeepGlobals
{
    TGlobalSettings saved = Globals();
    ~KeepGlobals() { Globals() = saved; }
};

} // namespace

TEST(FabricShow, PlainWeaveShowsTheEndWhereTheCellIsSet)
{
    View v(plain(), QStringLiteral("1A1B"), QStringLiteral("2C"));
    ASSERT_TRUE(v.show.DrawFabric());
    ASSERT_EQ(v.show.RepeatImage.size(), QSize(2, 2));
    EXPECT_EQ(v.show.RepeatImage.format(), QImage::Format_RGB888);
    // Bottom row is the first pick: cell (0,0) set shows end A, (1,0) clear shows the pick.
    EXPECT_EQ(v.at(0, 1), red);
    EXPECT_EQ(v.at(1, 1), green);
    EXPECT_EQ(v.at(0, 0), green);
    EXPECT_EQ(v.at(1, 0), blue);
    EXPECT_EQ(v.show.Tex.WarpCount, 2);
    EXPECT_DOUBLE_EQ(v.show.WidthCm, 0.2);
}

TEST(FabricShow, RepeatIsTheCommonMultipleOnlyForShortArrangements)
{
    const TWeaveData fourEnd = weave({QStringLiteral("1000"), QStringLiteral("0100"),
                                      QStringLiteral("0010"), QStringLiteral("0001")});
    View shortWarp(fourEnd, QStringLiteral("3A"), QStringLiteral("4C"));
    ASSERT_TRUE(shortWarp.show.DrawFabric());
    EXPECT_EQ(shortWarp.show.RepeatImage.width(), 12);

    View longWarp(weave({QStringLiteral("100"), QStringLiteral("010"), QStringLiteral("001")}),
                  QStringLiteral("100A100B"), QStringLiteral("3C"));
    ASSERT_TRUE(longWarp.show.DrawFabric());
    EXPECT_EQ(longWarp.show.RepeatImage.width(), 200);
}

TEST(FabricShow, WeftCoverMixesThePickOverTheEnd)
{
    // A blue pick over a red end: the pick's share is the cover, the end's the rest.
    const std::pair<int, QColor> cases[]
        = {{50, QColor(127, 0, 127)}, {30, QColor(178, 0, 76)}, {100, blue}};
    for (const auto &[cover, mixed] : cases) {
        View v(plain(), QStringLiteral("2A"), QStringLiteral("2B"));
        v.show.WeftCover = cover;
        ASSERT_TRUE(v.show.DrawFabric());
        EXPECT_EQ(v.at(0, 1), red) << cover; // end up
        EXPECT_EQ(v.at(1, 1), mixed) << cover; // pick up
    }
}

TEST(FabricShow, BackSideMirrorsTheEndsAndSwapsWhatShows)
{
    View v(weave({QStringLiteral("00"), QStringLiteral("10")}), QStringLiteral("1A1B"),
           QStringLiteral("2C"));
    v.show.BackSide = true;
    ASSERT_TRUE(v.show.DrawFabric());
    // Ends now B, A. Column 0 reads weave column 1 (never set): the end shows on the back.
    EXPECT_EQ(v.at(0, 1), blue);
    // Column 1 reads weave column 0, set on the first pick: the pick shows on the back.
    EXPECT_EQ(v.at(1, 1), green);
    EXPECT_EQ(v.at(1, 0), red);
}

TEST(FabricShow, FaceAndBackFollowTheWeaveCellByCell)
{
    // Not symmetric under swapping ends and picks, nor under mirroring.
    const TWeaveData w = weave({QStringLiteral("001"), QStringLiteral("110")});
    for (bool back : {false, true}) {
        View v(w, QStringLiteral("1A2B"), QStringLiteral("1C"));
        v.show.BackSide = back;
        ASSERT_TRUE(v.show.DrawFabric());
        EXPECT_EQ(colours(v.show.RepeatImage),
                  colours(expectedCloth(w, {red, blue, blue}, {green}, back)))
            << "back " << back;
    }
}

TEST(FabricShow, YarnOIsTheLastYarn)
{
    View v(plain(), QStringLiteral("1A1o"), QStringLiteral("2O"));
    EXPECT_EQ(v.show.WarpYarn, std::vector<quint8>({0, 14}));
    EXPECT_EQ(v.show.WeftYarn, std::vector<quint8>({14, 14}));
    EXPECT_TRUE(v.show.WarpInUse[14]);
    EXPECT_TRUE(v.show.WeftInUse[14]);
    EXPECT_TRUE(v.show.IsYarnInUse(14));
    ASSERT_TRUE(v.show.DrawFabric());
    EXPECT_EQ(v.at(1, 0), white); // end O up: the default colour of O
}

TEST(FabricShow, TwoLayersDrawTheirLayerWeaveOrSayWhyNot)
{
    QStringList rows;
    for (int r = 0; r < 6; ++r)
        rows << QStringLiteral("100000").mid(0, 6 - r).rightJustified(6, u'0').left(6);
    View v(weave(rows), QStringLiteral("1A"), QStringLiteral("1C"));
    v.show.Tex.LayerKind = 1;
    v.show.Tex.FaceWarpOrder = QStringLiteral("1A");
    v.show.Tex.FaceWeftOrder = QStringLiteral("1C");
    ASSERT_TRUE(v.show.DrawFabric());
    EXPECT_EQ(v.show.RepeatImage.size(), QSize(3, 3));
    EXPECT_TRUE(v.messages.isEmpty());
    EXPECT_EQ(v.show.Weave, &v.weaveData);

    v.show.Tex.FaceRatio = 2;
    v.show.Tex.BackRatio = 3;
    ASSERT_TRUE(v.show.DrawFabric());
    EXPECT_EQ(v.messages, QStringList {QStringLiteral("组织大小应为排列比之和的倍数！")});
    EXPECT_EQ(v.show.RepeatImage.size(), QSize(6, 6));
}

TEST(FabricShow, BackLayerIsDrawnFromItsOwnSide)
{
    // Face ends and picks alternate with back ones; the back layer seen from its own side is
    // its weave drawn as a face, its arrangement neither reversed nor mirrored.
    TWeaveData combined;
    combined.WeaveX = 8;
    combined.WeaveY = 8;
    for (int x = 0; x < 8; ++x)
        for (int y = 0; y < 8; ++y)
            combined.SetCell(x, y, quint8((x * 3 + y * y + x * y) % 5 < 2));
    TWeaveOperator splitter;
    splitter.Target = &combined;
    const std::unique_ptr<TWeaveData> backLayer = splitter.ExtractLayer(1, 1, true);
    ASSERT_TRUE(backLayer);

    View v(combined, QStringLiteral("1A"), QStringLiteral("1C"));
    v.show.Tex.LayerKind = 1;
    v.show.Tex.FaceWarpOrder = QStringLiteral("4C");
    v.show.Tex.FaceWeftOrder = QStringLiteral("4C");
    v.show.Tex.BackWarpOrder = QStringLiteral("1A1B2A");
    v.show.Tex.BackWeftOrder = QStringLiteral("1C");
    v.show.BackSide = true;
    ASSERT_TRUE(v.show.DrawFabric());
    EXPECT_EQ(colours(v.show.RepeatImage),
              colours(expectedCloth(*backLayer, {red, blue, red, red}, {green}, false)));
    // The flag has done its work: the layer was chosen, the drawing is a face.
    EXPECT_FALSE(v.show.BackSide);
}

TEST(FabricShow, TilingFillsTheWholePictureWithCloth)
{
    TScChangeFabricShow show;
    QImage repeat(300, 200, QImage::Format_RGB888);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 300; ++x)
            repeat.setPixelColor(x, y, QColor(x % 256, y, 7));
    struct Case
    {
        QSize requested;
        bool single;
        QSize size;
    } cases[] = {{{1000, 700}, false, {1200, 800}},
                 {{1000, 700}, true, {300, 200}},
                 {{1900, 700}, false, {2000, 800}}}; // capped: the last repeat is cut
    for (const Case &c : cases) {
        show.SingleRepeat = c.single;
        QImage target;
        show.CopyRect(target, repeat, true, c.requested);
        ASSERT_EQ(target.size(), c.size);
        for (int x : {0, 299, 300, 1199, target.width() - 1})
            for (int y : {0, 199, 200, target.height() - 1})
                if (x < target.width() && y < target.height()) {
                    EXPECT_EQ(target.pixelColor(x, y), repeat.pixelColor(x % 300, y % 200))
                        << x << "," << y;
                }
    }

    // A repeat wider than the budget still shows its top-left part, not nothing.
    QImage wide(2500, 10, QImage::Format_RGB888);
    wide.fill(QColor(9, 9, 9));
    QImage target;
    show.SingleRepeat = false;
    show.CopyRect(target, wide, true, {800, 600});
    EXPECT_EQ(target.size(), QSize(2000, 610));
    EXPECT_EQ(target.pixelColor(1999, 609), QColor(9, 9, 9));
}

TEST(FabricShow, TrueSizeFollowsTheCalibratedScreen)
{
    KeepGlobals keep;
    Globals().PixelsPerInchX = 96;
    Globals().PixelsPerInchY = 96;
    // Two layers show both layers side by side: twice the size.
    for (const auto &[layers, size] :
         {std::pair {0, 377}, std::pair {1, 754}, std::pair {2, 754}}) {
        View v(plain(), QStringLiteral("270A"), QStringLiteral("270C"));
        v.show.Tex.DensityX = 270;
        v.show.Tex.DensityY = 270;
        v.show.Tex.LayerKind = layers;
        EXPECT_EQ(v.show.ComputeTrueSize(), QSize(size, size)) << "layer kind " << layers;
    }
    View v(plain(), QStringLiteral("270A"), QStringLiteral("270C"));
    v.show.Tex.DensityX = 0;
    EXPECT_EQ(v.show.ComputeTrueSize().width(), 270);
}

TEST(FabricShow, TrueSizeImageOfARepeatThatIsNotSquare)
{
    KeepGlobals keep;
    Globals().PixelsPerInchX = 254; // 1000 pixels per 10 cm
    Globals().PixelsPerInchY = 508; // 2000
    Globals().RowSpace = 0;
    // 4 ends at 100 per 10 cm are 40 pixels wide, 2 picks at 200 per 10 cm 20 pixels high.
    View v(plain(), QStringLiteral("4A"), QStringLiteral("2C"));
    v.show.Tex.DensityX = 100;
    v.show.Tex.DensityY = 200;
    EXPECT_EQ(v.show.ComputeTrueSize(), QSize(40, 20));
    QImage target;
    EXPECT_FALSE(v.show.GetTrueSizeFabricImg(target, {8, 4}, 0));
    // Three by three repeats of 4 x 2 pixels, each scaled to 40 x 20.
    EXPECT_EQ(target.size(), QSize(120, 60));
}

TEST(FabricShow, FaceAndBackCompositeHasTheFaceTopLeftForEitherSide)
{
    // Face layer all warp up (red), back layer all weft (green) seen from its side.
    const TWeaveData combined = weave({QStringLiteral("11"), QStringLiteral("11")});
    for (bool back : {false, true}) {
        View v(combined, QStringLiteral("1A"), QStringLiteral("1C"));
        v.show.Tex.LayerKind = 2;
        v.show.Tex.FaceWarpOrder = QStringLiteral("4A");
        v.show.Tex.FaceWeftOrder = QStringLiteral("4C");
        v.show.Tex.BackWarpOrder = QStringLiteral("4B");
        v.show.Tex.BackWeftOrder = QStringLiteral("4C");
        QImage target;
        v.show.GetFabricImg(target, {4, 4}, back ? 1 : 0);
        ASSERT_EQ(v.show.RepeatImage.size(), QSize(4, 4));
        const QColor topLeft = v.at(0, 0);
        EXPECT_EQ(v.at(3, 3), topLeft) << back;
        EXPECT_EQ(v.at(3, 0), v.at(0, 3)) << back;
        EXPECT_NE(v.at(3, 0), topLeft) << back;
        EXPECT_EQ(topLeft, red) << "face top-left, asked for back: " << back;
        EXPECT_EQ(v.show.BackSide, back);
    }
}

TEST(FabricShow, WideYarnsDrawTheirWholeWidth)
{
    View v(plain(), QStringLiteral("1A1B"), QStringLiteral("1C1A"));
    v.show.Tex.YarnWidths = QStringLiteral("20p20p20");
    for (int side : {0, 1}) {
        QImage target;
        v.show.SingleRepeat = true;
        ASSERT_TRUE(v.show.GetFabricImg(target, {40, 40}, side));
        ASSERT_EQ(target.size(), QSize(40, 40));
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 40; ++x)
                ASSERT_NE(target.pixelColor(x, y), white) << side << " " << x << "," << y;
        // A whole 20-pixel thread in one colour.
        for (int x = 0; x < 20; ++x)
            EXPECT_EQ(target.pixelColor(x, 10), target.pixelColor(0, 10)) << side;
    }
}

TEST(FabricShow, RowSpaceLeavesWarpRowsBelowEachPick)
{
    View v(plain(), QStringLiteral("2A"), QStringLiteral("2C"));
    v.show.RowSpace = 1;
    ASSERT_TRUE(v.show.DrawFabric());
    ASSERT_EQ(v.show.RepeatImage.size(), QSize(2, 4));
    // Top down: the second pick, a warp row, the first pick, a warp row.
    const QColor rows[4][2] = {{green, red}, {red, red}, {red, green}, {red, red}};
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 2; ++x)
            EXPECT_EQ(v.at(x, y), rows[y][x]) << x << "," << y;
}

TEST(FabricShow, TallPicturesKeepTheWarpBelowTheStrip)
{
    // 150 picks of 3 pixels and 2 rows of warp after each: 750 rows, more than a strip holds.
    View v(plain(), QStringLiteral("1A"), QStringLiteral("150C"));
    v.show.Tex.YarnWidths = QStringLiteral("1p1p3");
    v.show.RowSpace = 2;
    v.show.InitParameter();
    ASSERT_TRUE(v.show.DrawFabric());
    const int height = v.show.RepeatImage.height();
    ASSERT_EQ(height, 750);
    const TWeaveData w = plain();
    for (int y = 0; y < height; ++y) {
        const int pick = (height - 1 - y) / 5;
        const bool pickRow = (height - 1 - y) % 5 >= 2;
        for (int x = 0; x < 2; ++x) {
            const bool endUp = w.Cell(x, pick % 2) != 0;
            ASSERT_EQ(v.at(x, y), pickRow && !endUp ? green : red) << x << "," << y;
        }
    }
}

TEST(FabricShow, BadArrangementsAndDensitiesFailCleanly)
{
    TempWorkspace ws;
    TApp app(ws.path());
    View v(plain(), QStringLiteral("  "), QStringLiteral("2C"));
    EXPECT_FALSE(v.show.DrawFabric());

    v.show.Tex.WarpOrder = QStringLiteral("AB"); // letters without counts: no thread
    EXPECT_THROW(v.show.DrawFabric(), std::exception);

    v.show.Tex.WarpOrder = QStringLiteral("4097A");
    EXPECT_FALSE(v.show.DrawFabric());
    ASSERT_FALSE(v.messages.isEmpty());
    EXPECT_TRUE(v.messages.last().contains(QStringLiteral("4096")));

    v.show.Tex.WarpOrder = QStringLiteral("2A");
    v.show.Tex.DensityY = 0;
    EXPECT_THROW(v.show.DrawFabric(), std::exception);
    const QString log = decodeText(readBytes(TWriteLogs::LogFilePath()));
    EXPECT_TRUE(log.contains(QStringLiteral("TAbsFabricShow TAbsFabricShow.InitYarnOrder")));
    EXPECT_TRUE(log.contains(
        QStringLiteral("TSingleFabricShow TSingleFabricShow.DrawFabric [] Exception:EZeroDivide")));
}

TEST(FabricShow, ArrangementBars)
{
    View v(plain(), QStringLiteral("2A1B"), QStringLiteral("1C"));
    QImage bar;
    EXPECT_FALSE(v.show.DrawYarnOrder(bar, 0));
    EXPECT_EQ(bar.size(), QSize(3, 40));
    EXPECT_EQ(bar.pixelColor(2, 39), blue);
    EXPECT_TRUE(v.show.DrawYarnOrder(bar, 2));
    EXPECT_EQ(bar.size(), QSize(40, 1));
    EXPECT_EQ(bar.pixelColor(39, 0), green);
}

TEST(FabricShow, ReedSpacingWidensEndsOfSmallDents)
{
    TempWorkspace ws;
    initWorkspace(ws.path());
    TApp app(ws.path());
    app.DataModuleCreate();
    ASSERT_TRUE(app.IsConnected());
    // Dents of 2, 2, 3, 3 ends: the reed plan puts alternate dents on its two rows.
    TWeaveData reed;
    reed.WeaveX = 10;
    reed.WeaveY = 2;
    const int rowOf[] = {0, 0, 1, 1, 0, 0, 0, 1, 1, 1};
    for (int x = 0; x < 10; ++x)
        reed.SetCell(x, rowOf[x], 1);
    ASSERT_EQ(reed.DentSizeText(), QStringLiteral("2222333333"));
    execBound(
        app.Cmd,
        QStringLiteral("insert into Weaves(id, WeaveX, WeaveY, ChuanKouString) values(?,?,?,?)"),
        {901, 10, 2, reed.ToText()});

    View v(plain(), QStringLiteral("10A"), QStringLiteral("2C"));
    v.show.Query = &app.Q;
    v.show.Tex.WeaveId = 901;
    v.show.ApplyReed = true;
    v.show.PrepareThreads();
    EXPECT_EQ(v.show.WarpWidth, std::vector<quint8>({3, 3, 3, 3, 2, 2, 2, 2, 2, 2}));
    // Ends past the dent text repeat the widths from the first end on.
    v.show.Tex.WarpOrder = QStringLiteral("15A");
    v.show.PrepareThreads();
    EXPECT_EQ(v.show.WarpWidth, std::vector<quint8>({3, 3, 3, 3, 2, 2, 2, 2, 2, 2, 3, 3, 3, 3, 2}));
    v.show.ApplyReed = false;
    v.show.PrepareThreads();
    EXPECT_EQ(v.show.WarpWidth, std::vector<quint8>(15, 1));
}

namespace {

// Fancy yarn pictures of a given thickness, in one colour.
class FakeYarnImages : public TYarnImageSource
{
public:
    std::optional<TFancyYarnImages> LoadYarnImages(QSqlQuery &, int) override
    {
        TFancyYarnImages images;
        images.Thickness = 4;
        images.Warp = QImage(4, 512, QImage::Format_RGB888);
        images.Warp.fill(Qt::magenta);
        images.Weft = QImage(512, 4, QImage::Format_RGB888);
        images.Weft.fill(Qt::magenta);
        return images;
    }
    std::optional<TFancyYarnImages> MakeYarnImages(const TYarnData &, const TWeaveData &) override
    {
        return std::nullopt;
    }
};

} // namespace

TEST(FabricShow, FancyYarnTakesItsThicknessFromItsPicture)
{
    FakeYarnImages pictures;
    View v(plain(), QStringLiteral("1A1B"), QStringLiteral("2C"));
    v.show.YarnImages = &pictures;
    v.show.TexYarns.SetYarn(1, 77);
    QSqlQuery unused;
    v.show.LoadYarns(unused);
    EXPECT_EQ(v.show.YarnWidth[1], 4);
    EXPECT_TRUE(v.show.Tex.YarnWidths.startsWith(QStringLiteral("1p4p")))
        << v.show.Tex.YarnWidths.toStdString();
    v.show.InitParameter();
    ASSERT_TRUE(v.show.DrawFabric());
    ASSERT_EQ(v.show.RepeatImage.size(), QSize(5, 2));
    // The second pick (top row) has end B up: its four pixels are the fancy yarn.
    for (int x = 1; x < 5; ++x)
        EXPECT_EQ(v.at(x, 0), QColor(Qt::magenta)) << x;
}

TEST(FabricShow, CompositeOfUnequalLayersUsesTheirCommonRepeat)
{
    // Face: a check of red and blue ends over green picks, warp up everywhere; back: all green.
    const TWeaveData combined = weave({QStringLiteral("11"), QStringLiteral("11")});
    for (bool back : {false, true}) {
        SCOPED_TRACE(back ? "asked for the back" : "asked for the face");
        View v(combined, QStringLiteral("1A"), QStringLiteral("1C"));
        v.show.Tex.LayerKind = 2;
        v.show.Tex.FaceWarpOrder = QStringLiteral("8A8B");
        v.show.Tex.FaceWeftOrder = QStringLiteral("16C");
        v.show.Tex.BackWarpOrder = QStringLiteral("1C");
        v.show.Tex.BackWeftOrder = QStringLiteral("1C");
        QImage target;
        ASSERT_TRUE(v.show.GetFabricImg(target, {16, 16}, back ? 1 : 0));
        ASSERT_EQ(v.show.RepeatImage.size(), QSize(16, 16));
        EXPECT_EQ(v.at(3, 3), red) << "face top-left";
        EXPECT_EQ(v.at(12, 12), blue) << "face bottom-right, the second half of its check";
        EXPECT_EQ(v.at(12, 3), green) << "back top-right";
        EXPECT_EQ(v.at(3, 12), green) << "back bottom-left";
    }
}

TEST(FabricShow, ReedWideningStopsAtTheWidestThread)
{
    // Two one-end dents then two nine-end dents: each one-end dent is widened nine times.
    TWeaveData reed;
    reed.WeaveX = 20;
    reed.WeaveY = 2;
    for (int x = 0; x < 20; ++x)
        reed.SetCell(x, x < 2 ? x % 2 : (x < 11 ? 0 : 1), 1);
    ASSERT_EQ(reed.DentSizeText(), QStringLiteral("11") + QString(18, u'9'));
    View v(plain(), QStringLiteral("2A18B"), QStringLiteral("2C"));
    v.show.Tex.YarnWidths = QStringLiteral("30p2p1");
    v.show.Reed = &reed;
    v.show.ApplyReed = true;
    v.show.InitParameter();
    EXPECT_EQ(v.show.WarpWidth[0], 255) << "30 x 9 is wider than a thread can be drawn";
    EXPECT_EQ(v.show.WarpWidth[2], 2);
}

TEST(FabricShow, UnusableDensitiesRatiosAndPictureSizesSayWhatIsWrong)
{
    TempWorkspace ws;
    TApp app(ws.path());
    Globals().PixelsPerInchX = 96;
    Globals().PixelsPerInchY = 96;
    Globals().RowSpace = 1;
    struct Case
    {
        std::function<void(TScChangeFabricShow &)> change;
        std::function<void(TScChangeFabricShow &)> draw;
        QStringList said;
    };
    const auto drawRepeat = [](TScChangeFabricShow &s) { s.DrawFabric(); };
    const Case cases[] = {
        {[](TScChangeFabricShow &s) { s.Tex.DensityX = 0; },
         drawRepeat,
         {QStringLiteral("经纬密度不能为 0")}},
        {[](TScChangeFabricShow &s) {
             s.Tex.LayerKind = 1;
             s.Tex.FaceRatio = 0;
         },
         drawRepeat,
         {QStringLiteral("FaceRatio"), QStringLiteral("表层")}},
        {[](TScChangeFabricShow &s) {
             s.Tex.LayerKind = 2;
             s.Tex.BackRatio = 0;
         },
         drawRepeat,
         {QStringLiteral("BackRatio"), QStringLiteral("里层")}},
        // Densities of 5 per 10 cm at true size would ask for about 15 GB of picture: the size
        // asked and the bound are named before anything is allocated.
        {[](TScChangeFabricShow &s) {
             s.Tex.DensityX = 5;
             s.Tex.DensityY = 5;
         },
         [](TScChangeFabricShow &s) {
             QImage picture;
             s.GetTrueSizeFabricImg(picture, {1024, 768}, 0);
         },
         {QStringLiteral("图片太大"), QStringLiteral("90708×30236"), QStringLiteral("30000")}},
    };
    for (const Case &c : cases) {
        View v(weave({QStringLiteral("0110"), QStringLiteral("1001"), QStringLiteral("0110"),
                      QStringLiteral("1001")}),
               QStringLiteral("200A"), QStringLiteral("200C"));
        v.show.Tex.FaceWarpOrder = v.show.Tex.WarpOrder;
        v.show.Tex.FaceWeftOrder = v.show.Tex.WeftOrder;
        v.show.Tex.BackWarpOrder = v.show.Tex.WarpOrder;
        v.show.Tex.BackWeftOrder = v.show.Tex.WeftOrder;
        c.change(v.show);
        QString said;
        try {
            c.draw(v.show);
        } catch (const std::exception &e) {
            said = exceptionMessage(e);
        }
        for (const QString &part : c.said)
            EXPECT_TRUE(said.contains(part))
                << said.toStdString() << " lacks " << part.toStdString();
    }
}
