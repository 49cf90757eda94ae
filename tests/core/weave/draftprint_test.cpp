#include "core/weave/draftprint.h"
#include "core/weave/loomdraft.h"
#include "core/weave/weavedatas.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

using namespace qarna;

namespace {

// A 2/2 twill over ends ends, straight drafted on four shafts.
TWeaveDatas twill(int ends, int picks)
{
    TWeaveDatas w;
    w.Weave.WeaveX = ends;
    w.Weave.WeaveY = picks;
    for (int x = 0; x < ends; ++x)
        for (int y = 0; y < picks; ++y)
            w.Weave.SetCell(x, y, (x + y) % 4 < 2 ? 1 : 0);
    w.ChuanZong.WeaveX = ends;
    w.ChuanZong.WeaveY = 4;
    ShunChuan(w.ChuanZong);
    w.WenBan.WeaveX = 4;
    w.WenBan.WeaveY = picks;
    MakeWenban(w.Weave, w.WenBan, w.ChuanZong);
    w.ChuanKou.WeaveX = ends;
    w.ChuanKou.WeaveY = 2;
    UniformChuanKou(QStringLiteral("2"), w.ChuanKou);
    return w;
}

int darkCells(const QImage &page)
{
    int dark = 0;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            dark += qGray(page.pixel(x, y)) < 60 ? 1 : 0;
    return dark;
}

} // namespace

// A 16-end twill fits one page; 200 ends by 120 picks go on over blocks of whole fours.
TEST(DraftPrint, PagesAndCells)
{
    const TWeaveDatas small = twill(16, 16);
    const TDraftPrint one(small, QStringLiteral("2/2斜纹"));
    EXPECT_EQ(one.PageCount(), 1);
    EXPECT_EQ(one.EndsPerPage() % 4, 0);
    EXPECT_GE(TDraftPrint::kCellMm, 3.0);

    const TWeaveDatas large = twill(200, 120);
    const TDraftPrint many(large, QStringLiteral("2/2斜纹"));
    const int across = (200 + many.EndsPerPage() - 1) / many.EndsPerPage();
    const int down = (120 + many.PicksPerPage() - 1) / many.PicksPerPage();
    EXPECT_GT(across, 1);
    EXPECT_EQ(many.PageCount(), across * down);

    // Drawn at 4 pixels a millimetre, the page holds the marked cells of the used area only:
    // half the weave's cells, one drafting cell an end, half the lifting plan.
    QImage page(840, 1188, QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter painter(&page);
    one.PaintPage(painter, 4, 0);
    painter.end();
    const int cellPixels = 14 * 14; // 3.5 mm at 4 px/mm, less the grid lines
    EXPECT_NEAR(double(darkCells(page)) / cellPixels, 16 * 16 / 2 + 16 + 16 * 4 / 2 + 16, 30);
}
