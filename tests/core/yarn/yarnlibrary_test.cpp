/*
 * Tests saving yarn pictures to the library database and reading them back, with every test run on
 * both database engines. Each test builds a yarn, either sampleYarn or a demo yarn, and stores it
 * with SaveYarn, which writes a YarnData record and a WeaveData picture. It then checks what reads
 * those rows: LoadYarn, the library images, the TYarnShow strips, a fabric drawn with a fancy
 * yarn, and the demo fabric. All tests share the fixture's app->Q query and call finish after
 * reading a row by hand.
 */
#include "core/app/app.h"
#include "core/app/colorref.h"
#include "core/app/database.h"
#include "core/app/workspace.h"
#include "core/fabric/fabricdesign.h"
#include "core/fabric/scchangefabricshow.h"
#include "core/fabric/yarnimagesource.h"
#include "core/weave/weavedata.h"
#include "core/demo/demoyarns.h"
#include "core/yarn/yarnimage.h"
#include "core/yarn/yarnlibraryimages.h"
#include "core/yarn/yarnshow.h"
#include "support/testlibrary.h"

#include <gtest/gtest.h>

#include <QSqlQuery>

#include <memory>

using namespace qarna;
using namespace qarna::test;

namespace {

// Parameterised fixture, so each TEST_P runs once per engine. weaveRows counts every WeaveData
// row, which tells how many pictures a save wrote.
class YarnLibrary : public EngineLibraryTest
{
protected:
    int weaveRows() { return countOf(QStringLiteral("select count(*) from WeaveData")); }
};

// A yarn of 1 + 3 + 2 rows whose cells hold palette indices up to 200.
TYarnImage sampleYarn()
{
    // SetRows(1, 3, 2) gives UpRow 1, a body of 3 and DownRow 2, so the yarn is 6 rows high.
    TYarnImage yarn;
    yarn.SetRows(1, 3, 2);
    // Cells get (x*7 + y*3) % 17, a value from 0 to 16; for example x = 1, y = 2 gives 13.
    for (int x = 0; x < TYarnImage::kColumns; ++x)
        for (int y = 0; y < yarn.Rows(); ++y)
            yarn.Data.SetCell(x, y, quint8((x * 7 + y * 3) % 17));
    // Column 511, row 5 is the last cell. Giving it 200 puts one index far above the others.
    yarn.Data.SetCell(511, 5, 200);
    yarn.Palette.set(0, 0x203040);
    yarn.Palette.set(12, 0x00FF00);
    return yarn;
}

} // namespace

TEST_P(YarnLibrary, ImageWithWideIndicesLoadsBackUnchanged)
{
    TYarnImage yarn = sampleYarn();
    QStringList messages;
    const int id = yarn.SaveYarn(app->Q, QStringLiteral("花式纱 O'Neil"), true,
                                 [&](const QString &m) { messages << m; });
    // A non-positive id means the save failed, and the collected messages explain why.
    ASSERT_GT(id, 0) << messages.join(u'\n').toStdString();

    TYarnImage loaded;
    ASSERT_TRUE(loaded.LoadYarn(app->Q, id));
    // 6 rows is 1 + 3 + 2, matching the fringes and body set in sampleYarn.
    EXPECT_EQ(loaded.Rows(), 6);
    EXPECT_EQ(loaded.UpRow, 1);
    EXPECT_EQ(loaded.DownRow, 2);
    EXPECT_EQ(loaded.BodyWidth(), 3);
    EXPECT_EQ(loaded.Palette.text(), yarn.Palette.text());
    EXPECT_EQ(loaded.YarnRecord.YarnName, QStringLiteral("花式纱 O'Neil"));
    // Every cell is compared, including the 200 at (511, 5).
    for (int x = 0; x < TYarnImage::kColumns; ++x)
        for (int y = 0; y < 6; ++y)
            ASSERT_EQ(loaded.Data.Cell(x, y), yarn.Data.Cell(x, y)) << x << ',' << y;

    // The picture row the loaded record points at must be 512 columns by 6 rows, with the caption
    // and kind 0 that SaveYarn gives yarn pictures.
    execBound(app->Q,
              QStringLiteral("select WeaveX, WeaveY, WeaveCaption, WeaveKind from WeaveData "
                             "where WeaveId = ?"),
              {loaded.YarnRecord.WeaveId});
    ASSERT_TRUE(app->Q.next());
    EXPECT_EQ(app->Q.value(0).toInt(), 512);
    EXPECT_EQ(app->Q.value(1).toInt(), 6);
    EXPECT_EQ(app->Q.value(2).toString(), QStringLiteral("纱线图"));
    EXPECT_EQ(app->Q.value(3).toInt(), 0);
    // Releases the shared query before the next test uses it.
    app->Q.finish();
}

