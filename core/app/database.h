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

// True when the query's SQLite connection is inside a transaction.
bool isInTransaction(const QSqlQuery &query);

// How long a statement waits for another program's write lock on the library before failing.
constexpr int kBusyTimeoutMs = 30000;

// Letters, digits and underscores, not starting with a digit.
bool isPlainIdentifier(const QString &name);

// True when the file starts with the SQLite header; an empty or foreign file (an old Access
// library, say) is not a library we may open.
bool isSqliteFile(const QString &path);

// The tables of a library, in the order they are created.
QStringList libraryTableNames();

// One column of a library table as the library declares it: its name and its SQLite type
// (INTEGER, TEXT, REAL, BLOB, VARCHAR(50)); AutoNumber for the ids the database hands out.
struct TLibraryColumn
{
    QString Name;
    QString Type;
    bool AutoNumber = false;
};
QList<TLibraryColumn> libraryTableColumns(const QString &table);

// After rows were written with ids of their own (a library copied in), the database's own id
// counters go on after the highest id of each table.
void continueIdsAfterHighest(QSqlDatabase &db);

// After a row was written with an id of its own into a table whose ids the database hands out
// (a fabric or weave saved again under its old id), the database's counter for the table goes
// on after it; it never goes back.
void continueIdsAfter(QSqlQuery &query, const QString &table, const QString &idColumn);

// Starts a transaction that reads one unchanging state of the library while other programs
// write to it.
void beginReadSnapshot(QSqlDatabase &db);
// True when any table of the library is there (a new database on a server has none).
bool hasLibraryTables(QSqlDatabase &db);
// The first column ("table.column") that a table of the library lacks, or empty when every
// table present has all the columns the program reads.
QString missingLibraryColumn(QSqlDatabase &db);
// The version of the library layout this program writes (SQLite's user_version).
constexpr int kLibraryVersion = 4;
// Creates every table of a new library in one transaction. Throws Exception on failure.
void createLibrarySchema(QSqlDatabase &db);
int librarySchemaVersion(QSqlDatabase &db);
// Brings a library of an earlier version up to this one by adding the columns it lacks, in one
// transaction; nothing is ever dropped. True when it changed the library.
bool upgradeLibrarySchema(QSqlDatabase &db);

// How a save treats a library row (fabric, weave, yarn) that someone else saved since it was read:
// Checked refuses with TChangedElsewhere, Overwrite writes anyway.
enum class TSaveMode { Checked, Overwrite };

// Prepares and runs one statement with its values bound in order; throws Exception with the
// driver's text and the statement when it fails.
void execBound(QSqlQuery &query, const QString &sql, const QList<QVariant> &values);
inline void execBound(QSqlQuery &query, const QString &sql,
                      std::initializer_list<QVariant> values = {})
{
    execBound(query, sql, QList<QVariant>(values));
}

// Runs an insert with its values bound in order and returns the id the database gave the new row
// (its column idColumn), read back with RETURNING, which both engines the library runs on answer
// alike. Throws Exception as execBound does.
int insertReturningId(QSqlQuery &query, const QString &insertSql, const QList<QVariant> &values,
                      const QString &idColumn);

// The condition "column matches the bound pattern, ignoring case": SQLite's LIKE ignores the
// case of ASCII letters and PostgreSQL's does not, so both compare lower-cased text. The escape
// character is named, as SQLite has none by default; bind a LikePattern.
QString likeIgnoringCase(const QString &column);

// The pattern for likeIgnoringCase that finds text anywhere, with %, _ and \ in text matching
// themselves: a search for "_" finds the names holding an underscore, not every name.
QString LikePattern(const QString &text);

// Runs fn inside a write transaction (BEGIN IMMEDIATE) on db, committing when it returns and
// rolling back when it throws.
template<typename Fn>
void inTransaction(QSqlDatabase &db, Fn &&fn);

void beginTransaction(QSqlDatabase &db);
void commitTransaction(QSqlDatabase &db);

template<typename Fn>
void inTransaction(QSqlDatabase &db, Fn &&fn)
{
    // Inside a transaction already: the writes join it, and the outer one commits or rolls
    // back all of them.
    if (isInTransaction(QSqlQuery(db))) {
        fn();
        return;
    }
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
