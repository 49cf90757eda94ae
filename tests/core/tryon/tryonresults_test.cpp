/*
 * Checks the naming and caching of try-on results and the garment model library. Result file names
 * spell out every field of a TTryOnRequest. A stored result is found only under the inputs hash it
 * was stored with, and that hash changes with the fabric's pixels, region offsets, used flags,
 * layer colours, per-region fabrics and the model fingerprint. The fixture builds one demo
 * workspace shared by its tests, which load models 1 and 2 from it and from a copy in the older
 * single-model layout. AddGarmentModel is expected to add a model under the next id or to add
 * nothing.
 */
#include "core/app/app.h"
#include "core/app/exception.h"
#include "core/demo/demoworkspace.h"
#include "core/tryon/garmentmodels.h"
#include "core/tryon/showdesign.h"
#include "core/tryon/tryonlibrary.h"
#include "core/tryon/tryonresults.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSqlQuery>

using namespace qarna;
using namespace qarna::test;

TEST(TryOnResults, FileNameSpellsTheRequest)
{
    TTryOnRequest request;
    request.ModelIndex = 6;
    request.FabricKey = QStringLiteral("2");
    request.StretchText = QStringLiteral("3.5");
    request.Brightness = 100;
    request.Quick = false;
    request.Clearly = true;
    // Fields are joined by "and" in request order, with the two flags as 0 or 1: model 6, fabric
    // 2, stretch 3.5, brightness 100, Quick false, Clearly true.
    EXPECT_EQ(ResultFileName(request), QStringLiteral("6and2and3.5and100and0and1.bmp"));
    // A long fabric key goes into the name whole.
    request.FabricKey = QStringLiteral("0123456789abcdef0123456789abcdef");
    request.Quick = true;
    request.Clearly = false;
    request.Brightness = 20;
    EXPECT_EQ(ResultFileName(request),
              QStringLiteral("6and0123456789abcdef0123456789abcdefand3.5and20and1and0.bmp"));
}

class GarmentModels : public ::testing::Test
{
protected:
    // One workspace serves every test of the suite, so a test that changed its files would change
    // what later tests load.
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
    static TempWorkspace *s_workspace;
};
TempWorkspace *GarmentModels::s_workspace = nullptr;

TEST_F(GarmentModels, EachModelHasItsFolderAndAnOldWorkspaceItsOneModel)
{
    TShowDesign design;
    const TGarmentModel dress = LoadGarmentModel(s_workspace->path(), 1, design);
    EXPECT_EQ(design.RegionCount, 5);
    const TGarmentModel shirt = LoadGarmentModel(s_workspace->path(), 2, design);
    EXPECT_EQ(design.RegionCount, 4);
    EXPECT_EQ(shirt.Photo.size(), QSize(750, 1130));
    EXPECT_NE(shirt.Fingerprint, dress.Fingerprint);
    EXPECT_TRUE(QFile::exists(GarmentModelFiles(s_workspace->path(), 2).Thumbnail));
    // A model that is not there is refused, and the regions in use stay.
    EXPECT_THROW(LoadGarmentModel(s_workspace->path(), 7, design), std::exception);
    // The failed load of model 7 leaves the shirt's 4 regions in place.
    EXPECT_EQ(design.RegionCount, 4);

    // A workspace of the older layout: its one model under Images/BR130 is model 1.
    TempWorkspace old;
    const QDir from(s_workspace->path());
    QDir().mkpath(old.file(QStringLiteral("Images")));
    QDir().mkpath(old.file(QStringLiteral("WeaveImage")));
    const TGarmentModelFiles files = GarmentModelFiles(s_workspace->path(), 1);
    // Model 1's three files are copied to the fixed paths of the older layout.
    ASSERT_TRUE(QFile::copy(files.Photo, old.file(modelPhotoFile())));
    ASSERT_TRUE(QFile::copy(files.Mask, old.file(modelMaskFile())));
    ASSERT_TRUE(QFile::copy(files.Regions, old.file(regionFile())));
    EXPECT_EQ(GarmentModelFiles(old.path(), 1).Photo, QDir(old.path()).filePath(modelPhotoFile()));
    // The same files give the same fingerprint from the older layout, and the same 5 regions.
    EXPECT_EQ(LoadGarmentModel(old.path(), 1, design).Fingerprint, dress.Fingerprint);
    EXPECT_EQ(design.RegionCount, 5);
}

