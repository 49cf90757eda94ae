#pragma once

#include "core/app/database.h"
#include "core/weave/weavedata.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QUuid>

namespace qarna::test {

// A fresh library with the full schema in memory, for one test.
class MemoryLibrary
{
public:
    MemoryLibrary() : m_name(QUuid::createUuid().toString(QUuid::Id128))
    {
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
            db.setDatabaseName(QStringLiteral(":memory:"));
            db.open();
            createLibrarySchema(db);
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

    std::unique_ptr<QSqlQuery> query;

private:
    QString m_name;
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
