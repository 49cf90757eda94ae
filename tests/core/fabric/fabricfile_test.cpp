/*
 * Checks the fabric file format end to end. A sample document is written and read back. Malformed
 * JSON is refused with a message naming the bad key. A library fabric survives export, import and
 * rendering unchanged. The file's reed plan changes the rendered true width and is itself checked.
 * A refused import leaves the library's tables and id counters as they were. sampleDocument
 * supplies one document that fills the record, weave, ChuanZong and yarn parts; each test copies
 * it and alters it before writing, reading or importing.
 */
#include "core/app/app.h"
#include "core/app/database.h"
#include "core/app/exception.h"
#include "core/demo/demoworkspace.h"
#include "core/fabric/fabricdesign.h"
#include "core/fabric/fabricfile.h"
#include "support/testlibrary.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

#include <functional>

using namespace qarna;
using namespace qarna::test;

namespace {

// Builds a document with a non-default value in each section the round trip compares: a name
// holding quotes and non-ASCII text, two yarn orders, three packed colours, a 3x3 weave, one
// ChuanZong cell and one fancy yarn at position 4.
TFabricDocument sampleDocument()
{
    TFabricDocument d;
    // The embedded double quotes must survive being written into a JSON string and parsed back.
    d.Record.TexName = QStringLiteral("条格 \"A\"");
    d.Record.WarpOrder = QStringLiteral("4A2B");
    d.Record.WeftOrder = QStringLiteral("3A3C");
    d.Record.YarnColors = QStringLiteral("255p16711680p65280");
    d.Record.DensityX = 400;
    d.Record.DensityY = 300;
    d.Record.LayerKind = 1;
    d.Record.FaceRatio = 2;
    TWeaveData &w = d.Weave.Weave;
    w.WeaveX = 3;
    w.WeaveY = 3;
    // Sets the diagonal cells (0,0), (1,1) and (2,2); the round trip compares the whole 3x3 grid
    // as text through TextOf.
    for (int i = 0; i < 3; ++i)
        w.SetCell(i, i, 1);
    w.WeaveCaption = QStringLiteral("斜纹");
    w.NoZong = QStringLiteral("1,2,3");
    d.Weave.ChuanZong.WeaveX = 3;
    d.Weave.ChuanZong.WeaveY = 3;
    d.Weave.ChuanZong.SetCell(2, 1, 1);
    TFabricFileYarn yarn;
    yarn.Position = 4;
    yarn.Yarn.YarnName = QStringLiteral("结子纱");
    yarn.Yarn.YarnColors = QStringLiteral("16777215p0");
    yarn.Image.WeaveX = 2;
    yarn.Image.WeaveY = 2;
    yarn.Image.SetCell(1, 1, 12);  // palette entries of 10 and more survive too
    d.Yarns.push_back(yarn);
    d.WeftCover = 80;
    return d;
}

} // namespace

TEST(FabricFile, RoundTripKeepsEverything)
{
    const TFabricDocument original = sampleDocument();
    // Writes to bytes and parses them back, so a field lost or altered by either side shows up in
    // the comparisons below.
    const TFabricDocument read = ReadFabricDocument(WriteFabricDocument(original));
    // Record is compared whole through its equality operator, while the weave and yarn parts are
    // checked field by field.
    EXPECT_EQ(read.Record, original.Record);
    EXPECT_EQ(read.Weave.Weave.TextOf(3, 3), original.Weave.Weave.TextOf(3, 3));
    EXPECT_EQ(read.Weave.Weave.WeaveCaption, QStringLiteral("斜纹"));
    EXPECT_EQ(read.Weave.Weave.NoZong, QStringLiteral("1,2,3"));
    EXPECT_EQ(read.Weave.ChuanZong.Cell(2, 1), 1);
    // ASSERT rather than EXPECT, so Yarns[0] is never read from an empty list.
    ASSERT_EQ(read.Yarns.size(), 1u);
    EXPECT_EQ(read.Yarns[0].Position, 4);
    EXPECT_EQ(read.Yarns[0].Yarn.YarnName, QStringLiteral("结子纱"));
    EXPECT_EQ(read.Yarns[0].Image.Cell(1, 1), 12);
    EXPECT_EQ(read.WeftCover, 80);
}

TEST(FabricFile, MissingKeysTakeTheNewFabricDefaults)
{
    // The file holds only the format tag, the version and a 2x2 weave; every other field must come
    // out as a new fabric starts.
    const TFabricDocument d = ReadFabricDocument(
        R"({"format":"qarna-fabric","version":1,"weave":{"WeaveX":2,"WeaveY":2,"WeaveString":"1001"}})");
    EXPECT_EQ(d.Record.YarnNames, QStringLiteral("A,B,C,D,E,F,G,H,I,J,K,L,M,N,O"));
    EXPECT_EQ(d.Record.FaceRatio, 1);
    EXPECT_EQ(d.Record.TexId, -1);
    EXPECT_EQ(d.WeftCover, 100);
    EXPECT_TRUE(d.Yarns.empty());
}

