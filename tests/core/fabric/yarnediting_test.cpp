#include "core/fabric/fabricdesign.h"
#include "core/fabric/yarnediting.h"
#include "core/weave/loomdraft.h"
#include "support/testlibrary.h"

#include <gtest/gtest.h>

#include <QSqlQuery>

using namespace qarna;
using namespace qarna::test;

TEST(YarnEditing, InsertReplaceAndDeleteAtAPosition)
{
    struct Case
    {
        const char *operation;
        int position;
        int count;
        const char16_t *result;
    };
    const int C = 2;
    const QList<Case> cases {
        {"insert", 2, 4, u"1A4C3A4B"},
        {"delete", 2, 4, u"1A3B"},
        {"replace", 0, 4, u"4C4A4B"},  // before the first thread: nothing removed
        {"replace", 7, 4, u"4A2B4C"},  // the removal stops at the end
        {"insert", 100, 4, u"4A4B4C"}, // beyond the end: appended
        {"delete", 7, 4, u"4A2B"},
        {"delete", 0, 4, u"4A4B"},
        {"delete", 9, 4, u"4A4B"},
    };
    for (const Case &c : cases) {
        const QString order = QStringLiteral("4A4B");
        const QString op = QLatin1String(c.operation);
        const QString result = op == u"insert" ? InsertYarns(order, c.position, c.count, C)
            : op == u"replace"                 ? ReplaceYarns(order, c.position, c.count, C)
                                               : DeleteYarns(order, c.position, c.count);
        EXPECT_EQ(result, QString::fromUtf16(c.result)) << c.operation << " " << c.position;
    }
}

// The span between two clicks (x + 1, y - 1 of the first; x, y of the second) on a picture of
// one pixel per thread; without a follow weave at least 4 threads change.
TEST(YarnEditing, SpanGivesPositionAndCount)
{
    struct Case
    {
        int code;
        QPoint first;  // the clicks
        QPoint second;
        const char16_t *warp;
        const char16_t *weft;
    };
    const QList<Case> cases {
        {yoWarpInsert, {1, 5}, {4, 9}, u"1A4C3A4B", u"3A3B"},
        {yoWarpDelete, {1, 5}, {4, 9}, u"1A3B", u"3A3B"},
        {yoWarpReplace, {3, 5}, {0, 9}, u"4C4A4B", u"3A3B"}, // a span ending at x = 0: position 0
        {yoWeftInsert, {3, 0}, {9, 0}, u"4A4B", u"3A2B4C1B"}, // top row: position 6 of 6
        {yoWeftDelete, {3, 2}, {9, 4}, u"4A4B", u"1A1B"},     // from pick 6 - 4 = 2 up
    };
    for (const Case &c : cases) {
        TFabricDesign design;
        TBasicTex &tex = design.View.Tex;
        tex.WarpOrder = QStringLiteral("4A4B");
        tex.WeftOrder = QStringLiteral("3A3B");
        tex.WarpCount = 8;
        tex.WeftCount = 6;
        TYarnEditor editor;
        const QPoint start(c.first.x() + 1, c.first.y() - 1);
        EXPECT_TRUE(editor.ApplyYarnOperation(design, c.code, start, c.second, 2)) << c.code;
        EXPECT_EQ(tex.WarpOrder, QString::fromUtf16(c.warp)) << c.code;
        EXPECT_EQ(tex.WeftOrder, QString::fromUtf16(c.weft)) << c.code;
    }
}

TEST(YarnEditing, DirectionWithoutThreadsIsRefused)
{
    TFabricDesign design;
    design.View.Tex.WarpOrder = QStringLiteral("4A4B");
    design.View.Tex.WarpCount = 0;
    design.View.Tex.WeftCount = 6;
    TYarnEditor editor;
    QString error;
    EXPECT_FALSE(editor.ApplyYarnOperation(design, yoWarpInsert, {2, 0}, {4, 0}, 2, &error));
    EXPECT_EQ(error, QStringLiteral("经纱排列没有纱线，无法按位置修改经纱"));
    EXPECT_EQ(design.View.Tex.WarpOrder, QStringLiteral("4A4B"));
}

