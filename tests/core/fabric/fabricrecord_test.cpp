/*
 * Tests for the fabric record layer: how the 'p'- and comma-separated yarn lists parse and print,
 * what TBasicTex::Assign copies, and how fabrics and yarn records round-trip through the library
 * database. The database tests run once per engine through the FabricLibrary fixture and share its
 * app and workspace. Saves are checked for the ids they return, for replacing yarn entries rather
 * than merging them, for refusing a stale copy by its ChangeCount, and for leaving no fabric row
 * behind when a save fails.
 */
#include "core/app/app.h"
#include "core/app/database.h"
#include "core/app/exception.h"
#include "core/fabric/fabriclibrary.h"
#include "core/app/workspace.h"
#include "core/fabric/basictex.h"
#include "core/fabric/fabricstore.h"
#include "core/fabric/listtexts.h"
#include "core/fabric/texyarns.h"
#include "core/fabric/yarndata.h"
#include "support/testlibrary.h"

#include <gtest/gtest.h>

#include <QSqlError>

using namespace qarna;
using namespace qarna::test;

// Each reader writes only the entries its text names and leaves the rest as they were. So 7
// survives at index 4, and 300 is stored as 300 - 256 = 44.
TEST(ListTexts, ReadOnlyWhatTheTextSets)
{
    TYarnWidths widths;
    widths.fill(7);
    readWidthList(QStringLiteral("3p0p300p"), widths);
    EXPECT_EQ(widths[0], 3);
    EXPECT_EQ(widths[1], 0);
    EXPECT_EQ(widths[2], 44); // one byte
    EXPECT_EQ(widths[3], 1); // the empty entry after the last separator
    EXPECT_EQ(widths[4], 7);
    // Fifteen 1s and then a 9: only kYarnCount entries are read, so the trailing 9 never lands.
    readWidthList(QStringLiteral("1p1p1p1p1p1p1p1p1p1p1p1p1p1p1p9"), widths);
    EXPECT_EQ(widths[14], 1); // the sixteenth entry is ignored

    TYarnColorTexts colors;
    colors.fill(QStringLiteral("5"));
    // An empty entry and the non-numeric "abc" both keep the old "5", at indexes 1 and 3.
    readColorList(QStringLiteral("255pp65280pabc"), colors);
    EXPECT_EQ(colors[0], QStringLiteral("255"));
    EXPECT_EQ(colors[1], QStringLiteral("5"));
    EXPECT_EQ(colors[2], QStringLiteral("65280"));
    EXPECT_EQ(colors[3], QStringLiteral("5"));
    // The printed list covers every entry, defaults included, so 15 entries give 14 separators.
    EXPECT_EQ(colorListText(colors).count(u'p'), 14);

    TYarnNames names;
    for (int i = 0; i < kYarnCount; ++i)
        names[i] = QString(QChar(u'A' + i));
    // Names split on commas, and an all-blank entry keeps its old name.
    readNameList(QStringLiteral(" 藏青 ,  ,白"), names);
    EXPECT_EQ(names[0], QStringLiteral(" 藏青 ")); // stored untrimmed
    EXPECT_EQ(names[1], QStringLiteral("B"));
    EXPECT_EQ(names[2], QStringLiteral("白"));
    EXPECT_EQ(nameListText(names), QStringLiteral(" 藏青 ,B,白,D,E,F,G,H,I,J,K,L,M,N,O"));
}

TEST(ListTexts, ColorListSplitsLikeTheOtherLists)
{
    // TColorList splits on 'p' and on blanks alike, reads a non-integer as 0, and answers 0 past
    // its end.
    TColorList list(QStringLiteral("255p 65280pxp16711680"));
    ASSERT_EQ(list.count(), 4); // the blank after a separator is skipped
    EXPECT_EQ(list.at(0), 255);
    EXPECT_EQ(list.at(1), 65280);
    EXPECT_EQ(list.at(2), 0); // not an integer
    EXPECT_EQ(list.at(99), 0);
    list.set(2, 16777215);
    EXPECT_EQ(list.text(), QStringLiteral("255p65280p16777215p16711680"));
    list.setText(QStringLiteral("1 2")); // a blank alone separates as well
    EXPECT_EQ(list.count(), 2);
}

// Assign takes the name and layer kind from the source but keeps the target's WeaveIdEx and
// counts, so the source's 40 ends never arrive.
TEST(TBasicTex, AssignKeepsTheSecondWeaveAndCounts)
{
    TBasicTex source;
    source.TexName = QStringLiteral("SX-101");
    source.WeaveIdEx = 9;
    source.WarpCount = 40;
    source.LayerKind = 2;
    TBasicTex target;
    target.WeaveIdEx = 3;
    target.WeftCount = 12;
    target.Assign(source);
    EXPECT_EQ(target.TexName, QStringLiteral("SX-101"));
    EXPECT_EQ(target.LayerKind, 2);
    EXPECT_EQ(target.WeaveIdEx, 3);
    EXPECT_EQ(target.WarpCount, 0);
    EXPECT_EQ(target.WeftCount, 12);
}

