/*
 * Tests TWeaveOperator's column and row edits, tiling, common-repeat extension and layer
 * extraction, using patterns that the operator loads by id from an in-memory library. Each fixture
 * test points the operator at the library query and at a 4 x 2 target. It then checks the target's
 * size and its text code, which is read column by column from the bottom row. The checks pin a
 * capacity of 512 columns and 128 rows: an edit that would pass it leaves the target unchanged.
 */
#include "core/app/database.h"
#include "core/weave/weaveoperator.h"
#include "support/testsupport.h"
#include "weavetestsupport.h"

#include <gtest/gtest.h>

using namespace qarna;
using namespace qarna::test;

namespace {

// A library holding basic weaves: id 1 a 4-end pattern "1000 0100 0010 0001" (4 x 4),
// id 2 a 6 x 1 pattern, id 3 an empty stored weave.
class WeaveOperatorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        store(1, 4, 4, QStringLiteral("1000010000100001"));
        store(2, 6, 1, QStringLiteral("101010"));
        store(3, 0, 0, QString());
        // The operator needs both the query, to load patterns by id, and the target it edits;
        // several tests below swap the target for another matrix.
        op.Query = lib.query.get();
        op.Target = &target;
        // Columns from the left are 12, 34, 56 and 78, each with its bottom row first.
        target = matrix(4, 2, QStringLiteral("12345678"));
    }
    void store(int id, int cols, int rows, const QString &text)
    {
        // Every stored weave gets the same caption and WeaveKind 1; only the id, size and code
        // vary.
        execBound(*lib.query,
                  QStringLiteral("insert into WeaveData(WeaveId,WeaveX,WeaveY,WeaveString,"
                                 "WeaveCaption,WeaveKind) values(?,?,?,?,?,1)"),
                  {id, cols, rows, text, QStringLiteral("p")});
    }

    MemoryLibrary lib;
    TWeaveOperator op;
    TWeaveData target;
};

} // namespace

TEST_F(WeaveOperatorTest, InsertColumnsTakesThePatternWidthAtLeast)
{
    // One column asked for with the 4-wide pattern 1 inserts 4. The new columns take pattern
    // columns 0..3 cut to the target's 2 rows (10, 01, 00, 00) and sit between old columns 1 and
    // 2.
    op.InsertColumns(2, 1, 1);
    EXPECT_EQ(target.WeaveX, 8);
    EXPECT_EQ(text(target), QStringLiteral("1234100100005678"));
    op.InsertColumns(8, 1, 2); // at WeaveX: appended at the right
    EXPECT_EQ(target.WeaveX, 14);
    // Pattern 2 is 6 x 1, so each of its 6 new columns repeats its single row up both rows: 11,
    // 00, 11, 00, 11, 00.
    EXPECT_EQ(text(target).right(12), QStringLiteral("110011001100"));
    // The count asked for is raised to the pattern width, not rounded up to a multiple of it: 1
    // gives 6, and 9 stays 9.
    EXPECT_EQ(op.InsertColumnCount(1, 2), 6);
    EXPECT_EQ(op.InsertColumnCount(9, 2), 9);
}

TEST_F(WeaveOperatorTest, InsertAndReplaceRows)
{
    // Column 0 becomes old row 0 (1), then pattern column 0 (1000), then old row 1 (2), giving
    // 110002.
    op.InsertRows(1, 1, 1); // 4 rows of the pattern between row 0 and row 1
    EXPECT_EQ(target.WeaveY, 6);
    EXPECT_EQ(text(target), QStringLiteral("110002301004500106700018"));
    EXPECT_EQ(op.InsertRowCount(2, 1), 4);
    // Pattern 2 writes 1,0,1,0 across row 0, so column 0 keeps its 1 and column 1's 3 becomes 0.
    op.ReplaceRows(0, 1, 2); // a 1-row pattern: one row replaced
    EXPECT_EQ(text(target).left(6), QStringLiteral("110002"));
    EXPECT_EQ(target.Cells[1][0], 0);
    op.ReplaceRows(125, 1, 1); // 125 + 4 rows passes 128: nothing
    EXPECT_EQ(target.Cells[0][125], 0);
}

TEST_F(WeaveOperatorTest, ReplaceColumnsLeavesTheSizeAndMayWriteHiddenColumns)
{
    // The 3 columns asked for become the pattern's 4, so columns 2..5 are written even though only
    // 2 and 3 are inside WeaveX.
    op.ReplaceColumns(2, 3, 1);
    EXPECT_EQ(target.WeaveX, 4);
    EXPECT_EQ(text(target), QStringLiteral("12341001"));
    EXPECT_EQ(target.Cells[5][1], 0);
    EXPECT_EQ(target.Cells[4][0], 0);
    op.ReplaceColumns(510, 1, 1); // would pass column 512: nothing
    EXPECT_EQ(target.Cells[510][0], 0);
}