TEST(FabricFile, BadFilesAreRefusedNamingTheKey)
{
    // head is a valid prefix that leaves the outer object open, so each case appends one bad
    // member and closes the object itself.
    const QByteArray head = R"({"format":"qarna-fabric","version":1,"weave":{"WeaveX":2,"WeaveY":2,"WeaveString":"1001"})";
    struct Case
    {
        QByteArray json;
        // A fragment the error message must contain: the dotted key path with any array index, or
        // a fixed text for input that is not a JSON object.
        const char *mentions;
    } cases[] = {
        {"{not json", "格式错误"},
        {"[1,2]", "不是对象"},
        {R"({"format":"other"})", "format"},
        {head + R"(,"record":{"DensityX":"many"}})", "record.DensityX"},
        {head + R"(,"record":{"DensityX":1.5}})", "record.DensityX"},
        {head + R"(,"record":{"LayerKind":7}})", "record.LayerKind"},
        {head + R"(,"drafting":{"WeaveX":513}})", "drafting.WeaveX"},
        {R"({"format":"qarna-fabric","weave":{"WeaveX":0,"WeaveY":2}})", "weave"},
        {head + R"(,"yarns":[{"position":15}]})", "yarns[0].position"},
        {head + R"(,"yarns":[{"position":1},{"position":1}]})", "yarns[1].position"},
        {head + R"(,"yarns":{}})", "yarns"},
        // Names are bounded and free of control characters.
        {head + R"(,"record":{"TexName":"SX\u001b[2J"}})", "record.TexName"},
        {head + R"(,"record":{"TexName":")" + QByteArray(201, 'N') + R"("}})", "record.TexName"},
        // A fancy yarn the yarn library could not open again.
        {head + R"(,"yarns":[{"position":1,"UPRow":11}]})", "yarns[0].UPRow"},
        {head + R"(,"yarns":[{"position":1,"DownRow":128}]})", "yarns[0].DownRow"},
        {head + R"(,"yarns":[{"position":1,"UPRow":2,"DownRow":2,"image":{"WeaveX":1,"WeaveY":30}}]})",
         "yarns[0].image.WeaveY"},
        {head + R"(,"WeftCover":101})", "WeftCover"},
        {head + R"(,"record":{"WeaveId":27666666666666666669}})", "record.WeaveId"},
        {head + R"(,"record":{"DensityX":-1e300}})", "record.DensityX"},
    };
    // Every case must throw. Wrong types, fractions, out-of-range values, duplicate yarn positions
    // and integers too large for any id are all included. Only the named key is checked, not the
    // full wording.
    for (const Case &c : cases) {
        try {
            ReadFabricDocument(c.json);
            ADD_FAILURE() << "accepted: " << c.json.toStdString();
        } catch (const Exception &e) {
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.mentions)))
                << e.message().toStdString();
        }
    }
}

TEST(FabricFile, LibraryFabricSurvivesExportAndImport)
{
    // A fresh workspace with its own connection; fabric id 2 must exist in it for the load below.
    TempWorkspace ws;
    initWorkspace(ws.path());
    TApp app(ws.path());
    app.DataModuleCreate();
    ASSERT_TRUE(app.IsConnected());

    TFabricDesign original;
    ASSERT_TRUE(original.LoadFromLibrary(app.Q, 2));
    // The picture rendered with default options is the reference that both later renders must
    // match exactly.
    const QImage before = original.Render({});
    ASSERT_FALSE(before.isNull());

    const QByteArray file = WriteFabricDocument(original.ToDocument(app.Q));
    // Exports fabric 2 and imports the file as a new library fabric, whose id must be greater than
    // 2.
    const int copy = ImportFabricDocument(app.Connection1, app.Q, ReadFabricDocument(file));
    EXPECT_GT(copy, 2);

    TFabricDesign imported;
    ASSERT_TRUE(imported.LoadFromLibrary(app.Q, copy));
    EXPECT_EQ(imported.View.Tex.TexName, original.View.Tex.TexName);
    // The import writes its own weave row instead of pointing at the source's, while the name is
    // kept.
    EXPECT_NE(imported.View.Tex.WeaveId, original.View.Tex.WeaveId);
    EXPECT_EQ(imported.Render({}), before);

    TFabricDesign fromFile;
    // Loading the file directly, without the library, must give the same picture.
    fromFile.LoadDocument(ReadFabricDocument(file));
    EXPECT_EQ(fromFile.Render({}), before);
}

