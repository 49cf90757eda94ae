#include "core/app/database.h"
#include "core/app/exception.h"
#include "core/colour/colourlibrary.h"
#include "core/fabric/basictex.h"
#include "core/fabric/fabriclibrary.h"
#include "core/fabric/fabricstore.h"
#include "core/fabric/texyarns.h"
#include "support/testpostgres.h"

#include <gtest/gtest.h>

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

using namespace qarna;
using namespace qarna::test;

// The tests' own PostgreSQL server starts, takes a new database and speaks through Qt's driver:
// bound values (Chinese text, bytes) come back as written, and new rows give their ids back
// through RETURNING as the library's inserts ask for them.
TEST(TTestPostgres, StartsAServerThatTheQtDriverReaches)
{
    ASSERT_TRUE(QSqlDatabase::isDriverAvailable(QStringLiteral("QPSQL")))
        << "the Qt PostgreSQL driver (libqt6sql6-psql) is missing";
    TTestPostgres server;
    ASSERT_TRUE(server.IsRunning()) << server.Problem().toStdString();
    const QString name = server.CreateDatabase();
    ASSERT_FALSE(name.isEmpty()) << server.Problem().toStdString();
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("pg"));
        db.setHostName(server.Host());
        db.setPort(server.Port());
        db.setUserName(server.User());
        db.setDatabaseName(name);
        ASSERT_TRUE(db.open()) << db.lastError().text().toStdString();
        QSqlQuery query(db);
        // PostgreSQL prepares no DDL: the statement runs as it is.
        ASSERT_TRUE(query.exec(QStringLiteral("create table t (id serial primary key, name text, picture bytea)")))
            << query.lastError().text().toStdString();
        const QByteArray bytes("\x00\xFF\xD8jpeg", 7);
        const int first = insertReturningId(query, QStringLiteral("insert into t(name, picture) values(?, ?)"),
                                            {QStringLiteral("藏青白色织格"), bytes}, QStringLiteral("id"));
        const int second = insertReturningId(query, QStringLiteral("insert into t(name, picture) values(?, ?)"),
                                             {QStringLiteral("O'Neil; drop table t"), QByteArray()},
                                             QStringLiteral("id"));
        EXPECT_EQ(second, first + 1);
        execBound(query, QStringLiteral("select name, picture from t where id = ?"), {first});
        ASSERT_TRUE(query.next());
        EXPECT_EQ(query.value(0).toString(), QStringLiteral("藏青白色织格"));
        EXPECT_EQ(query.value(1).toByteArray(), bytes);
        query.finish();
        execBound(query, QStringLiteral("select count(*) from t"));
        ASSERT_TRUE(query.next());
        EXPECT_EQ(query.value(0).toInt(), 2);
    }
    QSqlDatabase::removeDatabase(QStringLiteral("pg"));
}

namespace {

// A library database on the tests' server, connected as the program connects.
class PostgresLibrary : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.IsRunning()) << server.Problem().toStdString();
        const QString name = server.CreateDatabase();
        ASSERT_FALSE(name.isEmpty()) << server.Problem().toStdString();
        db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("library"));
        db.setHostName(server.Host());
        db.setPort(server.Port());
        db.setUserName(server.User());
        db.setDatabaseName(name);
        ASSERT_TRUE(db.open()) << db.lastError().text().toStdString();
    }
    void TearDown() override
    {
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("library"));
    }

    TTestPostgres server;
    QSqlDatabase db;
};

} // namespace

// The library's tables are made on a server as on SQLite: every column the program reads is
// there, the layout version is recorded, and an older server library takes the new columns.
TEST_F(PostgresLibrary, TheLibrarySchemaIsMadeAndUpgradedOnAServer)
{
    createLibrarySchema(db);
    EXPECT_EQ(librarySchemaVersion(db), kLibraryVersion);
    EXPECT_TRUE(missingLibraryColumn(db).isEmpty()) << missingLibraryColumn(db).toStdString();
    QSqlQuery query(db);
    ASSERT_TRUE(query.exec(QStringLiteral("ALTER TABLE textitle DROP COLUMN ChangeCount")));
    ASSERT_TRUE(query.exec(QStringLiteral("UPDATE SYS_VERSION SET Version = 2")));
    EXPECT_EQ(missingLibraryColumn(db), QStringLiteral("textitle.ChangeCount"));
    EXPECT_TRUE(upgradeLibrarySchema(db));
    EXPECT_TRUE(missingLibraryColumn(db).isEmpty());
    EXPECT_EQ(librarySchemaVersion(db), kLibraryVersion);

    // Auto-numbered ids, double precision and bytes as the readers expect them.
    const int id = insertReturningId(query, QStringLiteral("insert into technic (fukuan) values (?)"),
                                     {150.25}, QStringLiteral("id"));
    execBound(query, QStringLiteral("select fukuan from technic where id = ?"), {id});
    ASSERT_TRUE(query.next());
    EXPECT_DOUBLE_EQ(query.value(0).toDouble(), 150.25);
}

