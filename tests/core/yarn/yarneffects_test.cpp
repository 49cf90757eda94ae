/*
 * Tests the yarn effect generators. Slub yarn is drawn as thick sections at seeded random spacings
 * along a thin yarn. Space-dyed yarn is coloured by a repeating list of colour:length sections.
 * Each generator writes into a TWeaveData image whose columns run along the yarn and whose rows
 * give its thickness. Bad options or sections are refused with a reported message while the image
 * keeps its old cells, and the dye-list parser throws an Exception for bad text.
 */
#include "core/app/exception.h"
#include "core/weave/weavedata.h"
#include "core/yarn/yarneffects.h"
#include "core/yarn/yarnimage.h"

#include <gtest/gtest.h>

#include <set>

using namespace qarna;

namespace {

int thickness(const TWeaveData &image, int column)
{
    // Counts the nonzero cells of one column over every allocated row, which is the yarn's drawn
    // thickness there.
    int rows = 0;
    for (int r = 0; r < image.AllocY(); ++r)
        rows += image.Cell(column, r) != 0;
    return rows;
}

} // namespace

TEST(YarnEffects, SlubsAreThickAtTheDrawnSpacingAndThinBetween)
{
    TWeaveData image;
    TSlubOptions o;
    o.DownRow = 1;
    o.BodyWidth = 9;
    o.YarnWidth = 3;
    o.ColorIndex = 1;
    o.SlubColorIndex = 2;
    o.SlubLength = 20;
    o.SpacingMin = 30;
    o.SpacingMax = 60;
    o.Seed = 7;
    // Returns the start column of each slub.
    const std::vector<int> starts = SynthesizeSlub(image, o);
    ASSERT_GE(starts.size(), 5u);
    // The first gap is measured from column 0, and each later gap from the previous slub's end,
    // start + SlubLength.
    int previousEnd = 0;
    for (int start : starts) {
        const int gap = start - previousEnd;
        EXPECT_GE(gap, o.SpacingMin);
        EXPECT_LE(gap, o.SpacingMax);
        previousEnd = start + o.SlubLength;
    }
    // The last slub ends within the image's columns.
    EXPECT_LE(previousEnd, TYarnImage::kColumns);
    // Spacings are drawn at random, not all alike.
    std::set<int> gaps;
    for (size_t i = 1; i < starts.size(); ++i)
        gaps.insert(starts[i] - starts[i - 1]);
    EXPECT_GT(gaps.size(), 1u);

    // Marks the columns that any slub covers, so every column's thickness can be checked: 9 rows
    // inside a slub, 3 outside.
    std::vector<bool> inSlub(TYarnImage::kColumns, false);
    for (int start : starts)
        for (int c = start; c < start + o.SlubLength; ++c)
            inSlub[c] = true;
    for (int c = 0; c < TYarnImage::kColumns; ++c) {
        ASSERT_EQ(thickness(image, c), inSlub[c] ? o.BodyWidth : o.YarnWidth) << "column " << c;
        if (inSlub[c]) {
            // A slub fills rows DownRow..DownRow + BodyWidth - 1, here 1..9, in SlubColorIndex 2,
            // with nothing just below or above.
            EXPECT_EQ(image.Cell(c, o.DownRow), 2);
            EXPECT_EQ(image.Cell(c, o.DownRow + o.BodyWidth - 1), 2);
            EXPECT_EQ(image.Cell(c, o.DownRow - 1), 0);
            EXPECT_EQ(image.Cell(c, o.DownRow + o.BodyWidth), 0);
        } else {
            // The thin yarn is centred in the body: rows 4..6 of 1..9.
            EXPECT_EQ(image.Cell(c, 4), 1);
            EXPECT_EQ(image.Cell(c, 6), 1);
            EXPECT_EQ(image.Cell(c, 3), 0);
            EXPECT_EQ(image.Cell(c, 7), 0);
        }
    }

    // The same seed gives the same yarn, another seed another one.
    TWeaveData again;
    // The same seed on a fresh image gives the same starts and the same cells.
    EXPECT_EQ(SynthesizeSlub(again, o), starts);
    EXPECT_EQ(again.ToText(), image.ToText());
    o.Seed = 8;
    EXPECT_NE(SynthesizeSlub(again, o), starts);
}

TEST(YarnEffects, FixedSpacingPlacesSlubsEvenly)
{
    TWeaveData image;
    TSlubOptions o;
    o.SlubLength = 10;
    // A fixed spacing makes the period 22 + 10 = 32. Starts run 22, 54, ... up to 502, whose slub
    // ends at 512, so (512 - 22) / 32 + 1 = 16 slubs.
    o.SpacingMin = o.SpacingMax = 22;
    const std::vector<int> starts = SynthesizeSlub(image, o);
    ASSERT_EQ(starts.size(), size_t((512 - 22) / 32 + 1));
    for (size_t i = 0; i < starts.size(); ++i)
        EXPECT_EQ(starts[i], 22 + int(i) * 32);
}

