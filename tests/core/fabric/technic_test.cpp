#include "core/fabric/basictex.h"
#include "core/fabric/fabricstore.h"
#include "core/fabric/processsheet.h"
#include "core/fabric/technic.h"
#include "core/fabric/texyarns.h"
#include "core/weave/loomdraft.h"
#include "support/testlibrary.h"

#include <gtest/gtest.h>

#include <QSqlQuery>

using namespace qarna;
using namespace qarna::test;

namespace {

// A 2/2 twill check: warp 8A6B at 400 ends per 10 cm, weft 6A6B at 300 picks, 150 cm finished,
// 5 % warp and 4 % weft shrinkage, 24 selvedge ends a side, 2 ends a dent, yarn A 40 Ne and
// yarn B 30 Ne, 3 % weft crimp, a wheel constant of 1500.
struct TwillCheck
{
    TBasicTex tex;
    TTechnicRecord order;
    TwillCheck()
    {
        tex.WarpOrder = QStringLiteral("8A6B");
        tex.WeftOrder = QStringLiteral("6A6B");
        tex.DensityX = 400;
        tex.DensityY = 300;
        order.FinishedWidthCm = 150;
        order.WarpShrinkage = 5;
        order.WeftShrinkage = 4;
        order.SelvedgeEnds = 24;
        order.EndsPerDent = 2;
        order.YarnCounts[0] = 40;
        order.YarnCounts[1] = 30;
        order.CountUnit = 0;
        order.Crimp = 3;
        order.WheelConstant = 1500;
    }
};

} // namespace

// Worked by hand:
// ground ends 150 x 40 = 6000 = 428 repeats of 14 + 8; with 2 x 24 selvedge ends 6048.
// reed width 150 / 0.96 = 156.25 cm; reed number 6000 / 2 / 156.25 x 10 = 192 dents per 10 cm.
// warp per metre 1 / 0.95 = 1.0526 m; wheel 1500 / 30 = 50 teeth.
// ends of A: 428 x 8 + 8 + 48 (selvedges, in the first end's yarn) = 3480; of B: 428 x 6 = 2568.
// tex: 590.5 / 40 = 14.7625 and 590.5 / 30 = 19.6833.
// warp kg per 100 m: 3480 x 100 x 1.0526 x 14.7625 / 1e6 = 5.4077; 2568 x 105.263 x 19.6833 / 1e6
// = 5.3207.
// weft: 3000 picks a metre, half of each yarn: 150000 picks of A per 100 m, each 1.5625 m x 1.03
// = 1.609375 m: 241406.25 m x 14.7625 / 1e6 = 3.5638 kg; of B x 19.6833 = 4.7517 kg.
TEST(Technic, LoomDataOfATwillCheckWorkedByHand)
{
    const TwillCheck check;
    const TLoomCalculation c = CalculateLoom(check.tex, check.order);
    EXPECT_TRUE(c.Problem.isEmpty()) << c.Problem.toStdString();
    EXPECT_EQ(c.RepeatEnds, 14);
    EXPECT_EQ(c.GroundEnds, 6000);
    EXPECT_EQ(c.FullRepeats, 428);
    EXPECT_EQ(c.RemainderEnds, 8);
    EXPECT_EQ(c.TotalEnds, 6048);
    EXPECT_DOUBLE_EQ(c.ReedWidthCm, 156.25);
    EXPECT_NEAR(c.ReedNumber, 192.0, 1e-9);
    EXPECT_NEAR(c.WarpPerMetre, 1.052632, 1e-6);
    EXPECT_EQ(c.WheelTeeth, 50);
    EXPECT_EQ(c.EndsPerYarn[0], 3480);
    EXPECT_EQ(c.EndsPerYarn[1], 2568);
    EXPECT_EQ(c.PicksPerYarn[0], 6);
    EXPECT_EQ(c.PicksPerYarn[1], 6);
    EXPECT_NEAR(c.WarpMassKg[0], 5.4077, 1e-3);
    EXPECT_NEAR(c.WarpMassKg[1], 5.3207, 1e-3);
    EXPECT_NEAR(c.WeftMassKg[0], 3.5638, 1e-3);
    EXPECT_NEAR(c.WeftMassKg[1], 4.7517, 1e-3);
    EXPECT_EQ(c.WarpMassKg[2], 0);
}

TEST(Technic, CountsInTexAndRefusedInputs)
{
    EXPECT_NEAR(CountInTex(40, 0), 14.7625, 1e-9);
    EXPECT_DOUBLE_EQ(CountInTex(14.5, 1), 14.5);
    EXPECT_EQ(CountInTex(0, 0), 0);

    struct Case
    {
        int densityX;
        double weftShrinkage;
        const char16_t *warp;
        const char16_t *problem;
    };
    const QList<Case> cases {
        {0, 4, u"8A6B", u"经纬密度不能为 0"},
        {400, 100, u"8A6B", u"缩率应在 0 到 100% 之间"},
        {400, 4, u"", u"纱线排列是空的"},
    };
    for (const Case &c : cases) {
        TwillCheck check;
        check.tex.DensityX = c.densityX;
        check.order.WeftShrinkage = c.weftShrinkage;
        check.tex.WarpOrder = QString::fromUtf16(c.warp);
        EXPECT_EQ(CalculateLoom(check.tex, check.order).Problem, QString::fromUtf16(c.problem));
    }
}

