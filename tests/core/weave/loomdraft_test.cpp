/*
 * Exercises the loom-draft functions on small hand-built grids and on in-memory databases. It
 * covers threading styles, deriving the weave, lifting plan and drafting from one another,
 * automatic and digital drafting entries, reed entries and dent limits, and loading and saving
 * whole drafts through the Weaves table. Three helpers carry the tests: drafting makes an empty
 * grid of ends by shafts, order renders a drafting as 1-based shafts, and insertWeavesRow writes a
 * row with a fixed drafting and reed text. Each database test builds its own MemoryLibrary, so
 * rows never carry over between tests or cases, and many checks assert that refused input leaves
 * the data unchanged.
 */
#include "core/app/database.h"
#include "core/app/exception.h"
#include "core/app/writelogs.h"
#include "core/weave/loomdraft.h"
#include "core/weave/weavedatas.h"
#include "support/testsupport.h"
#include "weavetestsupport.h"

#include <gtest/gtest.h>

using namespace qarna;
using namespace qarna::test;

namespace {

// Sets only the used area of a fresh grid, whose cells start cleared: X counts ends and Y counts
// shafts, which matches the Cell(end, shaft) reads in order.
TWeaveData drafting(int ends, int shafts)
{
    TWeaveData d;
    d.WeaveX = ends;
    d.WeaveY = shafts;
    return d;
}

// 1-based shaft of every end, "-" for an end without a mark, "+" for several.
QString order(const TWeaveData &d)
{
    QString out;
    for (int e = 0; e < d.WeaveX; ++e) {
        int shaft = 0;
        int marks = 0;
        // Every shaft is scanned so that a second mark is still counted; shaft keeps the last
        // marked one but is printed only when marks is exactly 1.
        for (int s = 0; s < d.WeaveY; ++s)
            if (d.Cell(e, s) != 0) {
                shaft = s + 1;
                ++marks;
            }
        out += marks == 0 ? QStringLiteral("-")
            : marks > 1   ? QStringLiteral("+")
                          : QString::number(shaft);
        out += u' ';
    }
    // Drops the space appended after the last end; zero ends give an empty string.
    return out.trimmed();
}

// Read column by column, four picks an end: 1100, 0110, 0011, 1001, each column shifted one pick
// from the last.
const QString kTwill = QStringLiteral("1100011000111001"); // 2/2 twill, 4 x 4

// Fills the seventeen placeholders in the listed column order: cols and rows are the weave size,
// shafts goes to ChuanzongCount and liftCols to WenbanCount. The drafting, reed text, NoKou and
// NoZong are fixed, so only the weave, lift and counts vary between tests.
void insertWeavesRow(QSqlQuery &q, int id, const QString &weave, const QString &lift, int cols = 4,
                     int rows = 4, int shafts = 4, int liftCols = 4)
{
    execBound(q,
              QStringLiteral("insert into Weaves(id, WeaveX, WeaveY, WeaveString, WeaveCaption,"
                             " WeaveKind, ChuanzongCount, WenbanCount, ChuanZongString,"
                             " WenBanString, ChuanKouString, NoKou, NoZong, NoWenBan,"
                             " ScaleSurface, ScaleInside, YuekuId) values(?,?,?,?,?,?,?,?,?,?,?,"
                             "?,?,?,?,?,?)"),
              {id, cols, rows, weave, QStringLiteral("斜纹"), 2, shafts, liftCols,
               QStringLiteral("1000010000100001"), lift, QStringLiteral("10100101"),
               QStringLiteral("2"), QStringLiteral("1,2,3,4"), QString(), 1, 2,
               QStringLiteral("3")});
}

} // namespace

// Each case applies a threading style to a fresh drafting and compares the resulting shaft order.
// Zero shafts, or two shafts for FeiChuan, leave every end unmarked instead of failing.
TEST(LoomDraft, ThreadingStyles)
{
    struct Case
    {
        void (*style)(TWeaveData &);
        int ends;
        int shafts;
        const char *expected;
    };
    // The last case sets 520 ends on a 512-column allocation; the style still has to reach end
    // 511, which lands on 0-based shaft 511 % 4 = 3, without writing past it.
    const Case cases[] = {
        {ShunChuan, 6, 4, "1 2 3 4 1 2"},
        {ShunChuan, 3, 0, "- - -"},
        {FeiChuan, 5, 4, "1 3 2 4 1"},
        {FeiChuan, 10, 6, "1 3 2 4 3 5 4 6 1 3"},
        {FeiChuan, 4, 2, "- - - -"},
        {ShanXingChuan, 8, 2, "1 2 1 2 1 2 1 2"},
        {ShanXingChuan, 8, 4, "1 2 3 4 3 2 1 2"},
        {ShanXingChuan, 3, 1, "1 1 1"},
        {ShunChuan, 520, 4, nullptr}, // ends beyond the allocation are dropped
    };
    for (const Case &c : cases) {
        TWeaveData d = drafting(c.ends, c.shafts);
        c.style(d);
        // A null expected string selects the allocation-edge check instead of the order
        // comparison.
        if (c.expected)
            EXPECT_EQ(order(d), QString::fromLatin1(c.expected)) << c.ends << " " << c.shafts;
        else
            EXPECT_EQ(d.Cells[511][511 % 4], 1);
    }
}

