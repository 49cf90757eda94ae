/*
 * Tests SynthesizeYarn, which turns a TYarnPosObj cross-section into a yarn picture and palette.
 * It also tests the helpers TwistPeriod, ShadeList, ShadeCount and DarkenColor. Section builds a
 * cross-section ply by ply, and columnCells reads one column's painted run. The cases cover the
 * rows each ply paints and how shading enlarges the palette and renumbers later plies. They also
 * check that a refusal leaves every input unchanged, that the ply in front wins, and that the
 * twist direction shifts the picture.
 */
#include "core/fabric/listtexts.h"
#include "core/weave/weavedata.h"
#include "core/yarn/yarnimage.h"
#include "core/yarn/yarnposobj.h"
#include "core/yarn/yarnsynthesis.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace qarna;

namespace {

QStringList numbers(std::initializer_list<int> values)
{
    QStringList list;
    for (int v : values)
        list << QString::number(v);
    return list;
}

// A cross-section of a yarn of the given body width with plies added at client points.
struct Section
{
    // The body width is set first, so that the ply sizes set by add are measured against it.
    explicit Section(int bodyWidth) { pos.SetYarnWidth(bodyWidth); }
    void add(QPoint at, int diameter, int colorIndex)
    {
        // AddPly takes the current diameter and colour index, so both are set just before it.
        pos.SetPlyDiameter(diameter);
        pos.CurColorIndex = colorIndex;
        pos.AddPly(at);
    }
    TYarnPosObj pos;
};

// The non-zero cells of one column, bottom row first.
QList<int> columnCells(const TWeaveData &image, int x)
{
    QList<int> cells;
    // Zero cells are skipped, so the result is the painted run whatever row it starts on.
    for (int y = 0; y < TWeaveData::kMaxY; ++y)
        if (image.Cell(x, y) != 0)
            cells << image.Cell(x, y);
    return cells;
}

} // namespace

TEST(YarnSynthesis, TwistPeriodFollowsTheScreen)
{
    // Pixels per turn: 96 dpi times 39.37 inches per metre over 200 turns per metre gives 18.9.
    // Halving the twist doubles the period, and 120 dpi gives 23.62.
    EXPECT_NEAR(TwistPeriod(96, 200), 18.9, 0.005);
    EXPECT_NEAR(TwistPeriod(96, 100), 37.8, 0.01);
    EXPECT_NEAR(TwistPeriod(120, 200), 23.62, 0.005);
}

TEST(YarnSynthesis, ShadeListsRunFromTheEdgesToTheBaseColour)
{
    struct Case
    {
        int diameter;
        QStringList expected;
    };
    const Case cases[] = {
        {1, {}},
        {2, {}},
        {3, numbers({6, 5, 6})},
        {4, numbers({6, 5, 5, 6})},
        {9, numbers({9, 8, 7, 6, 5, 6, 7, 8, 9})},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.diameter);
        // The base index sits in the middle and rises by one per step towards each edge. For
        // example, 9 gives 9 down to 5 and back up to 9.
        EXPECT_EQ(ShadeList(5, c.diameter), c.expected);
        // For example, diameter 9 needs 5 entries, 4 needs 2, and 1 needs 1.
        EXPECT_EQ(ShadeCount(c.diameter), c.diameter < 2 ? 1 : (c.diameter + 1) / 2);
    }
}

TEST(YarnSynthesis, EachPlyPaintsItsDiameterInRowsWithShadesTowardsTheEdges)
{
    struct Case
    {
        int diameter;
        bool shading;
        QList<int> column; // bottom row first, for a ply of colour 3 alone in the yarn
    };
    const Case cases[] = {
        {1, true, {3}},       {2, true, {3, 3}},       {3, false, {3, 3, 3}},
        {3, true, {4, 3, 4}}, {4, true, {4, 3, 3, 4}}, {9, true, {7, 6, 5, 4, 3, 4, 5, 6, 7}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "D=" << c.diameter << " shading=" << c.shading);
        Section s(10);
        // A ply at the centre, 40 at width 10, does not move with the twist, so every column must
        // be the same.
        s.add({40, 40}, c.diameter, 3);
        TWeaveData image;
        TColorList palette(TYarnImage::DefaultPaletteText());
        TSynthesisOptions options;
        options.BodyWidth = 10;
        options.DownRow = 2;
        options.Shading = c.shading;
        // Diameter 2 shows no shading; from 3 up, the edge rows take the higher indices.
        ASSERT_TRUE(SynthesizeYarn(image, palette, s.pos, options));
        for (int x : {0, 7, 100, 511})
            EXPECT_EQ(columnCells(image, x), c.column) << "column " << x;
    }
}

