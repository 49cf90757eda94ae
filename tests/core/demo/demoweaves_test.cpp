/*
 * Checks the demo weave library from three sides: each of the 13 demo drafts, rebuilt from its
 * parts, gives back its own weave and interlaces; a freshly initialised workspace holds the demos
 * with 90 x 90 preview pictures and library sets; and the preview painter draws raised cells dark
 * with cell (0,0) at the bottom left. The workspace test must run initWorkspace, construct TApp,
 * then call LoadSettings and OpenDb before any query. The shared query object is finished after
 * each read so it can be reused.
 */
#include "core/app/app.h"
#include "core/app/database.h"
#include "core/demo/demoweaves.h"
#include "core/demo/demoworkspace.h"
#include "core/weave/loomdraft.h"
#include "core/weave/weavepreview.h"
#include "core/weave/weavetestsupport.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QImage>

using namespace qarna;
using namespace qarna::test;

TEST(DemoWeaves, EveryDraftWeavesItsWeave)
{
    const QList<TDemoWeave> demos = DemoWeaves();
    ASSERT_EQ(demos.size(), 13);
    for (const TDemoWeave &demo : demos) {
        SCOPED_TRACE(demo.Caption.toStdString());
        // The stored weave is copied and rebuilt from WenBan and ChuanZong alone. The rebuilt text
        // must equal the stored text, so a demo whose parts disagree with its weave fails here.
        const TWeaveDatas d = BuildDemoWeave(demo);
        TWeaveData made = d.Weave;
        MakeZuzhi(made, d.WenBan, d.ChuanZong);
        EXPECT_EQ(text(made), text(d.Weave));
        // One shaft per end, every shaft used, and every end and pick interlaces.
        for (int e = 0; e < d.Weave.WeaveX; ++e) {
            // For end e, marks counts cells equal to 1 in column e of ChuanZong, and up counts
            // raised cells in column e of the weave.
            int marks = 0;
            int up = 0;
            for (int s = 0; s < d.ChuanZong.WeaveY; ++s)
                marks += d.ChuanZong.Cell(e, s) == 1;
            for (int p = 0; p < d.Weave.WeaveY; ++p)
                up += d.Weave.Cell(e, p) != 0;
            EXPECT_EQ(marks, 1);
            // An end must have at least one raised cell and at least one lowered cell. Otherwise
            // it lies entirely on one face and never interlaces.
            EXPECT_GT(up, 0);
            EXPECT_LT(up, d.Weave.WeaveY);
        }
        // The same check is made across each pick, over all ends.
        for (int p = 0; p < d.Weave.WeaveY; ++p) {
            int up = 0;
            for (int e = 0; e < d.Weave.WeaveX; ++e)
                up += d.Weave.Cell(e, p) != 0;
            EXPECT_GT(up, 0);
            EXPECT_LT(up, d.Weave.WeaveX);
        }
        // The dent text must be exactly as long as the weave is wide.
        EXPECT_EQ(d.ChuanKou.DentSizeText().size(), d.Weave.WeaveX);
    }
    // Spot checks of the structures.
    EXPECT_EQ(text(BuildDemoWeave(demos[0]).Weave), QStringLiteral("1001"));
    EXPECT_EQ(text(BuildDemoWeave(demos[3]).Weave), QStringLiteral("1100011000111001"));
    // The loop above guarantees at least one raised cell per end. So eight ones across the satin's
    // eight ends means exactly one raised cell per end.
    EXPECT_EQ(text(BuildDemoWeave(demos[8]).Weave).count(u'1'), 8); // 8-end satin
}

TEST(DemoWeaves, NewWorkspaceHoldsThemWithPreviews)
{
    // A temporary workspace directory, so the real workspace is never touched.
    TempWorkspace ws;
    initWorkspace(ws.path());
    TApp app(ws.path());
    app.LoadSettings();
    app.OpenDb();
    ASSERT_TRUE(app.IsConnected());
    // The check is at-least rather than exact, so further rows of that kind do not fail the test.
    execBound(app.Q, QStringLiteral("select count(*) from WeaveData where WeaveKind = 1"));
    ASSERT_TRUE(app.Q.next());
    EXPECT_GE(app.Q.value(0).toInt(), 13);
    app.Q.finish();

    TWeaveDatas base;
    ASSERT_TRUE(LoadLoomDraft(app.BaseWeaveId, app.Q, base.Weave, base.ChuanKou, base.ChuanZong,
                              base.WenBan));
    // After LoadSettings and OpenDb, the base weave id points at the first demo. That demo is the
    // plain weave, with the same "1001" cells as demos[0].
    EXPECT_EQ(app.BaseWeaveId, kDemoBaseWeaveId);
    EXPECT_EQ(base.Weave.WeaveCaption, QStringLiteral("平纹"));
    EXPECT_EQ(text(base.Weave), QStringLiteral("1001"));
    EXPECT_FALSE(base.Weave.YuekuId.isEmpty());

    // The 13 demos take consecutive ids starting at kDemoBaseWeaveId, so this range covers them.
    // rows confirms that none is missing.
    execBound(app.Q, QStringLiteral("select id, ShowFilePath from Weaves where id between ? and ?"),
              {kDemoBaseWeaveId, kDemoBaseWeaveId + 12});
    int rows = 0;
    while (app.Q.next()) {
        ++rows;
        const QString picture = ws.file(QStringLiteral("WeaveImage/") + app.Q.value(1).toString());
        // The second column is a file name relative to the workspace's WeaveImage folder. A
        // missing or unreadable file gives a null QImage, whose size fails the check.
        EXPECT_EQ(QImage(picture).size(), QSize(90, 90)) << picture.toStdString();
    }
    app.Q.finish();
    EXPECT_EQ(rows, 13);
    // Every weave of the demo library is in a library set, where the weave library shows it.
    execBound(app.Q,
              QStringLiteral("select count(*) from Weaves where coalesce(YuekuId, '') = ''"));
    ASSERT_TRUE(app.Q.next());
    EXPECT_EQ(app.Q.value(0).toInt(), 0);
    app.Q.finish();
    // The placeholder picture is drawn at the same 90 x 90 as the previews.
    EXPECT_EQ(QImage(ws.file(QStringLiteral("WeaveImage/nopic.bmp"))).size(), QSize(90, 90));
    app.CloseDb();
}

TEST(WeavePreview, DrawsWarpUpDarkFromTheBottomRow)
{
    // A 2 x 2 weave with only cell (0,0) raised.
    const TWeaveData w = matrix(2, 2, QStringLiteral("1000"));
    const QImage img = DrawWeavePreview(w, 90);
    ASSERT_EQ(img.size(), QSize(90, 90));
    // 12 cells of 7 pixels: cell (0,0) is at the bottom left.
    const QColor bottomLeft = img.pixelColor(3, 86);
    const QColor above = img.pixelColor(3, 79);
    EXPECT_LT(bottomLeft.lightness(), 100);
    EXPECT_EQ(above, QColor(Qt::white));
    // x 3 + 14 is two cells to the right, where the 2-wide weave starts its next repeat. It must
    // match the first cell exactly.
    EXPECT_EQ(img.pixelColor(3 + 14, 86), bottomLeft); // the next repeat
    // A weave with no ends still yields a picture, all white.
    TWeaveData empty;
    empty.WeaveX = 0;
    EXPECT_EQ(DrawWeavePreview(empty).pixelColor(45, 45), QColor(Qt::white));
}