// A stored result is handed out only for the inputs it was made from.
TEST_F(GarmentModels, StoredResultsNeverGoStale)
{
    TShowDesign design;
    const TGarmentModel model = LoadGarmentModel(s_workspace->path(), 1, design);
    QImage fabric(20, 10, QImage::Format_RGB888);
    fabric.fill(QColor(10, 20, 30));
    // The hash is computed twice to check that the same inputs give the same hash.
    const QByteArray hash = TryOnInputsHash(model.Fingerprint, fabric, design);
    EXPECT_EQ(TryOnInputsHash(model.Fingerprint, fabric, design), hash);

    TempWorkspace folder;
    const TTryOnResults results(folder.file(QStringLiteral("tempimages")));
    const QString name = QStringLiteral("1and2and3.5and100and0and1.bmp");
    // Nothing is stored yet, so Find returns a null image.
    EXPECT_TRUE(results.Find(name, hash).isNull());
    QImage picture(30, 40, QImage::Format_RGB888);
    picture.fill(QColor(200, 100, 50));
    ASSERT_TRUE(results.Store(name, hash, picture));
    // The picture read back is converted because it may come back in another format; only its
    // pixels are compared.
    EXPECT_EQ(results.Find(name, hash).convertToFormat(QImage::Format_RGB888), picture);

    // Each thing the picture depends on changes the inputs.
    QList<QByteArray> changed;
    // Each input below is changed alone and set back before the next, so every hash differs from
    // the original by one input only.
    QImage other = fabric;
    // One channel of one pixel changes by one.
    other.setPixelColor(3, 4, QColor(11, 20, 30));
    changed << TryOnInputsHash(model.Fingerprint, other, design);
    design.RegionOffsets[1] = QPoint(4, 0);
    changed << TryOnInputsHash(model.Fingerprint, fabric, design);
    design.RegionOffsets[1] = QPoint();
    design.Region(3).IsUsed = false;
    changed << TryOnInputsHash(model.Fingerprint, fabric, design);
    design.Region(3).IsUsed = true;
    design.Region(2).LayerColors = 45;
    changed << TryOnInputsHash(model.Fingerprint, fabric, design);
    design.Region(2).LayerColors = 0;
    design.RegionFabrics[4] = QStringLiteral("fabrics/collar.bmp");
    changed << TryOnInputsHash(model.Fingerprint, fabric, design);
    design.RegionFabrics[4].clear();
    TShowDesign shirt;
    changed << TryOnInputsHash(LoadGarmentModel(s_workspace->path(), 2, shirt).Fingerprint, fabric, design);
    for (const QByteArray &inputs : changed) {
        EXPECT_NE(inputs, hash);
        // The same name under other inputs finds nothing, so a result made from old inputs is not
        // handed out.
        EXPECT_TRUE(results.Find(name, inputs).isNull());
    }
    // With every change undone, the original hash comes back.
    EXPECT_EQ(TryOnInputsHash(model.Fingerprint, fabric, design), hash);
}

// A model added from its three files gets the next id and a folder of its own; files that do not
// fit together are refused and nothing is added.
TEST(GarmentModelLibrary, AddsAModelFromItsFilesOrNothing)
{
    TempWorkspace ws;
    initWorkspace(ws.path());
    TApp app(ws.path());
    app.DataModuleCreate();
    ASSERT_TRUE(app.IsConnected());
    const TGarmentModelFiles shirt = GarmentModelFiles(ws.path(), 2);
    const auto models = [&] {
        QSqlQuery q(app.Connection1);
        q.exec(QStringLiteral("select count(*) from ModelEx"));
        // The count reads as -1 when the query yields no row, so a failed query cannot pass as a
        // count.
        return q.next() ? q.value(0).toInt() : -1;
    };
    const int id = AddGarmentModel(app.Connection1, app.AppPath, QStringLiteral("样衣"), shirt.Photo,
                                   shirt.Mask, shirt.Regions);
    // The demo workspace holds models 1 and 2, so the new model gets id 3.
    EXPECT_EQ(id, 3);
    EXPECT_EQ(models(), 3);
    TShowDesign design;
    EXPECT_EQ(LoadGarmentModel(ws.path(), id, design).Photo, QImage(shirt.Photo));
    EXPECT_EQ(design.RegionCount, 4);
    EXPECT_TRUE(QFile::exists(GarmentModelFiles(ws.path(), id).Thumbnail));

    // A 100 x 100 mask does not match the shirt photo's 750 x 1130.
    QImage small(100, 100, QImage::Format_RGB888);
    small.fill(Qt::black);
    const QString smallMask = ws.file(QStringLiteral("small.bmp"));
    small.save(smallMask);
    // AllLayer=x is not a number.
    writeBytes(ws.file(QStringLiteral("bad.scc")), "AllLayer=x\r\n");
    const QString cases[][2] = {{smallMask, shirt.Regions}, {shirt.Mask, ws.file(QStringLiteral("bad.scc"))},
                                {shirt.Mask, ws.file(QStringLiteral("missing"))}};
    for (const auto &[mask, regions] : cases) {
        EXPECT_THROW(AddGarmentModel(app.Connection1, app.AppPath, QStringLiteral("坏"), shirt.Photo, mask, regions),
                     Exception)
            << mask.toStdString() << ' ' << regions.toStdString();
        // After each refusal the table still has 3 models and no photo exists for id 4.
        EXPECT_EQ(models(), 3);
        EXPECT_FALSE(QFile::exists(GarmentModelFiles(ws.path(), 4).Photo));
    }
}
