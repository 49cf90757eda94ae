/*
 * Tests the demo garment models that initWorkspace writes: the photo, mask and region files, the
 * ModelEx and Fabric records with their pictures, and rendering a fabric onto a photograph.
 * renderDemo links a TShowDesign, which holds the regions, to a TMakeModule, which holds the
 * images; each points to the other before Render is called. One workspace is built in
 * SetUpTestSuite and shared by every test in the suite.
 */
#include "core/app/app.h"
#include "core/demo/demoworkspace.h"
#include "core/demo/demogarment.h"
#include "core/demo/demoswatch.h"
#include "core/tryon/garmentmodels.h"
#include "core/tryon/makemodule.h"
#include "core/tryon/showdesign.h"
#include "core/tryon/tryonlibrary.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

#include <QSqlQuery>

using namespace qarna;
using namespace qarna::test;

namespace {

// Renders the demo model of a workspace in a plain fabric colour or a given fabric.
QImage renderDemo(const QString &workspace, const QImage &fabric, bool clearly, int modelId = 1)
{
    TShowDesign model;
    model.AppPath = workspace + QLatin1Char('/');
    model.ConfigPath = GarmentModelFiles(workspace, modelId).Regions;
    model.LoadRegions();
    model.ClearlyMode = clearly;
    TMakeModule engine;
    engine.Scale = 3.5f;
    engine.Photo = QImage(GarmentModelFiles(workspace, modelId).Photo);
    engine.Mask = QImage(GarmentModelFiles(workspace, modelId).Mask);
    engine.Fabric = fabric;
    // The model and the engine point at each other, and both are locals; only the returned Output
    // outlives the call.
    engine.Model = &model;
    model.Engine = &engine;
    engine.Render();
    return engine.Output;
}

class DemoGarment : public ::testing::Test
{
protected:
    // The workspace is made once for the whole suite and freed in TearDownTestSuite, so no test
    // may change it in a way another test depends on.
    static void SetUpTestSuite()
    {
        s_workspace = new TempWorkspace;
        initWorkspace(s_workspace->path());
    }
    static void TearDownTestSuite()
    {
        delete s_workspace;
        s_workspace = nullptr;
    }
    static void checkGridsCover(int modelId);
    static TempWorkspace *s_workspace;
};
TempWorkspace *DemoGarment::s_workspace = nullptr;

} // namespace

TEST_F(DemoGarment, WorkspaceHoldsTheModelAndItsRecords)
{
    const QImage photo(GarmentModelFiles(s_workspace->path(), 1).Photo);
    const QImage mask(GarmentModelFiles(s_workspace->path(), 1).Mask);
    EXPECT_EQ(photo.size(), QSize(750, 1130));
    EXPECT_EQ(mask.size(), QSize(750, 1130));

    TShowDesign model;
    model.ConfigPath = GarmentModelFiles(s_workspace->path(), 1).Regions;
    model.LoadRegions();
    // The first model has five regions, region n lies on layer n, and RegionNames lists each
    // region as number:name.
    ASSERT_EQ(model.RegionCount, 5);
    EXPECT_EQ(
        model.RegionNames(QStringLiteral("English1")),
        QStringList({QStringLiteral("1:衣身"), QStringLiteral("2:裙摆"), QStringLiteral("3:左袖"),
                     QStringLiteral("4:右袖"), QStringLiteral("5:领子")}));
    for (int n = 1; n <= 5; ++n) {
        const TShowPanel &r = model.Region(n);
        EXPECT_EQ(r.MustMapping, 1);
        EXPECT_GE(r.DepartsTo, 2);
        EXPECT_EQ(r.Layers, n);
        EXPECT_FALSE(r.WcEName.isEmpty());
        // The undeformed grid stays inside a texture the size of the photograph, so samples are
        // never held at the texture's edge.
        const QPoint first = model.FirstPoint(n);
        EXPECT_GE(first.x(), 5) << n;
        EXPECT_LE(first.x() + (r.WcLie - 1) * r.HSpace, 745) << n;
        EXPECT_LE(first.y() + (r.WcHang - 1) * r.VSpace, 1125) << n;
    }

    TApp app(s_workspace->path());
    app.LoadSettings();
    app.OpenDb();
    QSqlQuery query(app.Connection1);
    ASSERT_TRUE(query.exec(QStringLiteral("select id from ModelEx")));
    ASSERT_TRUE(query.next());
    // The picture of the first ModelEx record is found by its id in the LeftImg folder.
    EXPECT_FALSE(
        QImage(s_workspace->file(QStringLiteral("LeftImg/%1.jpg").arg(query.value(0).toInt())))
            .isNull());
    ASSERT_TRUE(query.exec(QStringLiteral("select id, TrueFilePath, Showfilepath from Fabric")));
    int fabrics = 0;
    while (query.next()) {
        ++fabrics;
        // Stored paths are resolved against the workspace folder. Each fabric's full picture must
        // load, and its thumbnail must be 88 by 130.
        const QImage full(resolveStoredPath(app.AppPath, query.value(1).toString()));
        const QImage thumb(resolveStoredPath(app.AppPath, query.value(2).toString()));
        EXPECT_FALSE(full.isNull());
        EXPECT_EQ(thumb.size(), QSize(88, 130));
        // fabricPictureFile finds the same full picture by id, and it gives an empty string for an
        // id with no record, such as 999.
        EXPECT_EQ(fabricPictureFile(app.Connection1, app.AppPath, query.value(0).toInt()),
                  resolveStoredPath(app.AppPath, query.value(1).toString()));
    }
    // One swatch for each demo fabric of the library.
    QSqlQuery designs(app.Connection1);
    ASSERT_TRUE(designs.exec(QStringLiteral("select count(*) from textitle")) && designs.next());
    EXPECT_GT(fabrics, 0);
    // The Fabric rows must match the textitle rows one to one in count.
    EXPECT_EQ(fabrics, designs.value(0).toInt());
    EXPECT_TRUE(fabricPictureFile(app.Connection1, app.AppPath, 999).isEmpty());
    app.CloseDb();
}