namespace {

class FabricLibrary : public EngineLibraryTest
{
};

// The name holds an apostrophe and Chinese characters, and the two-layer fields are set, so a save
// must carry all of them through unchanged.
TBasicTex sampleFabric()
{
    TBasicTex tex;
    tex.TexName = QStringLiteral("色织格 O'Neil");
    tex.WeaveId = 279;
    tex.WarpOrder = QStringLiteral("12A4B");
    tex.WeftOrder = QStringLiteral("12A4C");
    tex.YarnColors = QStringLiteral("8388608p16777215p255");
    tex.YarnWidths = QStringLiteral("2p1p1");
    tex.YarnNames = QStringLiteral("藏青,白,红");
    tex.LibraryId = QStringLiteral("3");
    tex.DensityX = 433;
    tex.DensityY = 276;
    tex.FaceWarpOrder = QStringLiteral("1A");
    tex.BackWarpOrder = QStringLiteral("1B");
    tex.FaceRatio = 1;
    tex.BackRatio = 2;
    tex.LayerKind = 1;
    return tex;
}

} // namespace

TEST_P(FabricLibrary, SavedFabricReadsBackAndUpdatesInPlace)
{
    TBasicTex tex = sampleFabric();
    TTexYarns yarns;
    // Entries are keyed by position and read back as "position=yarn id" in position order.
    yarns.SetYarn(2, 11);
    yarns.SetYarn(5, 12);
    yarns.SetYarn(2, 13); // replaces the entry of position 2
    // A first save returns the new id and also writes it into tex.TexId.
    const int id = SaveFabric(app->Connection1, tex, yarns, QByteArray("\xFF\xD8jpeg", 6));
    ASSERT_GT(id, 0);
    EXPECT_EQ(tex.TexId, id);

    TBasicTex loaded;
    ASSERT_TRUE(loaded.LoadFromDb(id, app->Q));
    // The counts are copied across so that the equality check compares only the other fields.
    loaded.WarpCount = tex.WarpCount;
    loaded.WeftCount = tex.WeftCount;
    EXPECT_EQ(loaded, tex);

    TTexYarns loadedYarns;
    loadedYarns.TexId = id;
    loadedYarns.LoadYarns(app->Q);
    EXPECT_EQ(loadedYarns.Entries, QStringList({QStringLiteral("2=13"), QStringLiteral("5=12")}));

    tex.TexName = QStringLiteral("改名");
    TTexYarns fewer;
    fewer.SetYarn(0, 4);
    // Saving again under the same TexId updates that row and returns its id, and the yarn entries
    // are replaced as a whole: only "0=4" remains.
    EXPECT_EQ(SaveFabric(app->Connection1, tex, fewer, {}), id);
    ASSERT_TRUE(loaded.LoadFromDb(id, app->Q));
    EXPECT_EQ(loaded.TexName, QStringLiteral("改名"));
    loadedYarns.LoadYarns(app->Q);
    EXPECT_EQ(loadedYarns.Entries, QStringList {QStringLiteral("0=4")});
    // An id with no row makes LoadFromDb return false.
    EXPECT_FALSE(loaded.LoadFromDb(id + 100, app->Q));
}

// Two copies of one fabric read at the same time: the second save notices the first instead of
// overwriting it, and writes only when told to overwrite.
TEST_P(FabricLibrary, ASaveOverARowSavedElsewhereIsRefusedUnlessOverwriting)
{
    TBasicTex tex = sampleFabric();
    TTexYarns yarns;
    const int id = SaveFabric(app->Connection1, tex, yarns, {});
    // ChangeCount is how a save detects a stale copy: each save adds one to it, and a save is
    // refused when the copy's count no longer matches the stored one.
    EXPECT_EQ(tex.ChangeCount, 0);
    // Another program on the same library: a connection of its own (a session of its own on
    // a server).
    TApp other(ws.path());
    // A second TApp on the same workspace path stands in for the other program.
    other.DataModuleCreate();
    ASSERT_TRUE(other.IsConnected()) << other.DbError.toStdString();
    TBasicTex mine;
    TBasicTex theirs;
    ASSERT_TRUE(mine.LoadFromDb(id, app->Q));
    ASSERT_TRUE(theirs.LoadFromDb(id, other.Q));

    theirs.WarpOrder = QStringLiteral("8A8B");
    SaveFabric(other.Connection1, theirs, yarns, {});
    EXPECT_EQ(theirs.ChangeCount, 1);
    SaveFabric(other.Connection1, theirs, yarns, {}); // their own next save goes through
    EXPECT_EQ(theirs.ChangeCount, 2);

    mine.WarpOrder = QStringLiteral("2A2C");
    // mine still holds 0 while the row holds 2, so the save throws and neither the row nor mine's
    // count changes.
    EXPECT_THROW(SaveFabric(app->Connection1, mine, yarns, {}), TChangedElsewhere);
    TBasicTex stored;
    ASSERT_TRUE(stored.LoadFromDb(id, app->Q));
    EXPECT_EQ(stored.WarpOrder, QStringLiteral("8A8B"));
    EXPECT_EQ(mine.ChangeCount, 0);

    // Overwrite skips the check and stores 2 + 1 = 3 in both the row and the copy.
    SaveFabric(app->Connection1, mine, yarns, {}, TSaveMode::Overwrite);
    ASSERT_TRUE(stored.LoadFromDb(id, app->Q));
    EXPECT_EQ(stored.WarpOrder, QStringLiteral("2A2C"));
    EXPECT_EQ(mine.ChangeCount, 3);
    EXPECT_EQ(stored.ChangeCount, 3);

    // A rename in the library is a change the open copies must not undo unnoticed.
    RenameFabric(app->Q, id, QStringLiteral("新名字"));
    // The rename moves the stored count past mine's 3, so mine is stale again.
    EXPECT_THROW(SaveFabric(app->Connection1, mine, yarns, {}), TChangedElsewhere);
}

