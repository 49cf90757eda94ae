/*
 * Checks how TShowDesign reads a region file and a region offsets file. The helpers build a region
 * file's text from a map of default keys, each suffixed with the region number, and write it
 * GBK-encoded at the path ConfigPath is given. Each test then calls LoadRegions and inspects the
 * regions. A warped region (MustMapping 1) is expected to take the subdivided SubPosition grid in
 * place of its own. A damaged file is expected to throw an Exception naming the region and key
 * while the regions loaded before stay, and offsets and per-region fabrics are expected to
 * round-trip through SaveRegionOffsets and LoadRegionOffsets.
 */
#include "core/app/exception.h"
#include "core/tryon/showdesign.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

using namespace qarna;
using namespace qarna::test;

namespace {

// A point list of cols x rows points, spacing apart, starting at origin.
QString gridText(int cols, int rows, int spacing, QPoint origin = {})
{
    // Points run row by row, each entry x before y, joined by '|': gridText(2, 2, 10) gives
    // 0,0|10,0|0,10|10,10.
    QStringList points;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c)
            points.append(QStringLiteral("%1,%2")
                              .arg(origin.x() + c * spacing)
                              .arg(origin.y() + r * spacing));
    return points.join(QLatin1Char('|'));
}

// The keys of one region; entries of overrides replace or add keys.
QString regionText(int n, const QMap<QString, QString> &overrides = {})
{
    // The defaults describe a 4 x 3 grid 40 apart which DepartsTo 2 subdivides into (4-1)*2+1 = 7
    // by (3-1)*2+1 = 5 points 20 apart, exactly the list SubPosition holds.
    QMap<QString, QString> keys = {
        {QStringLiteral("WcTop"), QStringLiteral("10")},
        {QStringLiteral("WcLeft"), QStringLiteral("20")},
        {QStringLiteral("WcHang"), QStringLiteral("3")},
        {QStringLiteral("WcLie"), QStringLiteral("4")},
        {QStringLiteral("HSpace"), QStringLiteral("40")},
        {QStringLiteral("VSpace"), QStringLiteral("30")},
        {QStringLiteral("DepartsTo"), QStringLiteral("2")},
        {QStringLiteral("WCCount"), QStringLiteral("12")},
        {QStringLiteral("Layers"), QString::number(n)},
        {QStringLiteral("LayerColors"), QStringLiteral("0")},
        {QStringLiteral("MustMapping"), QStringLiteral("1")},
        {QStringLiteral("AllWCPos"), gridText(4, 3, 40)},
        {QStringLiteral("SubPosition"), gridText(7, 5, 20)},
        {QStringLiteral("HandDrawing"), QStringLiteral("0")},
        {QStringLiteral("IsUsed"), QString()},
        {QStringLiteral("WcName"), QStringLiteral("前片%1").arg(n)},
        {QStringLiteral("WcEName"), QStringLiteral("Front%1").arg(n)},
    };
    // An override of a key not among the defaults adds it as a new line.
    for (auto it = overrides.begin(); it != overrides.end(); ++it)
        keys[it.key()] = it.value();
    QString text;
    // QMap walks its keys in sorted order, so the lines come out alphabetically, each key suffixed
    // with the region number, as WcTop2=10, and ended with CRLF.
    for (auto it = keys.begin(); it != keys.end(); ++it)
        text += it.key() + QString::number(n) + QLatin1Char('=') + it.value()
            + QStringLiteral("\r\n");
    return text;
}

QString writeRegionFile(const TempWorkspace &ws, const QString &text)
{
    // Every call writes the same name under WeaveImage, so a later write replaces the file
    // ConfigPath already points at.
    const QString path = ws.file(QStringLiteral("WeaveImage/vssver.scc"));
    // The text is written GBK-encoded, so the Chinese names checked later come back right only if
    // the file is read as GBK.
    writeBytes(path, toGbk(text));
    return path;
}

} // namespace

