/*
 * Tests TWeaveData, a grid with a fixed 512 x 128 allocation and a separate used area WeaveX x
 * WeaveY that reads and writes only the cells it covers. Text forms are checked in both
 * directions: plain digits column by column, a separated form with 'P', and a wide form after 'X'
 * with two hex digits per cell. Further tests cover clipped region copy and clear, drafting and
 * pattern text, lift rows, and saving to and loading from the WeaveData table, including refusals.
 */
#include "core/app/exception.h"
#include "core/weave/weavedata.h"
#include "support/testsupport.h"
#include "weavetestsupport.h"

#include <gtest/gtest.h>

#include <QSqlQuery>

#include <climits>

using namespace qarna;
using namespace qarna::test;

// Cell(511, 127) reaches the last allocated cell, proving the whole allocation starts cleared.
TEST(WeaveData, StartsAsClearedFullAllocationWithSmallUsedArea)
{
    TWeaveData w;
    EXPECT_EQ(w.WeaveX, 4);
    EXPECT_EQ(w.WeaveY, 4);
    EXPECT_EQ(w.AllocX(), 512);
    EXPECT_EQ(w.AllocY(), 128);
    EXPECT_EQ(w.Cell(511, 127), 0);
}

TEST(WeaveData, ToTextReadsColumnsBottomUp)
{
    TWeaveData w;
    w.WeaveX = 3;
    w.WeaveY = 2;
    // Column 2, pick 1 is the last character, since columns are written one after another from
    // pick 0.
    w.Cells[2][1] = 1;
    EXPECT_EQ(w.ToText(), QStringLiteral("000001"));
    // ToText also leaves its result in WeaveString.
    EXPECT_EQ(w.WeaveString, QStringLiteral("000001"));
    w.WeaveX = 2;
    w.Cells[0][0] = 1;
    w.Cells[1][1] = 1;
    // Shrinking the used area to 2 x 2 reads the same cells: (0,0) and (1,1) give "1001".
    EXPECT_EQ(w.ToText(), QStringLiteral("1001"));
}

TEST(WeaveData, FromTextCases)
{
    struct Case
    {
        const char16_t *text;
        const char16_t *expected; // 2 x 2 used area, column by column
    };
    // A short text fills the rest with 0, non-digits read as 0, and extra characters are ignored;
    // "X01000002" holds four two-digit hex cells 01, 00, 00, 02.
    const Case cases[] = {
        {u"1001", u"1001"},      {u"1P0P0P1", u"1001"}, // separated form: every second character
        {u"1", u"1000"}, // short text: the rest is 0
        {u"1x21", u"1021"}, // non-digits load as 0
        {u"10011111", u"1001"}, // surplus characters are ignored
        {u"X01000002", u"1002"}, // wide form, two hex digits per cell
    };
    for (const Case &c : cases) {
        TWeaveData w = matrix(2, 2, QString::fromUtf16(c.text));
        EXPECT_EQ(text(w), QString::fromUtf16(c.expected))
            << QString::fromUtf16(c.text).toStdString();
        EXPECT_EQ(w.WeaveX, 2);
    }
}

TEST(WeaveData, FromTextEmptyKeepsCellsAndNonEmptyClearsWholeAllocation)
{
    TWeaveData w;
    w.Cells[3][3] = 1;
    w.Cells[100][100] = 7;
    w.WeaveString.clear();
    // An empty WeaveString leaves the cells untouched.
    w.FromText();
    EXPECT_EQ(w.Cells[3][3], 1);
    w.WeaveX = 2;
    w.WeaveY = 2;
    w.WeaveString = QStringLiteral("1");
    // Any text first clears the whole allocation, including (100,100) outside the used area.
    w.FromText();
    EXPECT_EQ(w.Cells[0][0], 1);
    EXPECT_EQ(w.Cells[3][3], 0);
    EXPECT_EQ(w.Cells[100][100], 0);
}

TEST(WeaveData, CellsOfTenAndMoreRoundTripWhileSmallCellsKeepDigits)
{
    TWeaveData w;
    w.WeaveX = 512;
    w.WeaveY = 20;
    // Values up to 255 cannot be single digits, so ToText switches to the 'X' form, and every cell
    // must come back equal.
    for (int x = 0; x < 512; ++x)
        for (int y = 0; y < 20; ++y)
            w.Cells[x][y] = quint8((x * 7 + y * 13) % 256);
    const QString wide = w.ToText();
    EXPECT_TRUE(wide.startsWith(u'X'));
    EXPECT_FALSE(wide.contains(u'P'));
    TWeaveData back = matrix(512, 20, wide);
    EXPECT_EQ(back.Cells, w.Cells);

    // Values 0 to 2 keep the one-digit-per-cell form.
    TWeaveData small = matrix(3, 3, QStringLiteral("012201120"));
    EXPECT_EQ(small.ToText(), QStringLiteral("012201120"));
}