// Threads wider than a pixel: a click anywhere on a thread means that thread; picks are drawn
// from the bottom of each repeat up and tiled from the top.
TEST(YarnEditing, ThreadAxisFollowsTheWidths)
{
    const TThreadAxis single({1, 1, 1}, 2);
    for (int p = 0; p < 14; ++p) {
        EXPECT_EQ(single.EndAt(p), p);
        EXPECT_EQ(single.PickAt(p), p);
    }
    const TThreadAxis wide({2, 3}, 2); // a repeat of 4 threads, 10 pixels
    const QList<QPair<int, int>> ends {{0, 0}, {1, 0}, {2, 1}, {4, 1}, {5, 2}, {7, 3}, {10, 4}};
    for (const auto &[x, end] : ends)
        EXPECT_EQ(wide.EndAt(x), end) << x;
    // From the bottom of the repeat: pick 0 on rows 9-8, pick 1 on 7-5, pick 2 on 4-3, pick 3
    // on 2-0; counted from the top they are 3, 2, 1, 0.
    const QList<QPair<int, int>> picks {{0, 0}, {2, 0}, {3, 1}, {4, 1}, {5, 2}, {7, 2}, {8, 3},
                                        {9, 3}, {10, 4}, {19, 7}};
    for (const auto &[y, pick] : picks)
        EXPECT_EQ(wide.PickAt(y), pick) << y;
}

class YarnEditingLibrary : public EngineLibraryTest
{
};

// Four ends of a 2/2 twill follow four inserted ends; the drafting and lifting plan derived
// afterwards weave exactly the changed weave again.
TEST_P(YarnEditingLibrary, FollowWeaveInsertKeepsTheLoomDraftConsistent)
{
    const int twill = countOf(QStringLiteral(
        "select WeaveId from WeaveData where WeaveCaption = '2/2斜纹' and WeaveKind = 1"));
    ASSERT_GT(twill, 0);
    TFabricDesign design;
    TWeaveDatas &weaves = design.Weaves;
    ASSERT_TRUE(weaves.Weave.LoadFromWeaveData(app->Q, twill));
    ASSERT_EQ(weaves.Weave.WeaveX, 4);
    const TWeaveData pattern = weaves.Weave;
    TBasicTex &tex = design.View.Tex;
    tex.WarpOrder = tex.WeftOrder = QStringLiteral("4A4B");
    tex.WarpCount = tex.WeftCount = 8;

    TYarnEditor editor;
    editor.Operator.Query = &app->Q;
    editor.FollowWeaveOn = true;
    editor.FollowWeaveId = twill;
    ASSERT_TRUE(editor.ApplyYarnOperation(design, yoWarpInsert, {2, 0}, {4, 0}, 2));
    EXPECT_EQ(tex.WarpOrder, QStringLiteral("1A4C3A4B"));

    const TWeaveData &weave = weaves.Weave;
    EXPECT_EQ(weave.Id, -1);
    EXPECT_EQ(weave.WeaveCaption, QStringLiteral("新建组织"));
    // The weave first grows to one column per end of the arrangement (8), then takes the 4
    // inserted ends from the twill.
    ASSERT_EQ(weave.WeaveX, 12);
    ASSERT_EQ(weave.WeaveY, 8);
    for (int y = 0; y < 8; ++y) {
        EXPECT_EQ(weave.Cell(0, y), pattern.Cell(0, y % 4)) << y;
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(weave.Cell(1 + i, y), pattern.Cell(i, y % 4)) << i << "," << y;
        for (int x = 1; x < 8; ++x)
            EXPECT_EQ(weave.Cell(4 + x, y), pattern.Cell(x % 4, y % 4)) << x << "," << y;
    }
    EXPECT_EQ(weaves.ChuanZong.WeaveX, 12);
    EXPECT_FALSE(weave.NoZong.isEmpty());
    TWeaveData derived = weave;
    MakeZuzhi(derived, weaves.WenBan, weaves.ChuanZong);
    for (int x = 0; x < 12; ++x)
        for (int y = 0; y < 8; ++y)
            EXPECT_EQ(derived.Cell(x, y), weave.Cell(x, y)) << x << "," << y;
}

QARNA_ON_BOTH_ENGINES(YarnEditingLibrary);