// With a straight draft on 4 shafts, end e sits on shaft e, so the lifting plan MakeWenban derives
// equals the weave column for column.
TEST(LoomDraft, DerivationsReproduceTheWeave)
{
    TWeaveData weave = matrix(4, 4, kTwill);
    TWeaveData draft = drafting(4, 4);
    TWeaveData lift;
    ShunChuan(draft);
    MakeWenban(weave, lift, draft);
    lift.WeaveX = 4;
    EXPECT_EQ(text(lift), kTwill);
    // Starting from all ones makes MakeZuzhi prove it clears cells as well as setting them.
    TWeaveData made = matrix(4, 4, QStringLiteral("1111111111111111"));
    MakeZuzhi(made, lift, draft);
    EXPECT_EQ(text(made), kTwill);

    // A lifting plan with two equal columns marks both shafts for the ends that match them.
    TWeaveData twoSame = matrix(2, 2, QStringLiteral("1010"));
    // Plan columns read 1,0 and 1,0 and 0,1; both weave ends read 1,0, so each end matches shafts
    // 1 and 2 and prints as "+".
    TWeaveData lifting = matrix(3, 2, QStringLiteral("101001"));
    TWeaveData d = drafting(2, 3);
    MakeChuanZong(twoSame, lifting, d);
    EXPECT_EQ(order(d), QStringLiteral("+ +"));
    // A lifting cell of 2 never matches.
    lifting.Cells[0][0] = 2;
    // Shaft 1's column becomes 2,0, which no longer equals 1,0, so end 0 keeps only shaft 2.
    MakeChuanZong(twoSame, lifting, d);
    EXPECT_EQ(d.Cell(0, 0), 0);
    EXPECT_EQ(d.Cell(0, 1), 1);

    // Columns (1,1) and (1,0) differ only on the last pick: each end matches its own column.
    const TWeaveData lastPick = matrix(2, 2, QStringLiteral("1110"));
    TWeaveData byLastPick = drafting(2, 2);
    // The weave serves as its own plan; end 0 (1,1) and end 1 (1,0) would match the same shaft if
    // the last pick were left out of the comparison.
    MakeChuanZong(lastPick, lastPick, byLastPick);
    EXPECT_EQ(order(byLastPick), QStringLiteral("1 2"));
}

// End 0 is drafted on both shafts and end 1 on none.
TEST(LoomDraft, MakeZuzhiTakesHighestShaftAndMakeWenbanTheFirstEnd)
{
    TWeaveData draft = drafting(2, 2);
    draft.Cells[0][0] = 1;
    draft.Cells[0][1] = 1;
    TWeaveData lift = matrix(2, 2, QStringLiteral("1001"));
    TWeaveData weave = matrix(2, 2, QStringLiteral("0000"));
    // Shaft 1's column is 1,0 and shaft 2's is 0,1; end 0 takes 0,1, so the higher shaft wins, and
    // undrafted end 1 stays 0,0, giving "0100".
    MakeZuzhi(weave, lift, draft);
    EXPECT_EQ(text(weave), QStringLiteral("0100"));

    TWeaveData w = matrix(2, 2, QStringLiteral("1001"));
    TWeaveData d = drafting(2, 1);
    d.Cells[0][0] = 1;
    d.Cells[1][0] = 1;
    TWeaveData l;
    // Both ends sit on shaft 1 but their columns differ (1,0 against 0,1); the plan takes end 0's
    // column.
    MakeWenban(w, l, d);
    EXPECT_EQ(l.Cell(0, 0), 1);
    EXPECT_EQ(l.Cell(0, 1), 0);
}