// The sheet sets the reed up with the weave's reed plan (6000 ground ends over 156.25 cm: the
// reed number is 6000 / ends per dent / 156.25 x 10) and says where the order data differ.
TEST(Technic, TheSheetsReedFollowsTheReedPlan)
{
    struct Case
    {
        const char16_t *reed; // digital reed; empty for no reed plan
        int ends;             // of the reed plan
        int orderEndsPerDent;
        double endsPerDent;
        double reedNumber;
        const char16_t *reedLine;
        const char16_t *note;
    };
    const QList<Case> cases {
        {u"", 0, 2, 2, 192, u"穿筘：没有穿筘图，按订单每筘 2 根", u""},
        {u"7*2", 14, 2, 2, 192, u"穿筘：每筘 2 根", u""},
        {u"4*3", 12, 2, 3, 128, u"穿筘：每筘 3 根",
         u"注意：订单数据为每筘 2 根（筘号 192.0 齿/10cm），穿筘图为每筘 3 根，筘号按穿筘图计算"},
        {u"2*2,2*3", 10, 2, 2.5, 153.6, u"穿筘：2*2,2*3（平均每筘 2.5 根）",
         u"注意：订单数据为每筘 2 根（筘号 192.0 齿/10cm），穿筘图为每筘 2.5 根，筘号按穿筘图计算"},
        {u"4,2", 6, 3, 3, 128, u"穿筘：4,2（平均每筘 3 根）", u""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.reed).toStdString());
        TwillCheck check;
        check.order.EndsPerDent = c.orderEndsPerDent;
        TWeaveDatas weaves;
        weaves.ChuanKou.WeaveX = c.ends;
        weaves.ChuanKou.WeaveY = 2;
        NumChuanKou(QString::fromUtf16(c.reed), weaves.ChuanKou);
        const TProcessSheet sheet = MakeProcessSheet(check.tex, weaves, check.order, nullptr);
        EXPECT_DOUBLE_EQ(sheet.EndsPerDent(), c.endsPerDent);
        EXPECT_NEAR(sheet.ReedNumber(), c.reedNumber, 1e-9);
        EXPECT_EQ(sheet.ReedNote(), QString::fromUtf16(c.note));
        const QStringList lines = sheet.FactLines();
        EXPECT_TRUE(lines.contains(QString::fromUtf16(c.reedLine))) << lines.join(u'\n').toStdString();
        EXPECT_EQ(lines.contains(sheet.ReedNote()), !sheet.ReedNote().isEmpty());
        // The order data's own calculation stays as it is.
        EXPECT_NEAR(sheet.Loom.ReedNumber, 6000.0 / c.orderEndsPerDent / 156.25 * 10, 1e-9);
    }
}

class TechnicLibrary : public EngineLibraryTest
{
};

// The order data is stored, linked to its fabric, and read back as it was written.
TEST_P(TechnicLibrary, OrderDataRoundTrips)
{
    TwillCheck check;
    TTechnicRecord &order = check.order;
    order.CustomerNo = QStringLiteral("KH-9001");
    order.Product = QStringLiteral("色织斜纹格");
    order.Contract = QStringLiteral("12000");
    order.CreateDate = QStringLiteral("2026-12-01");
    order.TakeDensities(check.tex);
    EXPECT_EQ(order.WarpDensityInch, QStringLiteral("102"));
    const int id = order.Save(app->Connection1, 3);
    ASSERT_GT(id, 0);
    EXPECT_EQ(countOf(QStringLiteral("select TechnicId from textitle where texid = 3")), id);

    TTechnicRecord read;
    ASSERT_TRUE(read.Load(app->Q, id));
    EXPECT_EQ(read.CustomerNo, order.CustomerNo);
    EXPECT_EQ(read.Product, order.Product);
    EXPECT_EQ(read.CreateDate, order.CreateDate);
    EXPECT_EQ(read.YarnCounts, order.YarnCounts);
    EXPECT_DOUBLE_EQ(read.FinishedWidthCm, 150);
    EXPECT_EQ(read.SelvedgeEnds, 24);

    // Saving again updates the same row.
    read.Contract = QStringLiteral("15000");
    EXPECT_EQ(read.Save(app->Connection1, 3), id);
    TTechnicRecord again;
    ASSERT_TRUE(again.Load(app->Q, id));
    EXPECT_EQ(again.Contract, QStringLiteral("15000"));
    EXPECT_FALSE(again.Load(app->Q, 99999));
}

// A copy of the fabric that does not know its order data (an undo step of before the sheet was
// saved) keeps the library's link when it is saved over the fabric.
TEST_P(TechnicLibrary, SavingTheFabricKeepsTheLinkToItsOrderData)
{
    TBasicTex tex;
    ASSERT_TRUE(tex.LoadFromDb(3, app->Q));
    const int technic = tex.TechnicId;
    ASSERT_GT(technic, 0);
    tex.TechnicId = 0;
    TTexYarns yarns;
    SaveFabric(app->Connection1, tex, yarns, {});
    EXPECT_EQ(tex.TechnicId, technic);
    EXPECT_EQ(countOf(QStringLiteral("select TechnicId from textitle where texid = 3")), technic);
}

QARNA_ON_BOTH_ENGINES(TechnicLibrary);