// Both demo models, the shirt dress and the man's shirt.
TEST_F(DemoGarment, GridsCoverEveryGarmentPixel)
{
    for (const int modelId : {1, 2}) {
        SCOPED_TRACE(modelId);
        checkGridsCover(modelId);
    }
}

void DemoGarment::checkGridsCover(int modelId)
{
    // A plain fabric pasted over the photograph: every pixel of a garment piece must take it.
    const QColor colour(10, 200, 30);
    // A single-colour fabric gives the same colour wherever it is sampled, so any pixel with a
    // different colour was not mapped.
    QImage fabric(64, 64, QImage::Format_RGB888);
    fabric.fill(colour);
    const QImage out = renderDemo(s_workspace->path(), fabric, false, modelId);
    const QImage mask(GarmentModelFiles(s_workspace->path(), modelId).Mask);
    int garment = 0;
    int missed = 0;
    // Stops one pixel short of the left and right edges so the reads at x-1 and x+1 stay inside
    // the mask.
    for (int y = 2; y <= mask.height() - 2; ++y)
        for (int x = 1; x <= mask.width() - 2; ++x) {
            // Edge pixels of the mask take the band of the pixel before them; the mask reaches
            // one pixel beyond the garment so that those fall outside it.
            const int g = qGreen(mask.pixel(x, y));
            // Only pixels whose mask green is at least 200 and equals that of both horizontal
            // neighbours count as garment, which leaves out the edges of each band.
            if (g < 200 || g != qGreen(mask.pixel(x - 1, y)) || g != qGreen(mask.pixel(x + 1, y)))
                continue;
            ++garment;
            // Bicubic weights sum to one only up to rounding, and the sample is truncated.
            const QRgb got = out.pixel(x, y);
            // Each channel may differ from the fabric colour by one; a larger difference counts as
            // a missed pixel.
            if (std::abs(qRed(got) - colour.red()) > 1 || std::abs(qGreen(got) - colour.green()) > 1
                || std::abs(qBlue(got) - colour.blue()) > 1)
                ++missed;
        }
    // Requiring more than 150000 garment pixels keeps a mask that selects almost nothing from
    // passing.
    EXPECT_GT(garment, 150000);
    EXPECT_EQ(missed, 0);
}

TEST_F(DemoGarment, RenderMatchesTheGoldenPicture)
{
    // The first demo swatch design is drawn as the fabric, and the render runs with ClearlyMode
    // on.
    const QImage fabric = DrawYarnDyedSwatch(demoSwatchDesigns().front());
    const QImage out = renderDemo(s_workspace->path(), fabric, true)
                           .scaled(150, 226, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                           .convertToFormat(QImage::Format_RGB888);
    const QString golden = QStringLiteral(QARNA_TEST_DATA "/tryon/demo_render.png");
    // With QARNA_UPDATE_GOLDEN set, this render overwrites the golden picture before the
    // comparison, so that run compares the render with itself.
    if (qEnvironmentVariableIsSet("QARNA_UPDATE_GOLDEN"))
        out.save(golden);
    const QImage expected = QImage(golden).convertToFormat(QImage::Format_RGB888);
    // A missing golden file loads as a null image whose size differs, which stops the test and
    // prints the path.
    ASSERT_EQ(expected.size(), out.size()) << "missing golden picture " << golden.toStdString();
    double total = 0;
    int worst = 0;
    for (int y = 0; y < out.height(); ++y)
        for (int x = 0; x < out.width() * 3; ++x) {
            const int d = std::abs(out.constScanLine(y)[x] - expected.constScanLine(y)[x]);
            total += d;
            worst = std::max(worst, d);
        }
    // The mean channel difference must stay under one, and no single channel may differ by 40 or
    // more.
    EXPECT_LT(total / (out.width() * out.height() * 3), 1.0);
    EXPECT_LT(worst, 40);
}
