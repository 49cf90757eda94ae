#include "core/app/database.h"
#include "core/app/exception.h"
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