TEST_P(YarnLibrary, SavingTwiceLeavesTwoImagesAndPointsAtTheNewer)
{
    TYarnImage yarn = sampleYarn();
    // The count is taken before any save, so the two saves below must add exactly two pictures.
    const int rowsBefore = weaveRows();
    const int id = yarn.SaveYarn(app->Q, QStringLiteral("纱1"), false);
    ASSERT_GT(id, 0);
    const int firstImage = yarn.YarnRecord.WeaveId;
    yarn.Data.SetCell(0, 0, 9);
    // Saving with asNew false keeps the yarn id but writes a new picture and points the record at
    // it.
    EXPECT_EQ(yarn.SaveYarn(app->Q, QStringLiteral("纱1 改"), false), id);
    EXPECT_NE(yarn.YarnRecord.WeaveId, firstImage);
    EXPECT_EQ(weaveRows(), rowsBefore + 2);

    TYarnImage loaded;
    ASSERT_TRUE(loaded.LoadYarn(app->Q, id));
    EXPECT_EQ(loaded.YarnRecord.WeaveId, yarn.YarnRecord.WeaveId);
    EXPECT_EQ(loaded.YarnRecord.YarnName, QStringLiteral("纱1 改"));
    // The changed cell shows that the load read the newer picture, not the first one.
    EXPECT_EQ(loaded.Data.Cell(0, 0), 9);

    // Save as new leaves the first yarn and makes another.
    const int other = yarn.SaveYarn(app->Q, QStringLiteral("纱2"), true);
    // A save as new gets a fresh id above the existing yarn's.
    EXPECT_GT(other, id);
}

// A yarn is found by its name: a save without one is refused before anything is written, and a
// name is stored without the blanks around it.
TEST_P(YarnLibrary, ANamelessYarnIsNotSaved)
{
    TYarnImage yarn = sampleYarn();
    const int id = yarn.SaveYarn(app->Q, QStringLiteral(" 纱1 "), true);
    ASSERT_GT(id, 0);
    const int yarns = countOf(QStringLiteral("select count(*) from YarnData"));
    const int pictures = weaveRows();
    // All four cases, each mode with an empty and a whitespace-only name, must return -1 and give
    // exactly one message.
    for (const bool asNew : {true, false})
        for (const QString &name : {QString(), QStringLiteral("  \t")}) {
            QStringList messages;
            EXPECT_EQ(yarn.SaveYarn(app->Q, name, asNew,
                                    [&messages](const QString &m) { messages << m; }),
                      -1);
            EXPECT_EQ(messages, QStringList {QStringLiteral("纱线名称不能为空，纱线没有保存。")});
        }
    // Neither table grew, so the refusals wrote nothing.
    EXPECT_EQ(countOf(QStringLiteral("select count(*) from YarnData")), yarns);
    EXPECT_EQ(weaveRows(), pictures);
    TYarnImage loaded;
    ASSERT_TRUE(loaded.LoadYarn(app->Q, id));
    EXPECT_EQ(loaded.YarnRecord.YarnName, QStringLiteral("纱1"));
}