TEST(TShowDesign, SubdividedGridOfAWarpedRegion)
{
    TempWorkspace ws;
    TShowDesign model;
    model.ConfigPath = writeRegionFile(
        ws,
        QStringLiteral("AllLayer=2\r\n") + regionText(1)
            + regionText(2, {{QStringLiteral("MustMapping"), QStringLiteral("0")}}));
    model.LoadRegions();
    ASSERT_EQ(model.RegionCount, 2);

    const TShowPanel &warped = model.Region(1);
    // Region 1 keeps MustMapping 1, so it takes the subdivided grid: 7 columns, 5 rows, 35 points,
    // and spacings halved from 40 and 30 to 20 and 15.
    EXPECT_EQ(warped.WcHang, 5);
    EXPECT_EQ(warped.WcLie, 7);
    EXPECT_EQ(warped.WCCount, 35);
    EXPECT_EQ(warped.HSpace, 20);
    EXPECT_EQ(warped.VSpace, 15);
    EXPECT_EQ(warped.Points.size(), 35u);
    // FileWCPos keeps the grid as written in the file, while AllWCPos now holds the SubPosition
    // list.
    EXPECT_EQ(warped.FileWCPos, gridText(4, 3, 40));
    EXPECT_EQ(warped.AllWCPos, gridText(7, 5, 20));
    // Index 8 in a 7-column grid is row 1, column 1, which at spacing 20 sits at 20,20.
    EXPECT_EQ(warped.Points[8].X, 20);
    EXPECT_EQ(warped.Points[8].Y, 20);
    // The default IsUsed value is empty, and an empty value counts as used.
    EXPECT_TRUE(warped.IsUsed);
    EXPECT_EQ(warped.WcName, QStringLiteral("前片1"));

    const TShowPanel &flat = model.Region(2);
    // With MustMapping 0 the file's 4 x 3 grid at spacing 40 is kept as it is.
    EXPECT_EQ(flat.WCCount, 12);
    EXPECT_EQ(flat.HSpace, 40);
    EXPECT_EQ(flat.Points.size(), 12u);
    // The first grid point is 0,0, so the expected point equals WcLeft 20 and WcTop 10.
    EXPECT_EQ(model.FirstPoint(1), QPoint(20, 10));
}

TEST(TShowDesign, PointKindsOfTwelveByThree)
{
    TempWorkspace ws;
    TShowDesign model;
    model.ConfigPath
        = writeRegionFile(ws,
                          QStringLiteral("AllLayer=1\r\n")
                              + regionText(1,
                                           {{QStringLiteral("MustMapping"), QStringLiteral("0")},
                                            {QStringLiteral("WcLie"), QStringLiteral("12")},
                                            {QStringLiteral("WCCount"), QStringLiteral("36")},
                                            {QStringLiteral("AllWCPos"), gridText(12, 3, 10)}}));
    model.LoadRegions();
    const auto &points = model.Region(1).Points;
    ASSERT_EQ(points.size(), 36u);
    // In the 12 x 3 grid, points 11 and 23 end the first two rows, 24 to 34 lie on the bottom row
    // and 35 is the last corner; every other point is expected to have Kind 0.
    for (int i = 0; i < 36; ++i) {
        int expected = 0;
        if (i == 11 || i == 23)
            expected = 2;
        else if (i >= 24 && i <= 34)
            expected = 1;
        else if (i == 35)
            expected = 3;
        EXPECT_EQ(points[size_t(i)].Kind, expected) << "point " << i;
    }
}

TEST(TShowDesign, UsedFlagAndNames)
{
    TempWorkspace ws;
    TShowDesign model;
    model.ConfigPath = writeRegionFile(
        ws,
        QStringLiteral("AllLayer=3\r\n")
            + regionText(1, {{QStringLiteral("IsUsed"), QStringLiteral("0")}})
            + regionText(2, {{QStringLiteral("IsUsed"), QStringLiteral(" ")}})
            + regionText(3, {{QStringLiteral("IsUsed"), QStringLiteral("True")}}));
    model.LoadRegions();
    // IsUsed reads 0 as not used, while a blank and True both count as used.
    EXPECT_FALSE(model.Region(1).IsUsed);
    EXPECT_TRUE(model.Region(2).IsUsed);
    EXPECT_TRUE(model.Region(3).IsUsed);

    const QStringList chinese
        = {QStringLiteral("1:前片1"), QStringLiteral("2:前片2"), QStringLiteral("3:前片3")};
    // Only the value English, after trimming, picks the English names; anything else, English1 and
    // empty included, gives the Chinese ones, each written as number:name.
    EXPECT_EQ(model.RegionNames(QStringLiteral("English1")), chinese);
    EXPECT_EQ(model.RegionNames(QString()), chinese);
    EXPECT_EQ(model.RegionNames(QStringLiteral(" English ")),
              QStringList({QStringLiteral("1:Front1"), QStringLiteral("2:Front2"),
                           QStringLiteral("3:Front3")}));
}