TEST(WeaveData, UsedAreaChangesKeepHiddenCells)
{
    TWeaveData w = matrix(4, 4, QStringLiteral("1000010000100001"));
    // Narrowing the used area hides columns without clearing them; widening shows them again.
    w.WeaveX = 2;
    EXPECT_EQ(w.ToText(), QStringLiteral("10000100"));
    w.WeaveX = 4;
    EXPECT_EQ(w.ToText(), QStringLiteral("1000010000100001"));
}

TEST(WeaveData, UsedAreaBeyondAllocationNeverReadsOrWritesOutside)
{
    TWeaveData w;
    w.WeaveX = 600;
    w.WeaveY = 200;
    w.WeaveString = QString(600 * 200, u'1');
    // Reading stops at the allocation edge, so (511,127) is set and nothing beyond is written.
    w.FromText();
    EXPECT_EQ(w.Cells[511][127], 1);
    // ToText still yields one character per used cell, 600 * 200 in all.
    EXPECT_EQ(w.ToText().size(), 600 * 200);

    TWeaveData exact;
    exact.ExactSize = true;
    exact.WeaveX = 100000;
    exact.WeaveY = -3;
    // With ExactSize, Reallocate clamps the width to 512 and a negative height to 0.
    exact.Reallocate();
    EXPECT_EQ(exact.AllocX(), 512);
    EXPECT_EQ(exact.AllocY(), 0);
    EXPECT_EQ(exact.MaxX, 512);
}

TEST(WeaveData, CopyRegionCopiesLiveInOrder)
{
    // Column 1 is overwritten before it is read, so columns 1 and 2 both get old column 0.
    TWeaveData w = matrix(3, 2, QStringLiteral("100100"));
    // Copying cell by cell while writing means a cell copied onward has already been overwritten.
    w.CopyRegion({1, 1, 0, 0}, {1, 0, 1, 0}, true);
    EXPECT_EQ(text(w), QStringLiteral("101010"));

    TWeaveData same = matrix(3, 2, QStringLiteral("100100"));
    same.CopyRegion({0, 0, 1, 1}, {2, 0, 2, 0}, false);
    EXPECT_EQ(text(same), QStringLiteral("100100"));
}

TEST(WeaveData, RegionsReachingOutsideTheAllocationAreClipped)
{
    TWeaveData w;
    w.Cells[511][127] = 1;
    w.Cells[0][0] = 1;
    // Source and target both reach past the allocation on opposite sides; only the overlapping
    // part is copied, and (0,0) is written over with a cleared source cell.
    w.CopyRegion({505, 120, 515, 130}, {-5, -5, 0, 0}, true);
    // Only the part whose source and target both lie inside is copied: (511,127) lands at (1,2).
    EXPECT_EQ(w.Cells[1][2], 1);
    EXPECT_EQ(w.Cells[0][0], 0);
    // A clear rectangle far beyond the allocation is clipped to it and clears every cell.
    w.ClearRegion({-10, -10, 1000, 1000});
    for (int x = 0; x < 512; ++x)
        for (int y = 0; y < 128; ++y)
            ASSERT_EQ(w.Cells[x][y], 0);
    // Extreme coordinates only have to return without touching memory outside the grid.
    w.CopyRegion({INT_MIN, INT_MIN, INT_MAX, INT_MAX}, {INT_MAX, INT_MAX, 0, 0}, true);
}

TEST(WeaveData, DraftTextForms)
{
    // Straight draft of 6 ends on 3 shafts.
    TWeaveData d = matrix(6, 3, QStringLiteral("100010001100010001"));
    // One 1-based shaft per end, comma-separated.
    EXPECT_EQ(d.DraftOrderText(), QStringLiteral("1,2,3,1,2,3"));
    // End 1 now has no cell equal to 1 and drops out of the list.
    d.Cells[1][1] = 2; // only cells of exactly 1 count
    EXPECT_EQ(d.DraftOrderText(), QStringLiteral("1,3,1,2,3"));

    TWeaveData plain = matrix(2, 4, QStringLiteral("10100101"));
    // ColumnPattern lists the 0-based picks set in an end's column, comma-terminated; an end
    // beyond the used ones gives an empty string.
    EXPECT_EQ(plain.ColumnPattern(0), QStringLiteral("0,2,"));
    EXPECT_EQ(plain.ColumnPattern(2), QString());
    EXPECT_EQ(plain.ColumnPatterns(),
              QStringList({QStringLiteral("0,2,"), QStringLiteral("1,3,")}));
    plain.WeaveY = 5;
    // PlainPatterns covers the current height: with 5 picks the even pattern gains pick 4.
    EXPECT_EQ(plain.PlainPatterns(),
              QStringList({QStringLiteral("0,2,4,"), QStringLiteral("1,3,")}));
}