// AutoChuanZong returns a comma-terminated 1-based shaft per end, or an empty string when refused.
// Plain ends (1010 or 0101) cycle through the ground shafts: 4 ground shafts give 1,2,3,4 and 2
// give 1,2,1,2. Any other column is a figure and takes the next shaft after the ground, 5 onward
// with 4 ground shafts or 3 with 2, and equal figures share one.
TEST(LoomDraft, AutoChuanZongCases)
{
    struct Case
    {
        int cols;
        int rows;
        const char *weave;
        int ground;
        const char *expected;
    };
    const Case cases[] = {
        {4, 4, "1010010110100101", 4, "1,2,3,4,"},
        {4, 4, "1010010110100101", 2, "1,2,1,2,"},
        {4, 4, "1100011000111001", 4, "5,6,7,8,"},
        {2, 4, "10101010", 4, "1,3,"}, // plain-even, plain-even
        // even, odd, even, even: the skip past shaft 4 wraps to shaft 1
        {4, 4, "1010010110101010", 4, "1,2,3,1,"},
        {3, 4, "101011001010", 4, "1,5,1,"}, // a figure end restarts at shaft 1
        {4, 4, "1100110011001100", 2, "3,3,3,3,"}, // equal figures share a shaft
        {0, 4, "", 4, ""},
        {4, 4, "1010010110100101", 0, ""}, // no ground shaft: refused
    };
    for (const Case &c : cases) {
        // Empty weaves and a ground of 0 both yield an empty order.
        const TWeaveData w = matrix(c.cols, c.rows, QString::fromLatin1(c.weave));
        EXPECT_EQ(AutoChuanZong(w, c.ground), QString::fromLatin1(c.expected)) << c.weave;
    }
    // 130 different figure ends would need shafts beyond 128: refused as a whole.
    TWeaveData many;
    // Each end's column holds the low eight bits of x + 3, so all 130 columns differ and more than
    // 124 are figures; with 4 ground shafts they would pass shaft 128, so the whole order is
    // refused.
    many.WeaveX = 130;
    many.WeaveY = 8;
    for (int x = 0; x < 130; ++x)
        for (int b = 0; b < 8; ++b)
            many.Cells[x][b] = quint8(((x + 3) >> b) & 1);
    EXPECT_EQ(AutoChuanZong(many, 4), QString());
}

// Drafting and lift entries grow the used area to the highest valid shaft; "128" reaches the
// limit, while in "1,129" shaft 129 is skipped, leaving one shaft.
TEST(LoomDraft, ShaftsEndAt128)
{
    // Digital drafting and lifting plan entries.
    for (const auto &[entry, shafts] : {std::pair {"128", 128}, std::pair {"1,129", 1}}) {
        TWeaveData d = drafting(2, 4);
        TWeaveData l;
        // Besides the drafting, NumChuanZong sets the lifting plan's width to the same shaft
        // count.
        NumChuanZong(QString::fromLatin1(entry), d, l);
        EXPECT_EQ(d.WeaveY, shafts) << entry;
        EXPECT_EQ(l.WeaveX, shafts) << entry;
        EXPECT_EQ(d.Cell(0, shafts - 1), 1) << entry;
        TWeaveData lift = drafting(1, 1);
        lift.SetLiftRow(QString::fromLatin1(entry), 0);
        EXPECT_EQ(lift.WeaveX, shafts) << entry;
        EXPECT_EQ(lift.Cell(shafts - 1, 0), 1) << entry;
    }

    // Automatic drafting: figure ends take shafts 5, 6, ... after 4 ground shafts, so 124
    // different figures end on shaft 128 and 125 would need shaft 129.
    for (int figures : {124, 125}) {
        TWeaveData w = drafting(figures, 8);
        // Patterns count up from 1 but skip 0x55 and 0xAA, whose columns alternate like plain
        // weave; every end is then a distinct figure, and 4 + 124 ends exactly on 128.
        int pattern = 1;
        for (int x = 0; x < figures; ++x, ++pattern) {
            if (pattern == 0x55 || pattern == 0xAA) // plain ends: not figures
                ++pattern;
            for (int b = 0; b < 8; ++b)
                w.Cells[x][b] = quint8((pattern >> b) & 1);
        }
        const QString order = AutoChuanZong(w, 4);
        if (figures == 124)
            EXPECT_TRUE(order.endsWith(QStringLiteral(",127,128,"))) << order.toStdString();
        else
            EXPECT_EQ(order, QString());
    }

    // A stored row with 128 shafts loads; one with 129 is refused.
    MemoryLibrary lib;
    // Both rows have a 4 x 4 weave and plan, and only ChuanzongCount differs: 128 loads and 129
    // makes LoadLoomDraft throw.
    insertWeavesRow(*lib.query, 1, kTwill, kTwill, 4, 4, 128, 4);
    insertWeavesRow(*lib.query, 2, kTwill, kTwill, 4, 4, 129, 4);
    TWeaveDatas d;
    ASSERT_TRUE(LoadLoomDraft(1, *lib.query, d.Weave, d.ChuanKou, d.ChuanZong, d.WenBan));
    EXPECT_EQ(d.ChuanZong.WeaveY, 128);
    EXPECT_THROW(LoadLoomDraft(2, *lib.query, d.Weave, d.ChuanKou, d.ChuanZong, d.WenBan),
                 Exception);
}

