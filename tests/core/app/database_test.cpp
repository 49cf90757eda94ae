/*
 * Tests the library database helpers on each engine the fixture provides. The helpers checked are
 * NextId, which hands out counters per table and field stored in SYS_MAXID; its refusal of names
 * that are not plain identifiers; its failure on a query with no open library; the presence of
 * every table and field the system uses; and inTransaction undoing the work when it throws. Each
 * test works through the connection and queries of the app set up by EngineLibraryTest.
 * QARNA_ON_BOTH_ENGINES at the end instantiates the parameterised suite.
 */
#include "core/app/app.h"
#include "core/app/database.h"
#include "core/app/workspace.h"
#include "support/testlibrary.h"

#include <gtest/gtest.h>

#include <QSqlRecord>

using namespace qarna;
using namespace qarna::test;

namespace {

class Library : public EngineLibraryTest
{
protected:
    // Counts the counter rows, one per distinct table and field pair that NextId has served. It
    // lets the tests see whether a call added a row, reused one or left none.
    int maxIdRows() { return countOf(QStringLiteral("select count(*) from SYS_MAXID")); }
};

} // namespace

TEST_P(Library, NextIdCountsFromOnePerTableAndField)
{
    // Clearing SYS_MAXID first makes every counter start from nothing, so the first call for a
    // pair must return 1.
    execBound(app->Cmd, QStringLiteral("delete from SYS_MAXID"));
    EXPECT_EQ(NextId(app->Q, QStringLiteral("WeaveData"), QStringLiteral("WeaveId")), 1);
    EXPECT_EQ(maxIdRows(), 1);
    EXPECT_EQ(NextId(app->Q, QStringLiteral("WeaveData"), QStringLiteral("WeaveId")), 2);
    // Another field of the same table gets a counter of its own, which again starts at 1.
    EXPECT_EQ(NextId(app->Q, QStringLiteral("WeaveData"), QStringLiteral("OtherId")), 1);
    EXPECT_EQ(NextId(app->Q, QStringLiteral("YarnData"), QStringLiteral("YarnId")), 1);
    // Names compare without regard to case, as the library always did.
    EXPECT_EQ(NextId(app->Cmd, QStringLiteral("weavedata"), QStringLiteral("WEAVEID")), 3);
    // Three pairs were used: WeaveData/WeaveId, WeaveData/OtherId and YarnData/YarnId. The call in
    // other case, made through Cmd instead of Q, reused the first row and returned 3 rather than
    // adding a fourth row.
    EXPECT_EQ(maxIdRows(), 3);
}

TEST_P(Library, NextIdRefusesNamesThatAreNotPlainIdentifiers)
{
    execBound(app->Cmd, QStringLiteral("delete from SYS_MAXID"));
    // The names hold a quote, a space, nothing at all, an SQL fragment, and a leading digit. Each
    // is tried both as the table name and as the field name.
    const QString bad[] = {QStringLiteral("Weave'Data"), QStringLiteral("a b"), QString(),
                           QStringLiteral("x');drop table KuSet;--"), QStringLiteral("1abc")};
    for (const QString &name : bad) {
        EXPECT_EQ(NextId(app->Q, name, QStringLiteral("WeaveId")), -1) << name.toStdString();
        EXPECT_EQ(NextId(app->Q, QStringLiteral("WeaveData"), name), -1) << name.toStdString();
    }
    // Zero rows shows that a refused name leaves no counter behind.
    EXPECT_EQ(maxIdRows(), 0);
}

TEST_P(Library, NextIdOnAClosedLibraryFails)
{
    app->CloseDb();
    // After CloseDb a default-built query has no library to reach. NextId must report -1, because
    // a throw would fail the test.
    QSqlQuery detached;
    EXPECT_EQ(NextId(detached, QStringLiteral("WeaveData"), QStringLiteral("WeaveId")), -1);
}

TEST_P(Library, SchemaHasEveryTableAndField)
{
    // The tables of the library and the fields the system reads and writes. Names compare
    // without regard to case, as the library always did.
    const std::pair<const char *, std::vector<const char *>> schema[] = {
        {"SYS_MAXID", {"Table_Name", "Field_Name", "MAXID"}},
        {"KuSet", {"id", "Chapter"}},
        {"WeaveData", {"WeaveId", "WeaveX", "WeaveY", "WeaveString", "WeaveCaption", "WeaveKind"}},
        {"Weaves",
         {"id", "WeaveX", "WeaveY", "WeaveString", "WeaveCaption", "WeaveKind", "ChuanzongCount",
          "WenbanCount", "ChuanZongString", "WenBanString", "ChuanKouString", "NoKou", "NoZong",
          "NoWenBan", "ScaleSurface", "ScaleInside", "YuekuId", "createdate", "ShowFilePath"}},
        {"YarnData", {"YarnId", "WeaveId", "UPRow", "DownRow", "YarnName", "YarnColors", "state"}},
        {"textitle",
         {"texid",        "texname",      "WeaveId",     "WeaveIdEx", "jingsha",  "weisha",
          "shaxiancolor", "shaxianwidth", "shaxianname", "yuekuID",   "DensityX", "DensityY",
          "TechnicId",    "bcjs",         "lcjs",        "bcws",      "lcws",     "bcplb",
          "lcplb",        "zwzl",         "yangpin"}},
        {"texYarns", {"texId", "YarnNo", "YarnId"}},
        {"technic",
         {"id", "kehuhao", "pinzhong", "cpjm_inch", "cpwm_inch", "hts", "tcs", "createdate"}},
        {"Fabric", {"id", "TrueFilePath", "Showfilepath"}},
        {"ModelEx", {"id", "ModelName", "CreateDate", "AvgDegree"}},
    };
    // A select whose condition is always false returns no rows, but its record still carries every
    // column name of the table.
    for (const auto &[table, fields] : schema) {
        // The columns as a statement sees them (a server folds unquoted names to lower case).
        ASSERT_NO_THROW(execBound(app->Q, QStringLiteral("select * from %1 where 1 = 0").arg(QLatin1String(table))))
            << table;
        // QSqlRecord::indexOf compares field names without regard to case, so a server that folds
        // names to lower case still matches the mixed-case names in the list.
        const QSqlRecord record = app->Q.record();
        for (const char *field : fields)
            EXPECT_GE(record.indexOf(QString::fromLatin1(field)), 0) << table << "." << field;
    }
}

TEST_P(Library, TransactionRollsBackWhenTheWorkThrows)
{
    // The insert succeeds, and then the statement on a table that does not exist throws.
    // inTransaction must let that exception out as a std::exception.
    EXPECT_THROW(inTransaction(
                     app->Connection1,
                     [&] {
                         execBound(app->Cmd, QStringLiteral("insert into KuSet(Chapter) values(?)"),
                                   {QStringLiteral("临时")});
                         execBound(app->Cmd, QStringLiteral("insert into NoSuchTable values(1)"));
                     }),
                 std::exception);
    // Counting rows with the same marker value must give 0, which proves the insert made inside
    // the failed transaction was rolled back.
    execBound(app->Q, QStringLiteral("select count(*) from KuSet where Chapter=?"),
              {QStringLiteral("临时")});
    ASSERT_TRUE(app->Q.next());
    EXPECT_EQ(app->Q.value(0).toInt(), 0);
}

QARNA_ON_BOTH_ENGINES(Library);
