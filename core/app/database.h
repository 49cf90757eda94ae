#pragma once

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <initializer_list>

namespace qarna {

// Record id allocator over SYS_MAXID: bumps the counter of (table, field), creating it at 1 when
// missing, and returns the new value. Any failure, including a table or field name that is not a
// plain identifier, gives -1.
int NextId(QSqlQuery &query, const QString &table, const QString &field);

// Letters, digits and underscores, not starting with a digit.
bool isPlainIdentifier(const QString &name);

// True when the file starts with the SQLite header; an empty or foreign file (an old Access
// library, say) is not a library we may open.
bool isSqliteFile(const QString &path);

// The tables of a library, in the order they are created.
QStringList libraryTableNames();
// Creates every table of a new library in one transaction. Throws Exception on failure.
void createLibrarySchema(QSqlDatabase &db);

// Prepares and runs one statement with its values bound in order; throws Exception with the
// driver's text and the statement when it fails.
void execBound(QSqlQuery &query, const QString &sql, const QList<QVariant> &values);
inline void execBound(QSqlQuery &query, const QString &sql,
                      std::initializer_list<QVariant> values = {})
{
    execBound(query, sql, QList<QVariant>(values));
}

// Runs fn inside a transaction on db, committing when it returns and rolling back when it throws.
template<typename Fn>
void inTransaction(QSqlDatabase &db, Fn &&fn);

void beginTransaction(QSqlDatabase &db);
void commitTransaction(QSqlDatabase &db);

template<typename Fn>
void inTransaction(QSqlDatabase &db, Fn &&fn)
{
    beginTransaction(db);
    try {
        fn();
        commitTransaction(db);
    } catch (...) {
        db.rollback();
        throw;
    }
}

} // namespace qarna