TEST_F(WeaveOperatorTest, DeleteColumnsAndRows)
{
    // Columns 1 and 2 (34 and 56) go, and 12 and 78 close up.
    op.DeleteColumns(1, 2);
    EXPECT_EQ(text(target), QStringLiteral("1278"));
    op.DeleteColumns(0, 3); // more than WeaveX: nothing
    EXPECT_EQ(target.WeaveX, 2);
    op.DeleteColumns(0, 2);
    EXPECT_EQ(target.WeaveX, 0);

    TWeaveData t = matrix(2, 3, QStringLiteral("123456"));
    op.Target = &t;
    // Row 0 goes from both columns: 123 becomes 23, and 456 becomes 56.
    op.DeleteRows(0, 1);
    EXPECT_EQ(text(t), QStringLiteral("2356"));
    op.DeleteRows(0, 4);
    EXPECT_EQ(t.WeaveY, 2);

    // Reading past the allocation gives zeros.
    TWeaveData full;
    full.WeaveX = 512;
    full.WeaveY = 1;
    full.Cells[511][0] = 9;
    op.Target = &full;
    // Column 511's 9 shifts into column 510, and the freed column 511 ends up 0.
    op.DeleteColumns(510, 1);
    EXPECT_EQ(full.Cells[510][0], 9);
    EXPECT_EQ(full.Cells[511][0], 0);
}

TEST_F(WeaveOperatorTest, CapacityIsNeverPassed)
{
    TWeaveData wide;
    wide.WeaveX = 510;
    wide.WeaveY = 2;
    op.Target = &wide;
    op.InsertColumns(0, 1, 1); // 510 + 4 > 512
    EXPECT_EQ(wide.WeaveX, 510);
    wide.WeaveY = 126;
    // 126 + 4 rows passes 128, so the height stays the same.
    op.InsertRows(0, 1, 1);
    EXPECT_EQ(wide.WeaveY, 126);
    // A negative position and a 600-column fill are refused as well.
    op.InsertColumns(-1, 1, 1);
    op.FillTiled(600, 2, 1);
    EXPECT_EQ(wide.WeaveX, 510);
}

TEST_F(WeaveOperatorTest, FillTiledAndCommonRepeat)
{
    TWeaveData t;
    t.WeaveX = 6;
    t.WeaveY = 5;
    op.Target = &t;
    // Pattern 1 is tiled over 6 x 5. Column 0 is 10001 (rows 0..3, then row 0 again), and columns
    // 4 and 5 repeat pattern columns 0 and 1.
    op.FillTiled(6, 5, 1);
    EXPECT_EQ(text(t), QStringLiteral("100010100000100000101000101000"));

    TWeaveData w = matrix(4, 2, QStringLiteral("10011001"));
    op.Target = &w;
    op.ExtendToCommonRepeat(4, 2, true, 2); // lcm(4, 4, 6) = 12
    EXPECT_EQ(w.WeaveX, 12);
    // The old 4 columns (10, 01, 10, 01) repeat three times to fill 12 columns.
    EXPECT_EQ(text(w), QStringLiteral("100110011001100110011001"));
    // A first argument of 512 leaves the width at the 512-column capacity.
    op.ExtendToCommonRepeat(512, 2, true, 2);
    EXPECT_EQ(w.WeaveX, 512);
    op.ExtendToCommonRepeat(0, 2, true, 2); // no least common multiple of 0: nothing
    EXPECT_EQ(w.WeaveX, 512);
}

TEST_F(WeaveOperatorTest, PatternCacheAndEmptyPatterns)
{
    EXPECT_TRUE(op.LoadPattern(0)); // the initial empty 4 x 4 pattern
    EXPECT_TRUE(op.LoadPattern(1));
    execBound(*lib.query, QStringLiteral("delete from WeaveData"));
    EXPECT_TRUE(op.LoadPattern(1)); // cached: the database is not read
    EXPECT_EQ(op.Pattern.WeaveX, 4);
    // An unknown id fails and keeps the pattern loaded before it.
    EXPECT_FALSE(op.LoadPattern(99));
    EXPECT_EQ(op.Pattern.Id, 1);

    // Stores the empty weave 3 again, since the delete above removed it.
    store(3, 0, 0, QString());
    EXPECT_FALSE(op.LoadPattern(3)); // an empty pattern is refused; the last one stays
    EXPECT_EQ(op.Pattern.Id, 1);
    // The insert still uses pattern 1's width of 4, taking the target from 4 to 8 columns.
    op.InsertColumns(0, 1, 3);
    EXPECT_EQ(target.WeaveX, 8);
}

TEST(WeaveOperator, ExtractLayer)
{
    TWeaveOperator op;
    // With no target there is nothing to extract from.
    EXPECT_EQ(op.ExtractLayer(1, 1, false), nullptr);
    TWeaveData w = matrix(4, 4, QStringLiteral("1011000001010000"));
    op.Target = &w;
    auto face = op.ExtractLayer(1, 1, false);
    ASSERT_NE(face, nullptr);
    // w's columns are 1011, 0000, 0101 and 0000. Rows 0 and 2 of columns 0 and 2 give 11 and 00, a
    // 2 x 2 result.
    EXPECT_EQ(text(*face), QStringLiteral("1100")); // even columns and rows
    auto back = op.ExtractLayer(1, 1, true);
    ASSERT_NE(back, nullptr);
    // Odd columns and rows: (1,1)=0 (1,3)=0 (3,1)=0 (3,3)=0 -> inverted all 1, mirrored.
    EXPECT_EQ(text(*back), QStringLiteral("1111"));
    // These argument pairs give no layer.
    EXPECT_EQ(op.ExtractLayer(1, 2, false), nullptr);
    EXPECT_EQ(op.ExtractLayer(0, 0, false), nullptr);

    TWeaveData v = matrix(4, 2, QStringLiteral("10000111"));
    op.Target = &v;
    auto b = op.ExtractLayer(1, 1, true);
    ASSERT_NE(b, nullptr);
    // Odd column 1 row 1 = 0 -> 1; column 3 row 1 = 1 -> 0; mirrored: column 0 gets old 1.
    EXPECT_EQ(text(*b), QStringLiteral("01"));
}