TEST(FabricFile, TheFilesOwnReedSpacesItsTrueSizeAndMustBeARealReed)
{
    TFabricDocument d = sampleDocument();
    d.Record.LayerKind = 0;
    d.Record.WarpOrder = QStringLiteral("18A");
    // ChuanKou is the document's reed plan; with LayerKind 0 and the 18 warp ends of "18A" it is
    // 18 columns by 2 rows.
    TWeaveData &reed = d.Weave.ChuanKou;
    reed.WeaveX = 18;
    reed.WeaveY = 2;
    // Two one-end dents, then two eight-end dents: the one-end dents are widened.
    const auto draw = [&reed](int firstWide) {
        reed.Clear();
        for (int x = 0; x < 18; ++x)
            reed.SetCell(x, x < 2 ? x % 2 : (x < firstWide ? 0 : 1), 1);
    };
    draw(10);
    ASSERT_EQ(reed.DentSizeText(), QStringLiteral("11") + QString(16, u'8'));
    const auto trueWidth = [](const TFabricDocument &document) {
        TFabricDesign design;
        design.LoadDocument(ReadFabricDocument(WriteFabricDocument(document)));
        TRenderOptions options;
        options.TrueSize = true;
        options.RepeatOnly = true;
        return design.Render(options).width();
    };
    // Width of one repeat at true size with the reed plan. After Clear the same document renders
    // narrower, so the plan's one-end dents took extra space.
    const int spaced = trueWidth(d);
    reed.Clear();
    EXPECT_GT(spaced, trueWidth(d)) << "the reed plan of the file widens its one-end dents";

    // With firstWide 12, x=2..11 all fall in row 0, making a single dent of ten ends.
    draw(12); // ten ends in the same row
    try {
        // The limit is enforced on reading, so a file holding such a reed is refused when read
        // back.
        ReadFabricDocument(WriteFabricDocument(d));
        ADD_FAILURE() << "a ten-end dent was accepted";
    } catch (const Exception &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("每筘穿入数不能超过 9")))
            << e.message().toStdString();
    }
}

namespace {

// Fixture that snapshots the library, so a refused import can be compared with the state before
// it.
class FabricImport : public EngineLibraryTest
{
protected:
    // Row counts of every table an import writes, and the id counters.
    QList<int> rows()
    {
        QList<int> n;
        for (const char *table : {"Weaves", "WeaveData", "YarnData", "textitle", "texYarns"})
            n << countOf(QStringLiteral("select count(*) from %1").arg(QLatin1String(table)));
        // The last entry sums every SYS_MAXID counter, so even an id that is handed out but never
        // used shows up as a change.
        n << countOf(QStringLiteral("select coalesce(sum(MAXID), 0) from SYS_MAXID"));
        return n;
    }
};

} // namespace

TEST_P(FabricImport, RefusedImportLeavesTheLibraryAsItWas)
{
    const QList<int> before = rows();
    // Each refusal says its real cause.
    const std::pair<std::function<void(TFabricDocument &)>, QString> refused[] = {
        {[](TFabricDocument &d) { d.Record.DensityX = 0; }, QStringLiteral("密度")},
        {[](TFabricDocument &d) { d.Record.WarpOrder = QStringLiteral("2000000A"); }, QStringLiteral("超过 1000000 根")},
        {[](TFabricDocument &d) { d.Record.WarpOrder = QStringLiteral("1000000A"); }, QStringLiteral("太长")},
        {[](TFabricDocument &d) { d.Record.WeftOrder = QStringLiteral("  "); }, QStringLiteral("排列")},
        {[](TFabricDocument &d) { d.Record.WarpOrder = QStringLiteral("AB"); }, QString()},
        {[](TFabricDocument &d) { d.Record.YarnWidths = QStringLiteral("0p0p0p0p0p0p0p0p0p0p0p0p0p0p0"); },
         QStringLiteral("宽度都是 0")},
    };
    for (const auto &[change, cause] : refused) {
        TFabricDocument d = sampleDocument();
        // LayerKind 0 makes the sample otherwise importable, as the successful import at the end
        // shows.
        d.Record.LayerKind = 0;
        change(d);
        try {
            ImportFabricDocument(app->Connection1, app->Q, d);
            ADD_FAILURE() << "imported";
        } catch (const std::exception &e) {
            EXPECT_TRUE(exceptionMessage(e).contains(cause)) << exceptionMessage(e).toStdString();
        }
        // After each refusal, every counted row total and the id counter sum must equal the
        // snapshot.
        EXPECT_EQ(rows(), before);
    }
    // A write refused at the very end takes every row before it back.
    refuseInsertsInto(QStringLiteral("texYarns"));
    TFabricDocument good = sampleDocument();
    good.Record.LayerKind = 0;
    // With inserts into texYarns failing, every row written before that point must be rolled back.
    EXPECT_THROW(ImportFabricDocument(app->Connection1, app->Q, good), std::exception);
    EXPECT_EQ(rows(), before);
    stopRefusingInserts(QStringLiteral("texYarns"));
    // The file's order data belongs to the library it was exported from: the new fabric has none.
    good.Record.TechnicId = 1;
    const int imported = ImportFabricDocument(app->Connection1, app->Q, good);
    EXPECT_GT(imported, 0);
    const QList<int> after = rows();
    // after[3] counts textitle rows and after[2] counts YarnData rows: one new fabric, plus one
    // yarn row matching the sample's single entry in Yarns.
    EXPECT_EQ(after[3], before[3] + 1);
    EXPECT_EQ(after[2], before[2] + 1);
    // countOf of the selected TechnicId must be 0, so the new row holds no process reference.
    EXPECT_EQ(countOf(QStringLiteral("select TechnicId from textitle where texid = %1").arg(imported)), 0);
}

QARNA_ON_BOTH_ENGINES(FabricImport);