TEST(TShowDesign, DamagedFilesFailNamingRegionAndKey)
{
    struct Case
    {
        const char *what;
        QString key;
        QString value;
        QString expected;
    };
    // Each case damages one key of region 2, and expected is that key with the region's number,
    // which the error must name; the short sub list has 7 x 4 = 28 entries where the subdivided
    // grid needs 35.
    const Case cases[] = {
        {"word for a number", QStringLiteral("WcTop"), QStringLiteral("abc"),
         QStringLiteral("WcTop2")},
        {"empty number", QStringLiteral("Layers"), QString(), QStringLiteral("Layers2")},
        {"short sub list", QStringLiteral("SubPosition"), gridText(7, 4, 20),
         QStringLiteral("SubPosition2")},
        {"entry without comma", QStringLiteral("SubPosition"),
         gridText(7, 5, 20).replace(QStringLiteral("20,0"), QStringLiteral("20")),
         QStringLiteral("SubPosition2")},
        {"no columns", QStringLiteral("WcLie"), QStringLiteral("0"), QStringLiteral("WcLie2")},
        {"no subdivision", QStringLiteral("DepartsTo"), QStringLiteral("0"),
         QStringLiteral("DepartsTo2")},
        {"bad flag", QStringLiteral("IsUsed"), QStringLiteral("maybe"), QStringLiteral("IsUsed2")},
    };
    for (const Case &c : cases) {
        TempWorkspace ws;
        TShowDesign model;
        // A good one-region file is loaded first, so the test can check that a failed reload
        // leaves it in place.
        model.ConfigPath = writeRegionFile(ws, QStringLiteral("AllLayer=1\r\n") + regionText(1));
        model.LoadRegions();
        // The same path is overwritten, so ConfigPath needs no change.
        writeRegionFile(ws,
                        QStringLiteral("AllLayer=2\r\n") + regionText(1)
                            + regionText(2, {{c.key, c.value}}));
        try {
            model.LoadRegions();
            ADD_FAILURE() << c.what << ": no error";
        } catch (const Exception &e) {
            EXPECT_TRUE(e.message().contains(c.expected))
                << c.what << ": " << e.message().toStdString();
            // The message also names the region by its position.
            EXPECT_TRUE(e.message().contains(QStringLiteral("第 2 个部位"))) << c.what;
        }
        // The regions loaded before stay in use.
        EXPECT_EQ(model.RegionCount, 1) << c.what;
        // The 35 points show that region 1 is still the subdivided grid from the first load.
        EXPECT_EQ(model.Region(1).Points.size(), 35u) << c.what;
    }

    TShowDesign model;
    // A file that cannot be opened also throws.
    model.ConfigPath = QStringLiteral("/nonexistent/vssver.scc");
    EXPECT_THROW(model.LoadRegions(), Exception);
}

TEST(TShowDesign, MaskBands)
{
    // The expected bands fit 9 - (g - 156) / 10 for green 156 to 245 and 0 outside that range: 200
    // gives 9 - 44 / 10 = 9 - 4 = 5, and 246 falls to 0.
    const std::pair<int, int> cases[]
        = {{0, 0},   {150, 0}, {155, 0}, {156, 9}, {160, 9}, {165, 9}, {166, 8},
           {200, 5}, {236, 1}, {245, 1}, {246, 0}, {250, 0}, {255, 0}};
    for (const auto &[green, band] : cases)
        EXPECT_EQ(maskBand(green), band) << "green " << green;
}