TEST(LoomDraft, NumChuanZong)
{
    // A trailing comma changes nothing, and both the drafting's shafts and the plan's width grow
    // from the entry to 4.
    for (const QString &entry : {QStringLiteral("1,2,3,4"), QStringLiteral("1,2,3,4,")}) {
        TWeaveData d = drafting(4, 2);
        TWeaveData l;
        NumChuanZong(entry, d, l);
        EXPECT_EQ(d.WeaveY, 4);
        EXPECT_EQ(l.WeaveX, 4);
        EXPECT_EQ(order(d), QStringLiteral("1 2 3 4"));
    }
    TWeaveData d = drafting(8, 4);
    TWeaveData l;
    // "2(1,2)" expands to 1,2,1,2; "x", "0" and "129" still use up an end but mark nothing, and
    // the used shafts shrink to 3, the highest valid one given.
    NumChuanZong(QStringLiteral("2(1,2),x,0,129,3"), d, l);
    EXPECT_EQ(order(d), QStringLiteral("1 2 1 2 - - - 3"));
    EXPECT_EQ(d.WeaveY, 3);

    // Ends beyond the 512 columns are dropped.
    TWeaveData wide = drafting(512, 4);
    // 600 repeats of shaft 1 run past column 511 and are dropped there, but the last column is
    // still written.
    NumChuanZong(QStringLiteral("600(1)"), wide, l);
    EXPECT_EQ(wide.Cells[511][0], 1);
}

// A lifting plan read from outside keeps the drafting: the weave is drafting x plan, marks on
// shafts beyond the plan's are cut, and both diagrams count the plan's shafts.
TEST(LoomDraft, LiftingPlanKeepsTheDraftingAndMakesTheWeave)
{
    // A 2/2 twill of 8 ends drafted straight on 8 shafts, one end drafted beyond the ends shown.
    TWeaveData weave;
    // Fresh cells are clear, and the weave is rebuilt entirely by ApplyLiftingPlan below.
    weave.WeaveX = 8;
    weave.WeaveY = 8;
    TWeaveData d = drafting(8, 8);
    ShunChuan(d);
    // End 20 lies beyond the 8 used ends, so this mark on 0-based shaft 9 must not count.
    d.Cells[20][9] = 1;
    EXPECT_EQ(UsedShafts(d), 8) << "ends beyond the weave do not count";
    EXPECT_EQ(UsedShafts(drafting(8, 8)), 0);
    TWeaveData lifting;
    lifting.WeaveX = 8;
    // A stale mark outside the new plan's 4 x 6 area, expected to be cleared.
    lifting.Cells[7][7] = 1;

    // Four shafts, six picks: pick p raises shafts p % 4 and (p + 1) % 4.
    TWeaveData plan;
    plan.WeaveX = 4;
    plan.WeaveY = 6;
    for (int p = 0; p < 6; ++p) {
        plan.Cells[p % 4][p] = 1;
        plan.Cells[(p + 1) % 4][p] = 1;
    }
    // Afterward the drafting is cut to the plan's 4 shafts, so ends 5 to 8 (straight on shafts 5
    // to 8) lose their marks, and the lifting diagram becomes the 4 x 6 plan.
    ApplyLiftingPlan(plan, weave, d, lifting);
    EXPECT_EQ(order(d), QStringLiteral("1 2 3 4 - - - -"));
    EXPECT_EQ(d.WeaveY, 4);
    EXPECT_EQ(d.Cells[20][9], 0) << "a hidden mark beyond the shafts is cut too";
    EXPECT_EQ(lifting.WeaveX, 4);
    EXPECT_EQ(lifting.WeaveY, 6);
    EXPECT_EQ(lifting.Cells[7][7], 0);
    EXPECT_EQ(weave.WeaveX, 8);
    EXPECT_EQ(weave.WeaveY, 6);
    // End e < 4 sits on shaft e and takes plan column e; ends left without a shaft weave nothing.
    for (int e = 0; e < 8; ++e)
        for (int p = 0; p < 6; ++p)
            EXPECT_EQ(weave.Cells[e][p], e < 4 ? plan.Cells[e][p] : 0) << e << ',' << p;
    EXPECT_EQ(UsedShafts(d), 4);
}