// Ids count up once each; inside a caller's transaction they join it and go back with it.
TEST_F(PostgresLibrary, NextIdCountsOnceAndJoinsTheCallersTransaction)
{
    createLibrarySchema(db);
    QSqlQuery query(db);
    EXPECT_EQ(NextId(query, QStringLiteral("YarnData"), QStringLiteral("YarnId")), 1);
    EXPECT_EQ(NextId(query, QStringLiteral("YarnData"), QStringLiteral("YarnId")), 2);
    EXPECT_FALSE(isInTransaction(query));
    EXPECT_THROW(inTransaction(db, [&] {
                     EXPECT_TRUE(isInTransaction(query));
                     EXPECT_EQ(NextId(query, QStringLiteral("YarnData"), QStringLiteral("YarnId")), 3);
                     EXPECT_TRUE(isInTransaction(query)); // NextId did not commit the caller's work
                     throw Exception(QStringLiteral("stop"));
                 }),
                 Exception);
    EXPECT_FALSE(isInTransaction(query));
    EXPECT_EQ(NextId(query, QStringLiteral("YarnData"), QStringLiteral("YarnId")), 3);
    EXPECT_EQ(NextId(query, QStringLiteral("Bad name;"), QStringLiteral("YarnId")), -1);
}

// The library's searches find a fabric, a colour or a process sheet whatever the case typed, on a
// server as on SQLite, and a fabric saved there reads back with its id from the server.
TEST_F(PostgresLibrary, SavesAndSearchesAsOnSqlite)
{
    createLibrarySchema(db);
    TBasicTex tex;
    tex.TexName = QStringLiteral("SX-2101 Navy 藏青格");
    tex.WarpOrder = QStringLiteral("16A16B");
    tex.WeftOrder = QStringLiteral("16A16B");
    tex.LibraryId = QStringLiteral("1");
    tex.DensityX = 520;
    tex.DensityY = 280;
    TTexYarns yarns;
    yarns.SetYarn(1, 3);
    const int id = SaveFabric(db, tex, yarns, QByteArray("\xFF\xD8", 2));
    ASSERT_GT(id, 0);
    QSqlQuery query(db);
    TBasicTex stored;
    ASSERT_TRUE(stored.LoadFromDb(id, query));
    EXPECT_EQ(stored.TexName, tex.TexName);
    EXPECT_EQ(stored.DensityX, 520);

    for (const QString &typed : {QStringLiteral("navy"), QStringLiteral("NAVY"), QStringLiteral("藏青")}) {
        const QList<TFoundFabric> found = FindFabrics(query, typed);
        ASSERT_EQ(found.size(), 1) << typed.toStdString();
        EXPECT_EQ(found[0].TexId, id);
    }
    EXPECT_TRUE(FindFabrics(query, QStringLiteral("tartan")).isEmpty());

    ASSERT_EQ(ImportColoursCsv(db, QByteArray("QN-1001,Navy Blue,31,45,84\n"), QStringLiteral("test")), 1);
    EXPECT_EQ(ListColours(query, QStringLiteral("qn-1001")).size(), 1);
    EXPECT_EQ(ListColours(query, QStringLiteral("NAVY")).size(), 1);

    // A process sheet of the fabric, found by the fabric's name and its customer in any case.
    const int technic = insertReturningId(
        query, QStringLiteral("insert into technic (kehuhao, pinzhong, createdate) values (?, ?, ?)"),
        {QStringLiteral("KH-2601"), QStringLiteral("Shirting"), QStringLiteral("2026-12-06")},
        QStringLiteral("id"));
    execBound(query, QStringLiteral("update textitle set TechnicId = ? where texid = ?"), {technic, id});
    TTechnicFilter filter;
    filter.TexName = QStringLiteral("sx-2101");
    filter.CustomerNo = QStringLiteral("kh-26");
    filter.Begin = QDate(2026, 12, 1);
    filter.End = QDate(2026, 12, 6);
    const QList<TTechnicRow> rows = QueryTechnic(query, filter);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].TexId, id);
    EXPECT_EQ(rows[0].CustomerNo, QStringLiteral("KH-2601"));
}