TEST(TShowDesign, RegionOffsetsFile)
{
    TempWorkspace ws;
    TShowDesign model;
    // Index 0 is region 1 and index 23 is region 24.
    model.RegionOffsets[0] = QPoint(10, -3);
    model.RegionOffsets[23] = QPoint(-7, 250);
    const QString file = ws.file(QStringLiteral("offsets.txt"));
    model.SaveRegionOffsets(file);
    // Lines are numbered from 1, and regions whose offset was never set are written as 0,0.
    EXPECT_TRUE(readBytes(file).startsWith("1=10,-3\r\n2=0,0\r\n"));

    TShowDesign loaded;
    loaded.LoadRegionOffsets(file);
    EXPECT_EQ(loaded.RegionOffsets, model.RegionOffsets);
    // RegionOffset takes a 1-based region number; 25 lies past the saved lines and reads as no
    // offset.
    EXPECT_EQ(loaded.RegionOffset(24), QPoint(-7, 250));
    EXPECT_EQ(loaded.RegionOffset(25), QPoint());

    // A region's own fabric goes after the 24 lines and comes back; loading a file without one
    // leaves every region in the workbench's fabric.
    model.RegionFabrics[4] = QStringLiteral("fabrics\\collar.bmp");
    model.SaveRegionOffsets(file);
    // The fabric line uses the 1-based region number, so RegionFabrics[4] is written as Fabric5.
    EXPECT_TRUE(readBytes(file).endsWith("24=-7,250\r\nFabric5=fabrics\\collar.bmp\r\n"));
    loaded.LoadRegionOffsets(file);
    EXPECT_EQ(loaded.RegionFabric(5), QStringLiteral("fabrics\\collar.bmp"));
    EXPECT_EQ(loaded.RegionOffsets, model.RegionOffsets);
    model.RegionFabrics[4].clear();
    model.SaveRegionOffsets(file);
    loaded.LoadRegionOffsets(file);
    // Reloading into the same model clears the fabric read before, so a file without the line
    // leaves no earlier fabric behind.
    EXPECT_TRUE(loaded.RegionFabric(5).isEmpty());

    // A short file stops at its end; the lines before stay in force.
    writeBytes(file, "1=5,6\n2=7,8\n3=x,1\n");
    TShowDesign partial;
    try {
        partial.LoadRegionOffsets(file);
        ADD_FAILURE() << "no error";
    } catch (const Exception &e) {
        // The message names the line that failed.
        EXPECT_TRUE(e.message().contains(QStringLiteral("第 3 行"))) << e.message().toStdString();
    }
    EXPECT_EQ(partial.RegionOffset(2), QPoint(7, 8));
}

TEST(TShowDesign, FilesOfOtherEditorsLoad)
{
    TempWorkspace ws;
    TShowDesign model;
    // Points written with a third number; a region whose subdivided spacing is below a pixel.
    QString withDepth = gridText(7, 5, 20);
    // Each entry becomes x,y,0.
    withDepth.replace(QStringLiteral("|"), QStringLiteral(",0|")).append(QStringLiteral(",0"));
    model.ConfigPath
        = writeRegionFile(ws,
                          QStringLiteral("AllLayer=2\r\n")
                              + regionText(1, {{QStringLiteral("SubPosition"), withDepth}})
                              + regionText(2, {{QStringLiteral("HSpace"), QStringLiteral("1")}}));
    model.LoadRegions();
    ASSERT_EQ(model.RegionCount, 2);
    EXPECT_EQ(model.Region(1).Points[8].X, 20);
    EXPECT_EQ(model.Region(1).Points[8].Y, 20);
    // The third number is accepted: region 1 loads its points and is not marked unusable.
    EXPECT_TRUE(model.Region(1).Unusable.isEmpty());
    // HSpace 1 halves to a spacing below a pixel; region 2 still loads but carries an Unusable
    // message naming its position and Chinese name.
    EXPECT_TRUE(model.Region(2).Unusable.contains(QStringLiteral("第 2 个部位 前片2")))
        << model.Region(2).Unusable.toStdString();

    // A subdivision so large that the grid's point count passes every integer.
    writeRegionFile(
        ws,
        QStringLiteral("AllLayer=1\r\n")
            + regionText(1, {{QStringLiteral("DepartsTo"), QStringLiteral("1500000000")}}));
    // With DepartsTo 1500000000 the 4 columns alone become (4 - 1) * 1500000000 + 1 = 4500000001
    // points, more than the 2147483647 a 32-bit int holds, so the load must refuse the file as too
    // large.
    try {
        model.LoadRegions();
        ADD_FAILURE() << "accepted";
    } catch (const Exception &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("过大"))) << e.message().toStdString();
    }
}