TEST_P(YarnLibrary, MissingOrBrokenYarnsDoNotLoad)
{
    TYarnImage yarn;
    // Neither id exists, so both loads fail.
    EXPECT_FALSE(yarn.LoadYarn(app->Q, 99999));
    EXPECT_FALSE(yarn.LoadYarn(app->Q, -1));
    // A record whose fringes need more rows than its picture has.
    TYarnImage broken = sampleYarn();
    const int id = broken.SaveYarn(app->Q, QStringLiteral("坏"), true);
    // With UPRow 5 the fringes and body need 5 + 3 + 2 = 10 rows, but the stored picture has 6.
    execBound(app->Q, QStringLiteral("update YarnData set UPRow = 5 where YarnId = ?"), {id});
    EXPECT_FALSE(yarn.LoadYarn(app->Q, id));
    // The library images and the vertical strip refuse the same record as LoadYarn does.
    EXPECT_FALSE(TYarnLibraryImages::Instance().LoadYarnImages(app->Q, id).has_value());
    EXPECT_TRUE(TYarnShow::LoadVertical(app->Q, id).isNull());
    EXPECT_FALSE(TYarnLibraryImages::Instance().LoadYarnImages(app->Q, 99999).has_value());
}

TEST_P(YarnLibrary, PicturesStandForTheEndAndLieForThePick)
{
    TYarnImage yarn = sampleYarn();
    const int id = yarn.SaveYarn(app->Q, QStringLiteral("纱"), true);
    const auto images = TYarnLibraryImages::Instance().LoadYarnImages(app->Q, id);
    ASSERT_TRUE(images.has_value());
    // Thickness equals the yarn's 6 rows.
    EXPECT_EQ(images->Thickness, 6);
    // Weft lies along the pick, 512 wide by 6 high. Warp is the same picture turned to stand, 6
    // wide by 512 high.
    ASSERT_EQ(images->Weft.size(), QSize(512, 6));
    ASSERT_EQ(images->Warp.size(), QSize(6, 512));
    // Every 37th column is sampled: 0, 37, and so on up to 481.
    for (int x = 0; x < 512; x += 37)
        for (int y = 0; y < 6; ++y) {
            const int v = yarn.Data.Cell(x, y);
            const QColor expected = colorFromRef(quint32(yarn.Palette.at(v)));
            // Data row y is drawn at pixel row 5 - y, so row 0 sits at the bottom. Warp swaps x
            // and y.
            EXPECT_EQ(images->Weft.pixelColor(x, 5 - y), expected) << x << ',' << y;
            EXPECT_EQ(images->Warp.pixelColor(y, x), expected) << x << ',' << y;
        }
    // LoadHorizontal gives the weft picture in RGB888.
    EXPECT_EQ(TYarnShow::LoadHorizontal(app->Q, id),
              images->Weft.convertToFormat(QImage::Format_RGB888));
    EXPECT_EQ(TYarnImageSource::Default(), &TYarnLibraryImages::Instance());

    // The navigator strip paints the same picture from the designer's matrix.
    TYarnShow strip;
    // The strip only points at the yarn's matrix and palette, so yarn must outlive it.
    strip.Data = &yarn.Data;
    strip.Colors = &yarn.Palette;
    strip.Cols = 512;
    strip.Rows = 6;
    strip.BackColor = colorFromRef(0x203040);
    strip.Draw();
    // Drawing from the matrix must match the library's weft picture pixel for pixel.
    EXPECT_EQ(strip.Bitmap, images->Weft);
    strip.DrawCell(3, 0, Qt::magenta);
    // Cell (3, 0) lands at pixel row 5, the same bottom-up flip as the weft picture.
    EXPECT_EQ(strip.Bitmap.pixelColor(3, 5), QColor(Qt::magenta));
    strip.DrawCell(600, 0, Qt::magenta); // outside: ignored
}