TEST(LoomDraft, NumWenBanChecksEveryLineFirst)
{
    TWeaveData lifting;
    lifting.WeaveX = 4;
    lifting.WeaveY = 4;
    // Picks 0 and 1 both start with shaft 4 raised, to show which lines rewrite their pick.
    lifting.Cells[3][1] = 1;
    lifting.Cells[3][0] = 1;
    // A blank line keeps its pick; empty items are slips of the pen.
    NumWenBan(QStringLiteral("1,3,\r\n\r\n2,,24\n 5 "), lifting, 24, 128);
    EXPECT_EQ(lifting.Cells[0][0], 1);
    EXPECT_EQ(lifting.Cells[2][0], 1);
    EXPECT_EQ(lifting.Cells[3][0], 0);
    EXPECT_EQ(lifting.Cells[3][1], 1);
    EXPECT_EQ(lifting.Cells[1][2], 1);
    EXPECT_EQ(lifting.Cells[23][2], 1);
    EXPECT_EQ(lifting.Cells[4][3], 1);
    EXPECT_EQ(lifting.WeaveX, 24);

    struct Case
    {
        QString text;
        const char16_t *message;
    } bad[] = {
        {QStringLiteral("1,2\n2,30"), u"第 2 行：“30”不是 1 到 24 的综框号"},
        {QStringLiteral("1\n\nabc"), u"第 3 行：“abc”不是 1 到 24 的综框号"},
        {QStringLiteral("0"), u"第 1 行：“0”不是"},
        {QStringLiteral("1 3"), u"第 1 行：“1 3”不是"},
        {QStringLiteral("1\n").repeated(128) + QStringLiteral("2"),
         u"第 129 行：纹板最多只有 128 纬"},
    };
    for (const Case &c : bad) {
        // The snapshot shows that a refusal on any line leaves every cell and both sizes as they
        // were, so nothing from earlier good lines is written.
        const TWeaveData before = lifting;
        try {
            NumWenBan(c.text, lifting, 24, 128);
            ADD_FAILURE() << "accepted " << c.text.toStdString();
        } catch (const Exception &e) {
            EXPECT_TRUE(e.message().startsWith(QString::fromUtf16(c.message)))
                << e.message().toStdString();
        }
        EXPECT_EQ(lifting.Cells, before.Cells);
        EXPECT_EQ(lifting.WeaveX, before.WeaveX);
        EXPECT_EQ(lifting.WeaveY, before.WeaveY);
    }
    // Trailing blank lines beyond the picks are no picks.
    EXPECT_NO_THROW(
        NumWenBan(QStringLiteral("1\n").repeated(128) + QStringLiteral("\n \n"), lifting, 24, 128));
}

TEST(LoomDraft, ReedEntries)
{
    TWeaveData reed = drafting(7, 2);
    // Two dents of 3 ends then one of 1; dents alternate rows, so ends 0 to 2 use row 0, ends 3 to
    // 5 row 1 and end 6 row 0 again.
    NumChuanKou(QStringLiteral("2*3,1"), reed);
    EXPECT_EQ(text(reed), QStringLiteral("10101001010110"));
    UniformChuanKou(QStringLiteral("3"), reed);
    EXPECT_EQ(text(reed), QStringLiteral("10101001010110"));
    // DentSizeText gives each end the size of its dent; over 7 ends the uniform 3 leaves a last
    // dent of 1.
    EXPECT_EQ(reed.DentSizeText(), QStringLiteral("3333331"));

    // "x" is not rejected: it lays dents of 2. A size of 0 and a blank entry are refused and keep
    // the previous plan.
    UniformChuanKou(QStringLiteral("x"), reed);
    EXPECT_EQ(reed.DentSizeText(), QStringLiteral("2222221"));
    UniformChuanKou(QStringLiteral("0"), reed); // refused: the plan stays
    EXPECT_EQ(reed.DentSizeText(), QStringLiteral("2222221"));
    NumChuanKou(QStringLiteral("   "), reed);
    EXPECT_EQ(reed.DentSizeText(), QStringLiteral("2222221"));

    // Each "count*size" item becomes "size=count", and a bare size becomes a count of 1; items are
    // trimmed, while "1*2*3", "*4" and the empty tail are dropped.
    EXPECT_EQ(SplitReedItems(QStringLiteral("12*2,10*3,4, 10*2,1*2*3,*4,")),
              QStringList({QStringLiteral("2=12"), QStringLiteral("3=10"), QStringLiteral("4=1"),
                           QStringLiteral("2=10")}));

    TWeaveData big = drafting(512, 2);
    // The huge count is clipped: 170 dents of 3 fill 510 ends, and the 171st would need ends 511
    // to 513. Counts of 0 or negative sizes add nothing.
    NumChuanKou(QStringLiteral("2147483647*3,0*5,1*-2"), big);
    EXPECT_EQ(big.DentSizeText().size(), 510); // 170 dents of 3; the 171st would pass 512
    NumChuanKou(QStringLiteral("256*2"), big); // exactly the 512 ends
    EXPECT_EQ(big.DentSizeText(), QString(512, u'2'));
}