TEST(WeaveData, SetLiftRowGrowsThePlan)
{
    TWeaveData lift;
    lift.WeaveX = 2;
    lift.WeaveY = 4;
    lift.Cells[0][5] = 1;
    // Pick 5 lies past the 4 used picks, so the plan grows to 6 picks; shaft 3 widens it to 3
    // shafts, and the row is rewritten to exactly shafts 1 and 3.
    lift.SetLiftRow(QStringLiteral("1,3"), 5);
    EXPECT_EQ(lift.WeaveY, 6);
    EXPECT_EQ(lift.WeaveX, 3);
    EXPECT_EQ(lift.Cells[0][5], 1);
    EXPECT_EQ(lift.Cells[1][5], 0);
    EXPECT_EQ(lift.Cells[2][5], 1);

    // Only shaft 2 is valid, so shaft 1 is cleared and the width stays 3.
    lift.SetLiftRow(QStringLiteral("2,x,0,129,-1"), 5); // bad shafts are skipped
    EXPECT_EQ(lift.Cells[0][5], 0);
    EXPECT_EQ(lift.Cells[1][5], 1);
    EXPECT_EQ(lift.WeaveX, 3);
    // Pick 128 is past the 128 allocated rows and an empty text changes nothing, so the height
    // stays 6.
    lift.SetLiftRow(QStringLiteral("1"), 128); // a pick beyond the rows is refused
    lift.SetLiftRow(QString(), 0);
    EXPECT_EQ(lift.WeaveY, 6);
}

TEST_P(WeaveStore, WeaveDataSaveAsNewAndLoadBack)
{
    MemoryLibrary lib(GetParam());
    TWeaveData w = matrix(2, 2, QStringLiteral("1001"));
    w.WeaveCaption = QStringLiteral("平纹 'a'");
    w.WeaveKind = 1;
    // Each SaveAsNew inserts a new row with the next id and leaves w.Id at 0.
    const int first = w.SaveAsNew(*lib.query);
    const int second = w.SaveAsNew(*lib.query);
    ASSERT_GT(first, 0);
    EXPECT_EQ(second, first + 1);
    EXPECT_EQ(w.Id, 0);

    TWeaveData back;
    // A missing id returns false and leaves the default 4 x 4 used area.
    EXPECT_FALSE(back.LoadFromWeaveData(*lib.query, 999));
    EXPECT_EQ(back.WeaveX, 4);
    back.ExactSize = true;
    // With ExactSize set, the allocation shrinks to the loaded 2 x 2.
    ASSERT_TRUE(back.LoadFromWeaveData(*lib.query, second));
    EXPECT_EQ(back.Id, second);
    EXPECT_EQ(back.WeaveCaption, QStringLiteral("平纹 'a'"));
    EXPECT_EQ(back.AllocX(), 2);
    EXPECT_EQ(text(back), QStringLiteral("1001"));
}

TEST_P(WeaveStore, WeaveDataStoredSizeBeyondCapacityIsRefused)
{
    MemoryLibrary lib(GetParam());
    execBound(*lib.query,
              QStringLiteral("insert into WeaveData(WeaveId,WeaveX,WeaveY,WeaveString) values(5,"
                             "100000,2,'11')"));
    TWeaveData w;
    w.ExactSize = true;
    // A stored width of 100000 throws, and the grid keeps its previous used area.
    EXPECT_THROW(w.LoadFromWeaveData(*lib.query, 5), Exception);
    EXPECT_EQ(w.WeaveX, 4);
}

TEST_P(WeaveStore, WeaveDataFailedInsertIsReported)
{
    MemoryLibrary lib(GetParam());
    lib.changeSchema(QStringLiteral("drop table WeaveData"));
    QString message;
    TWeaveData w;
    // With the table gone, the insert fails: SaveAsNew returns -1 and passes an error message to
    // the callback.
    EXPECT_EQ(w.SaveAsNew(*lib.query, [&](const QString &m) { message = m; }), -1);
    EXPECT_TRUE(message.startsWith(QStringLiteral("保存记录出错:"))) << message.toStdString();
}
