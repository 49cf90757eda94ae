#include "core/demo/demoworkspace.h"
#include "core/tryon/garmentmodels.h"
#include "core/tryon/patternmatch.h"
#include "core/tryon/showdesign.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

#include <QPainter>

using namespace qarna;
using namespace qarna::test;

TEST(PatternMatch, RepeatAsTheEngineReducesIt)
{
    // 60 pixels tiled 17 times to 1020, reduced by 3.5 to 291 (truncated): 291 / 17.
    EXPECT_NEAR(TextureRepeat({60, 40}, 3.5f).width(), 291.0 / 17, 1e-9);
    EXPECT_NEAR(TextureRepeat({60, 40}, 3.5f).height(), 194.0 / 17, 1e-9);
    EXPECT_TRUE(TextureRepeat({60, 40}, 0).isEmpty());
}

namespace {

// A flat region: cols x rows points spacing apart from origin, in photograph coordinates.
void addFlatRegion(TShowDesign &model, int layers, QPoint origin, int cols, int rows, int spacing)
{
    TShowPanel &r = model.AddRegion();
    r.Left = 0;
    r.Top = 0;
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
            points.append(QStringLiteral("%1,%2").arg(origin.x() + x * spacing).arg(origin.y() + y * spacing));
    r.AllWCPos = points.join(QLatin1Char('|'));
    model.ParsePoints(model.RegionCount);
}

} // namespace

// Two flat pieces, one above the other, the lower one's pattern shifted: matched, the checks run
// on across the whole seam, as they would on the uncut cloth.
TEST(PatternMatch, FlatPiecesMatchAlongTheWholeSeam)
{
    TShowDesign model;
    addFlatRegion(model, 1, {20, 20}, 12, 6, 20); // rows 20..120
    addFlatRegion(model, 2, {20, 110}, 12, 6, 20); // rows 110..210, overlapping the first's hem
    QImage mask(280, 240, QImage::Format_RGB888);
    mask.fill(Qt::black);
    {
        QPainter p(&mask);
        p.fillRect(QRect(25, 25, 210, 90), QColor(0, 250, 0)); // band 0: region 1
        p.fillRect(QRect(25, 115, 210, 90), QColor(0, 240, 0)); // band 1: region 2
    }
    const QSizeF repeat = TextureRepeat({48, 48}, 3.5f);
    model.RegionOffsets[0] = QPoint(2, 1);
    model.RegionOffsets[1] = QPoint(7, -5);
    const double reach = 1000;
    ASSERT_GT(SeamMismatch(model, mask, repeat, 1, 2, reach), 4);
    const auto seams = MatchChecks(model, mask, repeat);
    ASSERT_EQ(seams.size(), 1);
    EXPECT_EQ(seams.firstKey(), qMakePair(2, 1));
    EXPECT_EQ(model.RegionOffset(1), QPoint(2, 1)); // the first region keeps its offset
    EXPECT_LE(SeamMismatch(model, mask, repeat, 1, 2, reach), 1.0);
}

// On both demo models every piece meets the body, and its checks continue across the seam where
// a tailor matches them, the middle of the seam (a gathered skirt or a set-in sleeve takes more
// cloth than the body along the seam, so the checks drift apart from there). The pixel rows on
// either side of a gathered seam already drift by most of a pixel, so the bound is a pixel and a
// half of the repeat's 13.7; half a repeat off shows as a mismatch.
TEST(PatternMatch, DemoModelsMatchInTheMiddleOfEverySeam)
{
    TempWorkspace ws;
    initWorkspace(ws.path());
    for (const int id : {1, 2}) {
        SCOPED_TRACE(id);
        TShowDesign model;
        const TGarmentModel garment = LoadGarmentModel(ws.path(), id, model);
        const QSizeF repeat = TextureRepeat({48, 48}, 3.5f);
        const auto seams = MatchChecks(model, garment.Mask, repeat);
        EXPECT_EQ(seams.size(), model.RegionCount - 1);
        for (auto seam = seams.cbegin(); seam != seams.cend(); ++seam) {
            const auto [b, a] = seam.key();
            SCOPED_TRACE(b);
            EXPECT_EQ(a, 1);
            EXPECT_LE(SeamMismatch(model, garment.Mask, repeat, a, b, 1), 1.5);
            model.RegionOffsets[size_t(b - 1)] += QPoint(int(repeat.width() / 2), 0);
            EXPECT_GT(SeamMismatch(model, garment.Mask, repeat, a, b, 1), 4.0);
            model.RegionOffsets[size_t(b - 1)] -= QPoint(int(repeat.width() / 2), 0);
        }
    }
}