TEST(LoomDraft, DentSizeTextOfDents)
{
    TWeaveData reed = drafting(7, 2);
    NumChuanKou(QStringLiteral("2*2,3"), reed);
    EXPECT_EQ(reed.DentSizeText(), QStringLiteral("2222333"));
    // DentSizes lists one size per dent rather than one per end.
    EXPECT_EQ(DentSizes(reed), QList<int>({2, 2, 3}));
    // End 5 sits in the last dent (ends 4 to 6, row 0); cleared, it leaves that dent with ends 4
    // and 6 only.
    reed.SetCell(5, 0, 0); // an end outside the reed neither ends its dent nor counts in it
    EXPECT_EQ(DentSizes(reed), QList<int>({2, 2, 2}));
    // Twelve ends are written although only 7 are in use, so widening the used area to 12 shows
    // all six dents.
    NumChuanKou(QStringLiteral("6*2"), reed);
    reed.WeaveX = 12;
    EXPECT_EQ(reed.DentSizeText(), QStringLiteral("222222222222"));
}

TEST(LoomDraft, ExpandList)
{
    // Groups "n(...)" repeat their items; the expected list also ends with one empty item after
    // "5".
    EXPECT_EQ(ExpandList(QStringLiteral("2(1,2),5"), QStringLiteral(",")),
              QStringList({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("1"),
                           QStringLiteral("2"), QStringLiteral("5"), QString()}));
    QStringList shown;
    // An unclosed group is reported once through the callback.
    ExpandList(QStringLiteral("2(1,2"), QStringLiteral(","),
               [&](const QString &m) { shown.append(m); });
    EXPECT_EQ(shown, QStringList {QStringLiteral("排列顺序有错请检查！")});
}

TEST_P(WeaveStore, LoadLoomDraftRules)
{
    MemoryLibrary lib(GetParam());
    // Row 1's weave is the keyword and must be made from drafting and plan; row 2 has no plan
    // text; row 3 has a padded keyword and no plan; row 4 has the keyword in lower case.
    insertWeavesRow(*lib.query, 1, QStringLiteral("MAKE"), kTwill);
    insertWeavesRow(*lib.query, 2, kTwill, QString());
    insertWeavesRow(*lib.query, 3, QStringLiteral(" MAKE "), QString());
    insertWeavesRow(*lib.query, 4, QStringLiteral("make"), kTwill);

    TWeaveDatas d;
    ASSERT_TRUE(LoadLoomDraft(1, *lib.query, d.Weave, d.ChuanKou, d.ChuanZong, d.WenBan));
    EXPECT_EQ(text(d.Weave), kTwill); // computed by MakeZuzhi
    EXPECT_EQ(d.Weave.WeaveKind, 2);
    EXPECT_EQ(d.Weave.ScaleInside, 2);
    EXPECT_EQ(d.Weave.NoZong, QStringLiteral("1,2,3,4"));
    EXPECT_EQ(d.Weave.YuekuId, QStringLiteral("3"));
    EXPECT_EQ(d.ChuanKou.WeaveY, 2);
    EXPECT_EQ(d.ChuanKou.DentSizeText(), QStringLiteral("2222"));

    TWeaveDatas e;
    ASSERT_TRUE(LoadLoomDraft(2, *lib.query, e.Weave, e.ChuanKou, e.ChuanZong, e.WenBan));
    EXPECT_EQ(text(e.WenBan), kTwill); // derived by MakeWenban

    TWeaveDatas f;
    f.Weave.Cells[0][0] = 1;
    ASSERT_TRUE(LoadLoomDraft(3, *lib.query, f.Weave, f.ChuanKou, f.ChuanZong, f.WenBan));
    // The preset cell in f is gone: the load replaces the whole weave even when nothing can be
    // derived.
    EXPECT_EQ(text(f.Weave), QString(16, u'0')); // nothing to make it from: shown empty

    TWeaveDatas g; // "make" is not the keyword: loads as a text of non-digits
    ASSERT_TRUE(LoadLoomDraft(4, *lib.query, g.Weave, g.ChuanKou, g.ChuanZong, g.WenBan));
    EXPECT_EQ(text(g.Weave), QString(16, u'0'));

    TWeaveDatas none;
    EXPECT_FALSE(
        LoadLoomDraft(99, *lib.query, none.Weave, none.ChuanKou, none.ChuanZong, none.WenBan));
    // A missing id returns false and leaves the outputs at their defaults.
    EXPECT_EQ(none.Weave.WeaveX, 4);

    // LoadFromWeaves knows no "MAKE": the weave loads empty.
    TWeaveDatas h;
    ASSERT_TRUE(h.LoadFromWeaves(*lib.query, 1));
    EXPECT_EQ(text(h.Weave), QString(16, u'0'));
    EXPECT_EQ(text(h.WenBan), kTwill);
}