TEST(YarnEffects, BadSlubOptionsChangeNothing)
{
    struct Case
    {
        const char *what;
        void (*change)(TSlubOptions &);
    };
    // Each case breaks one option of the defaults; a slub colour of 0 is refused too.
    const Case cases[] = {
        {"thin as thick", [](TSlubOptions &o) { o.YarnWidth = o.BodyWidth; }},
        {"no thin yarn", [](TSlubOptions &o) { o.YarnWidth = 0; }},
        {"body too wide", [](TSlubOptions &o) { o.BodyWidth = 16; }},
        {"fringe too wide", [](TSlubOptions &o) { o.DownRow = 11; }},
        {"no length", [](TSlubOptions &o) { o.SlubLength = 0; }},
        {"spacing range reversed", [](TSlubOptions &o) { o.SpacingMin = 50, o.SpacingMax = 40; }},
        {"no spacing", [](TSlubOptions &o) { o.SpacingMin = 0; }},
        {"colour 0", [](TSlubOptions &o) { o.SlubColorIndex = 0; }},
    };
    for (const Case &c : cases) {
        TWeaveData image;
        // A marker cell that every refused call must leave in place.
        image.SetCell(3, 3, 9);
        TSlubOptions o;
        c.change(o);
        QString message;
        // The reporter receives the refusal message, and the returned list is empty.
        EXPECT_TRUE(SynthesizeSlub(image, o, [&](const QString &m) { message = m; }).empty())
            << c.what;
        EXPECT_FALSE(message.isEmpty()) << c.what;
        EXPECT_EQ(image.Cell(3, 3), 9) << c.what;
    }
}

TEST(YarnEffects, SpaceDyedColoursFollowTheListAlongTheYarn)
{
    TWeaveData image;
    // Items may be split by an ASCII comma or a full-width comma, with spaces around them.
    const std::vector<TDyeSection> sections = ParseDyeSections(QStringLiteral("1:40, 2:25，3:7"));
    ASSERT_EQ(sections, (std::vector<TDyeSection> {{1, 40}, {2, 25}, {3, 7}}));
    // Draws the dyed yarn in 5 rows starting at row 2, that is rows 2..6.
    ASSERT_TRUE(SynthesizeSpaceDyed(image, 2, 5, sections, TYarnImage::kColours));
    // Read the colour sequence back off the yarn as runs.
    std::vector<TDyeSection> runs;
    // Every column is one colour across rows 2..6, and consecutive equal columns merge into
    // (colour, length) runs.
    for (int c = 0; c < TYarnImage::kColumns; ++c) {
        const int v = image.Cell(c, 4);
        for (int r = 2; r < 7; ++r)
            ASSERT_EQ(image.Cell(c, r), v) << c << "," << r;
        EXPECT_EQ(image.Cell(c, 1), 0);
        EXPECT_EQ(image.Cell(c, 7), 0);
        if (!runs.empty() && runs.back().first == v)
            ++runs.back().second;
        else
            runs.emplace_back(v, 1);
    }
    // Each complete run must equal the list section it came from, cycling every three sections.
    for (size_t i = 0; i + 1 < runs.size(); ++i)
        EXPECT_EQ(runs[i], sections[i % 3]) << "run " << i;
    // 512 = 7 repeats of 72 + 8: the last run starts the list again and is cut short.
    EXPECT_EQ(runs.size(), 22u);
    EXPECT_EQ(runs.back(), TDyeSection(1, 8));
    // Formatting writes the list back with plain commas and no spaces.
    EXPECT_EQ(DyeSectionsText(sections), QStringLiteral("1:40,2:25,3:7"));
}

TEST(YarnEffects, BadDyeSectionsAreRefusedNamingTheItem)
{
    // Empty text, a non-number, colour 0, length 0, colour 256, a wrong separator and a third
    // field all throw, each with the same fixed word in the message.
    for (const char *text : {"", "1:40,x", "0:10", "1:0", "256:3", "1-40", "1:40:2"}) {
        try {
            ParseDyeSections(QString::fromUtf8(text));
            ADD_FAILURE() << text;
        } catch (const Exception &e) {
            EXPECT_TRUE(e.message().contains(QStringLiteral("段染"))) << text;
        }
    }
    TWeaveData image;
    image.SetCell(0, 0, 5);
    QStringList messages;
    const TReporter reporter = [&messages](const QString &m) { messages << m; };
    // Each refused call returns false and reports. The cases are a row count of 0, an empty list,
    // a zero length, colour 15 with a palette of 15, and colour 3 with a palette of 3.
    EXPECT_FALSE(SynthesizeSpaceDyed(image, 0, 0, {{1, 3}}, 15, reporter));
    EXPECT_FALSE(SynthesizeSpaceDyed(image, 0, 4, {}, 15, reporter));
    EXPECT_FALSE(SynthesizeSpaceDyed(image, 0, 4, {{1, 0}}, 15, reporter));
    // Colour numbers name the yarn's palette: beyond it a section would be drawn black.
    EXPECT_FALSE(SynthesizeSpaceDyed(image, 0, 4, {{1, 10}, {15, 10}}, 15, reporter));
    // The message quotes the section as written and the allowed colour range, which ends at the
    // palette size minus one.
    EXPECT_EQ(messages.last(),
              QStringLiteral("段染纱合成失败:色段 \"15:10\" 有误,颜色号应在 1 到 14 "
                             "之间,长度至少 1"));
    EXPECT_FALSE(SynthesizeSpaceDyed(image, 0, 4, {{3, 10}}, 3, reporter));
    // The refusals left the marker cell at 5; the accepted call below draws from row 0 and
    // overwrites it with colour 14.
    EXPECT_EQ(image.Cell(0, 0), 5);
    EXPECT_TRUE(SynthesizeSpaceDyed(image, 0, 4, {{14, 10}}, 15, reporter));
    EXPECT_EQ(image.Cell(0, 0), 14);

    // A yarn's colours: its palette entries, at most the fifteen the designer shows.
    TYarnImage yarn;
    EXPECT_EQ(yarn.ColourCount(), TYarnImage::kColours);
    // Palette entries are separated by 'p', and two entries give a count of 2.
    yarn.Palette.setText(QStringLiteral("0p255p"));
    EXPECT_EQ(yarn.ColourCount(), 2);
}
