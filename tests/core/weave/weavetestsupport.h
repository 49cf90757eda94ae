#pragma once

#include "core/app/database.h"
#include "core/weave/weavedata.h"
#include "support/testlibrary.h"
#include "support/testpostgres.h"

#include <gtest/gtest.h>

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

namespace qarna::test {

// A fresh library with the full schema, for one test: in memory, or on a PostgreSQL server of
// the test's own.
class MemoryLibrary
{
public:
    explicit MemoryLibrary(TLibraryEngine engine = TLibraryEngine::Sqlite)
        : m_name(QUuid::createUuid().toString(QUuid::Id128))
    {
        {
            QSqlDatabase db;
            if (engine == TLibraryEngine::Postgres) {
                m_server = std::make_unique<TTestPostgres>();
                db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), m_name);
                db.setHostName(m_server->Host());
                db.setPort(m_server->Port());
                db.setUserName(m_server->User());
                db.setDatabaseName(m_server->CreateDatabase());
            } else {
                db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
                db.setDatabaseName(QStringLiteral(":memory:"));
            }
            if (db.open())
                createLibrarySchema(db);
            else
                ADD_FAILURE() << "no library: " << (m_server ? m_server->Problem().toStdString() : "")
                              << db.lastError().text().toStdString();
        }
        query = std::make_unique<QSqlQuery>(QSqlDatabase::database(m_name));
    }
    ~MemoryLibrary()
    {
        query.reset();
        QSqlDatabase::database(m_name).close();
        QSqlDatabase::removeDatabase(m_name);
    }
    QSqlDatabase db() const { return QSqlDatabase::database(m_name); }
    // A change of the tables (drop table, say), which a server runs unprepared.
    void changeSchema(const QString &sql)
    {
        QSqlQuery change(db());
        EXPECT_TRUE(change.exec(sql)) << change.lastError().text().toStdString();
    }

    std::unique_ptr<QSqlQuery> query;

private:
    std::unique_ptr<TTestPostgres> m_server;
    QString m_name;
};

// The weave storing tests on each engine the library runs on.
class WeaveStore : public ::testing::TestWithParam<TLibraryEngine>
{
};

// A matrix of cols x rows read from a text code (column by column, bottom row first).
inline TWeaveData matrix(int cols, int rows, const QString &text)
{
    TWeaveData m;
    m.WeaveX = cols;
    m.WeaveY = rows;
    m.WeaveString = text;
    m.FromText();
    return m;
}

inline QString text(const TWeaveData &m)
{
    return m.TextOf(m.WeaveX, m.WeaveY);
}

} // namespace qarna::test