TEST_P(WeaveStore, LoomDraftRowsBeyondTheCapacityAreRefused)
{
    TempWorkspace ws;
    // Logs go to a temporary root, so the log file read at the end holds only this test's entries.
    TWriteLogs::SetRootPath(ws.path());
    MemoryLibrary lib(GetParam());
    // Row 1 asks for 300 shafts and row 2 for -1 picks; both are outside what the loaders accept.
    insertWeavesRow(*lib.query, 1, kTwill, kTwill, 4, 4, 300, 4);
    insertWeavesRow(*lib.query, 2, kTwill, kTwill, 4, -1, 4, 4);
    TWeaveDatas d;
    EXPECT_THROW(LoadLoomDraft(1, *lib.query, d.Weave, d.ChuanKou, d.ChuanZong, d.WenBan),
                 Exception);
    EXPECT_THROW(d.LoadFromWeaves(*lib.query, 2), Exception);
    // The failed loads left ChuanZong at its default 4 shafts.
    EXPECT_EQ(d.ChuanZong.WeaveY, 4);
    TWeaveData w;
    EXPECT_THROW(LoadZuzhiFromDb(2, *lib.query, w), Exception);
    // LoadZuzhiFromDb logs its own name before throwing.
    EXPECT_TRUE(QString::fromUtf8(readBytes(TWriteLogs::LogFilePath()))
                    .contains(QStringLiteral("LoadZuzhiFromDb")));
}

TEST_P(WeaveStore, LoomDraftLiftingPlanOfOtherPickCountIsStoredOverTheWeavesPicks)
{
    // A digital lifting plan can leave the plan with more or fewer picks than the weave; the
    // loader reads it back over the weave's picks.
    struct Case
    {
        int picks;
        const char *reloaded;
    };
    // Picks 4 and 5 of the 6-pick plan raise every shaft and are dropped on reload; the 2-pick
    // plan keeps picks 0 and 1 of the twill and comes back padded with zeros, for example shaft 1
    // as 1,1,0,0.
    const Case cases[] = {{6, "1100011000111001"}, {2, "1100010000001000"}};
    for (const Case &c : cases) {
        MemoryLibrary lib(GetParam());
        TWeaveDatas d;
        d.Weave = matrix(4, 4, kTwill);
        d.ChuanZong = drafting(4, 4);
        ShunChuan(d.ChuanZong);
        d.ChuanKou = drafting(4, 2);
        d.WenBan = drafting(4, c.picks);
        for (int s = 0; s < 4; ++s)
            for (int p = 0; p < c.picks; ++p)
                d.WenBan.SetCell(s, p, p < 4 ? d.Weave.Cell(s, p) : 1);
        const int id = SaveLoomDraft(*lib.query, d.Weave, d.ChuanKou, d.ChuanZong, d.WenBan, true);
        TWeaveDatas back;
        ASSERT_TRUE(
            LoadLoomDraft(id, *lib.query, back.Weave, back.ChuanKou, back.ChuanZong, back.WenBan));
        EXPECT_EQ(back.WenBan.WeaveY, 4) << c.picks;
        EXPECT_EQ(text(back.WenBan), QString::fromLatin1(c.reloaded)) << c.picks;
        EXPECT_EQ(text(back.Weave), kTwill) << c.picks;
    }
}