TEST(YarnSynthesis, ShadingWidensThePaletteAndMovesLaterPlies)
{
    Section s(10);
    s.add({40, 40}, 3, 1);
    s.add({40, 40}, 1, 2);
    s.add({40, 40}, 4, 3);
    TColorList palette(QStringLiteral("0p100p200p300p400p500p600p700"));
    const QString before = palette.text();
    TWeaveData image;
    TSynthesisOptions options;
    options.BodyWidth = 10;
    options.ShadeStep = 30;
    const int c1 = 0x808080, c3 = 0x102040;
    palette.set(1, c1);
    palette.set(3, c3);
    const QString original = palette.text();
    // Shading needs ShadeCount entries per ply: 2 for D 3, 1 for D 1 and 2 for D 4. Later plies
    // are pushed up to make room.
    ASSERT_TRUE(SynthesizeYarn(image, palette, s.pos, options));
    // SavedColors keeps the palette as it was before synthesis.
    EXPECT_EQ(s.pos.SavedColors, original);
    EXPECT_NE(original, before);
    // Ply 1 (D 3) takes entries 1-2, ply 2 (D 1) moves to 3, ply 3 (D 4) to 4 with its shade 5.
    const QStringList expected {
        QStringLiteral("0"),   QString::number(c1),  QString::number(DarkenColor(c1, 30)),
        QStringLiteral("200"), QString::number(c3),  QString::number(DarkenColor(c3, 30)),
        QStringLiteral("400"), QStringLiteral("500")};
    // Old entries 2 (200), 4 (400) and 5 (500) move up behind the inserted shades. The list stays
    // 8 long, so 600 and 700 no longer appear.
    EXPECT_EQ(palette.items(), expected);
    EXPECT_EQ(s.pos.Plies[0].ColorIndex, 1);
    EXPECT_EQ(s.pos.Plies[1].ColorIndex, 3);
    EXPECT_EQ(s.pos.Plies[2].ColorIndex, 4);
    // Each byte loses 30 and stops at 0: 0x10 becomes 0x00, 0x20 becomes 0x02 and 0x40 becomes
    // 0x22.
    EXPECT_EQ(DarkenColor(0x102040, 30), 0x000222);
}

TEST(YarnSynthesis, ShadeRunPastThePaletteIsRefusedBeforeAnythingChanges)
{
    Section s(10);
    s.add({40, 40}, 3, 1);
    s.add({40, 40}, 5, 2); // moved up to 3 by the first ply; needs entries 3 to 5
    // Five entries, indices 0 to 4. Ply 2 would need 3, 4 and 5, and index 5 does not exist.
    TColorList palette(QStringLiteral("0p255p65280p16711680p8421504"));
    const QString paletteBefore = palette.text();
    s.pos.SavedColors = QStringLiteral("earlier");
    TWeaveData image;
    image.SetCell(3, 4, 7);
    image.SetCell(511, 0, 2);
    const TWeaveData imageBefore = image;
    QStringList messages;
    TSynthesisOptions options;
    options.BodyWidth = 10;
    EXPECT_FALSE(
        SynthesizeYarn(image, palette, s.pos, options, [&](const QString &m) { messages << m; }));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains(QStringLiteral("调色板"))) << messages[0].toStdString();
    EXPECT_TRUE(messages[0].contains(QStringLiteral("第 2 股"))) << messages[0].toStdString();
    // The refusal leaves the palette, image, SavedColors and ply indices as they were.
    EXPECT_EQ(palette.text(), paletteBefore);
    EXPECT_EQ(image.Cells, imageBefore.Cells);
    EXPECT_EQ(s.pos.SavedColors, QStringLiteral("earlier"));
    EXPECT_EQ(s.pos.Plies[1].ColorIndex, 2);

    // Without shading the same plies are drawn in their own colours.
    options.Shading = false;
    EXPECT_TRUE(SynthesizeYarn(image, palette, s.pos, options));
    EXPECT_EQ(palette.text(), paletteBefore);
    EXPECT_NE(image.Cells, imageBefore.Cells);
}