TEST_P(FabricLibrary, FailedSaveWritesNothing)
{
    // Counts the fabric rows, or gives -1 if the query returns no row.
    const auto fabrics = [&] {
        execBound(app->Q, QStringLiteral("select count(*) from textitle"));
        const int n = app->Q.next() ? app->Q.value(0).toInt() : -1;
        app->Q.finish();
        return n;
    };
    const int before = fabrics();
    TBasicTex tex = sampleFabric();
    TTexYarns yarns;
    yarns.SetYarn(1, 2);
    // A name holding a NUL character makes the save throw before any fabric row is kept.
    tex.TexName = QStringLiteral("SX%1\n2101").arg(QChar(0));
    EXPECT_THROW(SaveFabric(app->Connection1, tex, yarns, {}), Exception);
    EXPECT_EQ(fabrics(), before);
    tex = sampleFabric();
    // With texYarns gone, the yarn write fails. Both the unchanged count and TexId still at -1
    // show that the fabric row was not kept either.
    changeSchema(QStringLiteral("drop table texYarns"));
    EXPECT_THROW(SaveFabric(app->Connection1, tex, yarns, {}), std::exception);
    EXPECT_EQ(fabrics(), before);
    EXPECT_EQ(tex.TexId, -1);
}

TEST_P(FabricLibrary, YarnDataSavesInsertsAndUpdatesKeepingState)
{
    TYarnData yarn;
    // Loading id -1 fails.
    EXPECT_FALSE(yarn.Load(app->Q, -1));
    yarn.YarnName = QStringLiteral("竹节纱");
    yarn.WeaveId = 5;
    yarn.UPRow = 2;
    yarn.DownRow = 9;
    yarn.YarnColors = QStringLiteral("16777215p255");
    const int id = yarn.Save2Db(app->Q);
    ASSERT_GT(id, 0);
    // State is changed directly in the table; the update that follows keeps it and rewrites only
    // the colours.
    execBound(app->Cmd, QStringLiteral("update YarnData set state = 2 where YarnId = ?"), {id});

    TYarnData loaded;
    ASSERT_TRUE(loaded.Load(app->Q, id));
    EXPECT_EQ(loaded.YarnName, QStringLiteral("竹节纱"));
    loaded.YarnColors = QStringLiteral("0p65280");
    EXPECT_EQ(loaded.Save2Db(app->Q), id);
    execBound(app->Q, QStringLiteral("select state, YarnColors from YarnData where YarnId = ?"),
              {id});
    ASSERT_TRUE(app->Q.next());
    EXPECT_EQ(app->Q.value(0).toInt(), 2);
    EXPECT_EQ(app->Q.value(1).toString(), QStringLiteral("0p65280"));
    app->Q.finish();

    // SaveAsNew always inserts, taking the next id, which is id + 1 in this fresh library.
    EXPECT_EQ(loaded.SaveAsNew(app->Q), id + 1);
    EXPECT_EQ(TTexYarns::GetYarnName(id, app->Q), QStringLiteral("竹节纱"));
    // An unknown yarn id gives an empty name.
    EXPECT_EQ(TTexYarns::GetYarnName(999, app->Q), QString());
}

TEST_P(FabricLibrary, YarnDataFailuresReportAndReturnTheirCodes)
{
    QStringList messages;
    TYarnData yarn;
    yarn.Reporter = [&](const QString &m) { messages << m; };
    yarn.YarnId = 4;
    changeSchema(QStringLiteral("drop table YarnData"));
    // With YarnData gone, Save2Db returns -1 and reports one message. With SYS_MAXID gone,
    // SaveAsNew returns 0 and reports nothing.
    EXPECT_EQ(yarn.Save2Db(app->Q), -1);
    EXPECT_EQ(messages, QStringList {QStringLiteral("保存记录出错")});
    changeSchema(QStringLiteral("drop table SYS_MAXID"));
    EXPECT_EQ(yarn.SaveAsNew(app->Q), 0); // no id, no message
    EXPECT_EQ(messages.size(), 1);
}

// Runs every FabricLibrary test once on each database engine.
QARNA_ON_BOTH_ENGINES(FabricLibrary);