TEST_P(WeaveStore, SaveLoomDraftReadsBackUnchanged)
{
    MemoryLibrary lib(GetParam());
    TWeaveDatas d;
    d.Weave = matrix(6, 4, QStringLiteral("110001100011100100110110"));
    d.Weave.WeaveCaption = QStringLiteral("人字 'x'");
    d.Weave.WeaveKind = 1;
    d.Weave.ScaleSurface = 2;
    d.Weave.ScaleInside = 1;
    d.Weave.NoKou = QStringLiteral("3");
    d.Weave.NoZong = QStringLiteral("1,2,3,4,3,2");
    d.Weave.YuekuId = QStringLiteral("5");
    d.ChuanZong.WeaveX = 6;
    d.ChuanZong.WeaveY = 4;
    // The drafting follows NoZong, so a saved and loaded NoZong stays consistent with the grid.
    NumChuanZong(d.Weave.NoZong, d.ChuanZong, d.WenBan);
    d.WenBan.WeaveY = 4;
    MakeWenban(d.Weave, d.WenBan, d.ChuanZong);
    d.ChuanKou.WeaveX = 6;
    d.ChuanKou.WeaveY = 2;
    UniformChuanKou(QStringLiteral("3"), d.ChuanKou);

    // With the save-as flag set, a new row is written and its id is stored back into d.Weave.Id.
    const int id = SaveLoomDraft(*lib.query, d.Weave, d.ChuanKou, d.ChuanZong, d.WenBan, true,
                                 QStringLiteral("a.bmp"));
    EXPECT_EQ(d.Weave.Id, id);
    // Compares size and cell text of all four diagrams, plus the text fields that the load must
    // carry over.
    auto same = [&](const TWeaveDatas &b) {
        for (auto [a, c] :
             {std::pair {&d.Weave, &b.Weave}, std::pair {&d.ChuanZong, &b.ChuanZong},
              std::pair {&d.WenBan, &b.WenBan}, std::pair {&d.ChuanKou, &b.ChuanKou}}) {
            EXPECT_EQ(a->WeaveX, c->WeaveX);
            EXPECT_EQ(a->WeaveY, c->WeaveY);
            EXPECT_EQ(text(*a), text(*c));
        }
        EXPECT_EQ(b.Weave.WeaveCaption, d.Weave.WeaveCaption);
        EXPECT_EQ(b.Weave.NoZong, d.Weave.NoZong);
        EXPECT_EQ(b.Weave.YuekuId, d.Weave.YuekuId);
        EXPECT_EQ(b.Weave.ScaleSurface, 2);
    };
    TWeaveDatas b;
    ASSERT_TRUE(LoadLoomDraft(id, *lib.query, b.Weave, b.ChuanKou, b.ChuanZong, b.WenBan));
    same(b);

    // Saving again rewrites the row; save-as makes a new one; a vanished id is recreated.
    d.Weave.WeaveCaption = QStringLiteral("改名");
    // Without the save-as flag the existing row is rewritten under the same id.
    EXPECT_EQ(SaveLoomDraft(*lib.query, d.Weave, d.ChuanKou, d.ChuanZong, d.WenBan, false), id);
    EXPECT_GT(SaveLoomDraft(*lib.query, d.Weave, d.ChuanKou, d.ChuanZong, d.WenBan, true), id);
    d.Weave.Id = 279;
    // Id 279 does not exist, so the save creates a row under that id rather than a new one.
    EXPECT_EQ(SaveLoomDraft(*lib.query, d.Weave, d.ChuanKou, d.ChuanZong, d.WenBan, false), 279);
    // New weaves go on after the one written under its old id, never into it.
    TWeaveDatas copy = d;
    // Save-as from a copy whose Id is 279 must give a new id above 279.
    EXPECT_GT(SaveLoomDraft(*lib.query, copy.Weave, copy.ChuanKou, copy.ChuanZong, copy.WenBan, true), 279);
    TWeaveDatas c;
    ASSERT_TRUE(LoadLoomDraft(279, *lib.query, c.Weave, c.ChuanKou, c.ChuanZong, c.WenBan));
    same(c);
}

TEST(LoomDraft, ReedsCarryAtMostNineEndsADent)
{
    TWeaveData reed;
    reed.WeaveX = 30;
    reed.WeaveY = 2;
    // Thirty ends in dents of 3, used as the baseline that refused entries must not change.
    UniformChuanKou(QStringLiteral("3"), reed);
    const QString before = reed.TextOf(30, 2);
    EXPECT_EQ(LargestDent(reed), 3);
    const char16_t *refused[] = {u"10", u"12"};
    for (const char16_t *size : refused) {
        // Sizes past 9 throw before the reed is touched.
        EXPECT_THROW(UniformChuanKou(QString::fromUtf16(size), reed), Exception);
        EXPECT_EQ(reed.TextOf(30, 2), before);
    }
    try {
        NumChuanKou(QStringLiteral("2*3,1*10"), reed);
        ADD_FAILURE() << "a ten-end dent was accepted";
    } catch (const Exception &e) {
        // NumChuanKou rejects the whole entry when any item asks for more than 9 ends.
        EXPECT_EQ(e.message(), QStringLiteral("每筘穿入数不能超过 9"));
    }
    EXPECT_EQ(reed.TextOf(30, 2), before);
    NumChuanKou(QStringLiteral("1*9,3*2"), reed);
    // Exactly 9 ends in one dent is still allowed.
    EXPECT_EQ(LargestDent(reed), 9);
    EXPECT_NO_THROW(CheckDents(reed));
    // Consecutive ends drawn in the same row count as one dent, so ten of them make a dent of 10,
    // which CheckDents refuses.
    for (int x = 0; x < 10; ++x) { // ten ends drawn in the same row
        reed.SetCell(x, 0, 1);
        reed.SetCell(x, 1, 0);
    }
    EXPECT_EQ(LargestDent(reed), 10);
    EXPECT_THROW(CheckDents(reed), Exception);
}

// Instantiates the parameterised WeaveStore tests; each value GetParam returns goes to the
// MemoryLibrary constructor.
QARNA_ON_BOTH_ENGINES(WeaveStore);