TEST_P(YarnLibrary, FancyYarnChangesTheFabricExactlyWhereItLies)
{
    TYarnImage yarn = DemoShadedYarn();
    // Every yarn width is set to this row count, so both fabric pictures come out the same size.
    const int rows = yarn.Rows();
    const int id = yarn.SaveYarn(app->Q, QStringLiteral("阴影"), true);
    ASSERT_GT(id, 0);

    TWeaveData weave;
    weave.WeaveX = 2;
    weave.WeaveY = 2;
    weave.SetCell(0, 0, 1);
    weave.SetCell(1, 1, 1);
    // Yarn B is a colour no pixel of the fancy yarn has.
    const QColor flatB(1, 2, 3);
    QImage pictures[2];
    // Draws the fabric twice: plain (fancy 0), then with the saved yarn at position 1 (fancy 1).
    for (int fancy = 0; fancy < 2; ++fancy) {
        TScChangeFabricShow show;
        show.Weave = &weave;
        show.Tex.WarpOrder = QStringLiteral("3A2B");
        show.Tex.WeftOrder = QStringLiteral("2C1B");
        show.Tex.DensityX = 100;
        show.Tex.DensityY = 100;
        // Three colours joined by 'p'; flatB is the second entry.
        show.Tex.YarnColors = QStringLiteral("255p%1p65280").arg(colorToRef(flatB));
        show.Tex.YarnWidths = QStringLiteral("%1p%1p%1").arg(rows);
        show.InitParameter();
        if (fancy) {
            // Sets the yarn and loads it, then runs InitParameter again before drawing.
            show.TexYarns.SetYarn(1, id);
            show.LoadYarns(app->Q);
            show.InitParameter();
        }
        ASSERT_TRUE(show.DrawFabric());
        pictures[fancy] = show.RepeatImage;
    }
    ASSERT_EQ(pictures[0].size(), pictures[1].size());
    int whereB = 0;
    for (int y = 0; y < pictures[0].height(); ++y)
        for (int x = 0; x < pictures[0].width(); ++x) {
            // Pixels may differ only where the plain picture shows yarn B, and must differ at
            // every one of them.
            const bool isB = pictures[0].pixelColor(x, y) == flatB;
            whereB += isB;
            ASSERT_EQ(pictures[1].pixelColor(x, y) != pictures[0].pixelColor(x, y), isB)
                << x << ',' << y;
        }
    // Yarn B must show somewhere, or the check above would pass without testing anything.
    EXPECT_GT(whereB, 0);
}

TEST_P(YarnLibrary, DemoFabricCarriesTheDemoYarns)
{
    // Finds the demo fabric by its name prefix and counts its rows in texYarns.
    execBound(app->Q,
              QStringLiteral("select t.texid, count(y.YarnId) from textitle t join texYarns y on "
                             "y.texId = t.texid where t.TexName like ? group by t.texid"),
              {QStringLiteral("SX-2108%")});
    ASSERT_TRUE(app->Q.next());
    const int texId = app->Q.value(0).toInt();
    // The demo fabric carries exactly two yarns.
    EXPECT_EQ(app->Q.value(1).toInt(), 2);
    app->Q.finish();

    TFabricDesign design;
    ASSERT_TRUE(design.LoadFromLibrary(app->Q, texId));
    // Each weft strip's middle row is read across 512 columns. A flat yarn would give one colour,
    // so more than one shows that the demo yarn's picture is used.
    for (int position : {1, 2}) {
        const QImage &strip = design.View.WeftStrip[position];
        QSet<QRgb> colours;
        for (int x = 0; x < 512; ++x)
            colours.insert(strip.pixel(x, strip.height() / 2));
        EXPECT_GT(colours.size(), 1) << "position " << position;
    }
    // Yarn widths at positions 1 and 2 follow the row counts of the marl and shaded demo yarns.
    EXPECT_EQ(design.View.YarnWidth[1], DemoMarlYarn().Rows());
    EXPECT_EQ(design.View.YarnWidth[2], DemoShadedYarn().Rows());
    EXPECT_FALSE(design.Render({}).isNull());
}

// Registers the suite once for each database engine.
QARNA_ON_BOTH_ENGINES(YarnLibrary);
