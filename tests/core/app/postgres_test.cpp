#include "core/app/database.h"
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
