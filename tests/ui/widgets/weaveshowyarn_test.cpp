#include "core/app/app.h"
#include "core/app/colorref.h"
#include "core/app/workspace.h"
#include "core/yarn/yarnimage.h"
#include "core/yarn/yarnshow.h"
#include "support/testlibrary.h"
#include "ui/widgets/weaveshow.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>

#include <memory>

using namespace qarna;
using namespace qarna::test;

namespace {

class WeaveShowYarn : public EngineLibraryTest
{
};

// A yarn of 2 + 3 + 1 rows with a few coloured cells and a palette of its own.
void fillSample(TYarnImage &yarn)
{
    ASSERT_TRUE(yarn.SetRows(2, 3, 1));
    for (int x = 0; x < TYarnImage::kColumns; x += 5)
        yarn.Data.SetCell(x, x % 6, quint8(1 + x % 4));
    yarn.Data.SetCell(511, 5, 9);
    yarn.Palette.set(0, 0x00102030);
    yarn.Palette.set(3, 0x0000FF00);
}

QPoint centre(const TWeaveShow &grid, int x, int y)
{
    return {x * grid.RowWidth() + grid.RowWidth() / 2,
            grid.height() - y * grid.RowHeight() - grid.RowHeight() / 2};
}

void click(TWeaveShow &grid, const QPoint &at)
{
    for (const auto &[type, button, buttons] :
         {std::tuple {QEvent::MouseButtonPress, Qt::LeftButton, Qt::MouseButtons(Qt::LeftButton)},
          std::tuple {QEvent::MouseButtonRelease, Qt::LeftButton, Qt::MouseButtons()}}) {
        QMouseEvent event(type, QPointF(at), QPointF(grid.mapToGlobal(at)), button, buttons,
                          Qt::NoModifier);
        QApplication::sendEvent(&grid, &event);
    }
}

} // namespace

TEST_P(WeaveShowYarn, SaveAndLoadRoundTripThroughTheLibrary)
{
    TYarnImage yarn;
    fillSample(yarn);
    TWeaveShow grid;
    grid.Col = 40;
    grid.SetYarnImage(&yarn);
    EXPECT_EQ(grid.ShowMode, smYarn);
    EXPECT_EQ(grid.Row, 6);
    EXPECT_EQ(grid.WeaveData(), &yarn.Data);
    const int id = grid.SaveYarn(app->Q, QStringLiteral("花式纱 'A'"), true);
    ASSERT_GT(id, 0);
    EXPECT_EQ(yarn.YarnRecord.YarnName, QStringLiteral("花式纱 'A'"));

    TWeaveShow loaded;
    loaded.Col = 40;
    loaded.SetRowWidth(7);
    ASSERT_TRUE(loaded.LoadYarn(app->Q, id));
    ASSERT_NE(loaded.Yarn(), nullptr);
    const TYarnImage &back = *loaded.Yarn();
    EXPECT_EQ(loaded.WeaveData(), &back.Data);
    EXPECT_EQ(back.YarnRecord.YarnName, QStringLiteral("花式纱 'A'"));
    EXPECT_EQ(loaded.Row, 6);
    EXPECT_EQ(loaded.UpRow(), 2);
    EXPECT_EQ(loaded.DownRow(), 1);
    EXPECT_EQ(loaded.RowWidth(), 7);
    EXPECT_EQ(loaded.Palette().text(), yarn.Palette.text());
    EXPECT_EQ(loaded.ColorBg, colorFromRef(0x00102030));
    for (int x = 0; x < TYarnImage::kColumns; ++x)
        for (int y = 0; y < 6; ++y)
            ASSERT_EQ(back.Data.Cell(x, y), yarn.Data.Cell(x, y)) << x << "," << y;
    // Cell (15, 3) holds 4, drawn in palette entry 4; the upper fringe line lies 2 rows down.
    EXPECT_EQ(loaded.Picture().pixelColor(centre(loaded, 15, 3)),
              colorFromRef(quint32(yarn.Palette.at(4))));
    EXPECT_EQ(loaded.Picture().pixelColor(3, 2 * loaded.RowHeight()), loaded.ColorFrame);

    // Saving over the record keeps its id; an unknown id leaves the grid as it was.
    loaded.Yarn()->Data.SetCell(1, 1, 2);
    EXPECT_EQ(loaded.SaveYarn(app->Q, QStringLiteral("改"), false), id);
    EXPECT_FALSE(loaded.LoadYarn(app->Q, id + 1000));
    EXPECT_EQ(loaded.Yarn()->YarnRecord.YarnName, QStringLiteral("改"));
    TYarnImage again;
    ASSERT_TRUE(again.LoadYarn(app->Q, id));
    EXPECT_EQ(again.Data.Cell(1, 1), 2);
    EXPECT_EQ(again.YarnRecord.YarnName, QStringLiteral("改"));
}

TEST_P(WeaveShowYarn, RefusesWhatCannotBeSaved)
{
    TWeaveShow plain;
    EXPECT_EQ(plain.SaveYarn(app->Q, QStringLiteral("无"), true), -1);
    EXPECT_FALSE(plain.LoadYarn(app->Q, 12345));
    EXPECT_EQ(plain.Yarn(), nullptr);
    EXPECT_EQ(plain.ShowMode, smWeave);

    // A view with fewer rows than both fringes still stores a picture that reads back.
    TYarnImage yarn;
    fillSample(yarn);
    TWeaveShow grid;
    grid.SetYarnImage(&yarn);
    grid.Row = 1;
    const int id = grid.SaveYarn(app->Q, QStringLiteral("窄"), true);
    ASSERT_GT(id, 0);
    TYarnImage back;
    ASSERT_TRUE(back.LoadYarn(app->Q, id));
    EXPECT_EQ(back.Rows(), 3);
}

TEST_P(WeaveShowYarn, EditsReachTheLinkedYarnPicture)
{
    TYarnImage yarn;
    fillSample(yarn);
    TWeaveShow grid;
    grid.Col = 30;
    grid.SetYarnImage(&yarn);
    TYarnShow strip;
    grid.LinkedYarnShow = &strip;
    grid.Repaint();
    ASSERT_EQ(strip.Bitmap.size(), QSize(TYarnImage::kColumns, 6));
    EXPECT_EQ(strip.Bitmap.pixelColor(511, 0), colorFromRef(quint32(yarn.Palette.at(9))));
    EXPECT_EQ(strip.Bitmap.pixelColor(2, 5), grid.ColorBg);

    // A pen click on the empty cell (2, 0) marks it in the yarn and in the strip.
    grid.PenValue = 3;
    click(grid, centre(grid, 2, 0));
    EXPECT_EQ(yarn.Data.Cell(2, 0), 3);
    EXPECT_EQ(strip.Bitmap.pixelColor(2, 5), QColor(0, 255, 0));
    // Clicking it again erases it in both.
    click(grid, centre(grid, 2, 0));
    EXPECT_EQ(yarn.Data.Cell(2, 0), 0);
    EXPECT_EQ(strip.Bitmap.pixelColor(2, 5), grid.ColorBg);

    // A change of the yarn's palette shows in the strip at the next repaint.
    yarn.Palette.set(9, 0x000000FF);
    grid.Repaint();
    EXPECT_EQ(strip.Bitmap.pixelColor(511, 0), QColor(255, 0, 0));
}

QARNA_ON_BOTH_ENGINES(WeaveShowYarn);