TEST(YarnSynthesis, OptionsOutOfRangeAreRefused)
{
    Section s(4);
    s.add({16, 16}, 2, 1);
    TColorList palette(TYarnImage::DefaultPaletteText());
    TWeaveData image;
    image.SetCell(0, 0, 5);
    // The unary + turns each lambda without captures into a function pointer, so the braced list
    // has one element type.
    for (auto change :
         {+[](TSynthesisOptions &o) { o.Twist = 0; }, +[](TSynthesisOptions &o) { o.Twist = 3001; },
          +[](TSynthesisOptions &o) { o.ShadeStep = 0; },
          +[](TSynthesisOptions &o) { o.PixelsPerInch = 0; }}) {
        TSynthesisOptions options;
        change(options);
        QString message;
        EXPECT_FALSE(
            SynthesizeYarn(image, palette, s.pos, options, [&](const QString &m) { message = m; }));
        EXPECT_FALSE(message.isEmpty());
        // Each bad option is refused with a message and the image is left untouched.
        EXPECT_EQ(image.Cell(0, 0), 5);
    }
}

TEST(YarnSynthesis, PlyInFrontOfTheAxisWins)
{
    // Two plies of diameter 2 on the axis, one a half turn ahead of the other: both paint the
    // axis rows, and at every column the one in front (depth below 0) shows.
    const int r = 5 * 4;
    struct Case
    {
        QPoint second;
        float phase; // angle of the second ply
    };
    for (const Case &c : {Case {{r - 2, r}, float(std::numbers::pi)}, Case {{r + 2, r}, 0.0f}}) {
        Section s(5);
        s.add({r + 2, r}, 2, 1);
        s.add(c.second, 2, 2);
        ASSERT_EQ(s.pos.Plies[0].Distance, 1);
        ASSERT_EQ(s.pos.Plies[1].Distance, 1);
        ASSERT_FLOAT_EQ(s.pos.Plies[1].Angle, c.phase);
        TColorList palette(TYarnImage::DefaultPaletteText());
        TWeaveData image;
        TSynthesisOptions options;
        options.BodyWidth = 5;
        options.DownRow = 1;
        ASSERT_TRUE(SynthesizeYarn(image, palette, s.pos, options));
        const double period = TwistPeriod(96, 200);
        int firstShown = 0, secondShown = 0;
        for (int i = 0; i < 512; ++i) {
            const double theta = 2 * std::numbers::pi * i / period;
            // The second ply is in front wherever the cosine of its turned angle is negative.
            const bool secondInFront = std::cos(theta + c.phase) < 0;
            const int expected = secondInFront ? 2 : 1;
            // The test expects rows 3 and 4 to be painted by both plies, with the one in front
            // showing.
            EXPECT_EQ(image.Cell(i, 3), expected) << "column " << i;
            EXPECT_EQ(image.Cell(i, 4), expected) << "column " << i;
            (expected == 1 ? firstShown : secondShown)++;
        }
        // Opposite phase shares the yarn; the same phase shows the second only when in front.
        EXPECT_GT(firstShown, 200);
        EXPECT_GT(secondShown, 200);
    }
}

TEST(YarnSynthesis, ZTwistIsTheSTwistAQuarterTurnLater)
{
    // 101.6 dpi at 200 turns/m is a period of exactly 20 columns, a quarter turn 5 columns.
    TWeaveData images[2];
    for (int z = 0; z < 2; ++z) {
        Section s(5);
        // The ply is 8 pixels off the axis, so its row changes as it turns and the two twists give
        // different pictures.
        s.add({20 + 8, 20}, 1, 1);
        TColorList palette(TYarnImage::DefaultPaletteText());
        TSynthesisOptions options;
        options.STwist = z == 0;
        options.BodyWidth = 5;
        options.DownRow = 2;
        options.PixelsPerInch = 101.6;
        ASSERT_TRUE(SynthesizeYarn(images[z], palette, s.pos, options));
    }
    EXPECT_NE(images[0].Cells, images[1].Cells);
    // Column i of the Z picture matches column i - 5 of the S picture, so the loop starts at 5.
    for (int i = 5; i < 512; ++i)
        EXPECT_EQ(columnCells(images[1], i), columnCells(images[0], i - 5)) << "column " << i;
}
