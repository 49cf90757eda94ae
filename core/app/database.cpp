#include "core/app/database.h"

#include "core/app/exception.h"

#include <QFile>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>

#include <libpq-fe.h>
#include <sqlite3.h>

namespace qarna {

namespace {

struct TableDef
{
    const char *name;
    const char *columns;
};

// Column types follow the library's Access origin: text/memo TEXT, int INTEGER, auto-number
// INTEGER PRIMARY KEY AUTOINCREMENT, OLE object BLOB, float REAL, dates ISO text.
const TableDef kTables[] = {
    {"SYS_MAXID", "Table_Name TEXT COLLATE NOCASE NOT NULL, Field_Name TEXT COLLATE NOCASE NOT NULL,"
                  " MAXID INTEGER NOT NULL,"
                  " PRIMARY KEY (Table_Name, Field_Name)"},
    {"KuSet", "id INTEGER PRIMARY KEY AUTOINCREMENT, Chapter TEXT"},
    {"WeaveData", "WeaveId INTEGER PRIMARY KEY, WeaveX INTEGER, WeaveY INTEGER, WeaveString TEXT,"
                  " WeaveCaption TEXT, WeaveKind INTEGER"},
    {"Weaves", "id INTEGER PRIMARY KEY AUTOINCREMENT, WeaveX INTEGER, WeaveY INTEGER,"
               " WeaveString TEXT, WeaveCaption TEXT, WeaveKind INTEGER, ChuanzongCount INTEGER,"
               " WenbanCount INTEGER, ChuanZongString TEXT, WenBanString TEXT,"
               " ChuanKouString TEXT, NoKou TEXT, NoZong TEXT, NoWenBan TEXT,"
               " ScaleSurface INTEGER, ScaleInside INTEGER, YuekuId TEXT, createdate TEXT,"
               " ShowFilePath TEXT, ChangeCount INTEGER DEFAULT 0"},
    {"YarnData", "YarnId INTEGER PRIMARY KEY, WeaveId INTEGER, UPRow INTEGER, DownRow INTEGER,"
                 " YarnName TEXT, YarnColors TEXT, state INTEGER DEFAULT 1,"
                 " ChangeCount INTEGER DEFAULT 0"},
    {"textitle", "texid INTEGER PRIMARY KEY AUTOINCREMENT, texname TEXT, WeaveId INTEGER,"
                 " WeaveIdEx INTEGER, jingsha TEXT, weisha TEXT, shaxiancolor TEXT,"
                 " shaxianwidth TEXT, shaxianname TEXT, yuekuID TEXT, DensityX INTEGER,"
                 " DensityY INTEGER, TechnicId INTEGER DEFAULT 0, bcjs TEXT, lcjs TEXT, bcws TEXT,"
                 " lcws TEXT, bcplb INTEGER, lcplb INTEGER, zwzl INTEGER DEFAULT 0, yangpin BLOB,"
                 " ChangeCount INTEGER DEFAULT 0, WeftCover INTEGER"},
    {"texYarns", "texId INTEGER NOT NULL, YarnNo TEXT NOT NULL, YarnId INTEGER"},
    {"technic", "id INTEGER PRIMARY KEY AUTOINCREMENT, kehuhao TEXT, pinzhong TEXT,"
                " cpjm_inch TEXT, cpwm_inch TEXT, hts TEXT, tcs TEXT, createdate TEXT,"
                " fukuan REAL, jingsuo REAL, weisuo REAL, bianzhu INTEGER, meikou INTEGER,"
                " shazhi TEXT, shazhidw INTEGER, quqv REAL, wmycs REAL"},
    {"Fabric", "id INTEGER PRIMARY KEY AUTOINCREMENT, TrueFilePath TEXT, Showfilepath TEXT"},
    {"ColorLib", "id INTEGER PRIMARY KEY AUTOINCREMENT, code TEXT, name TEXT, color INTEGER,"
                 " source TEXT, note TEXT"},
    {"ModelEx", "id INTEGER PRIMARY KEY AUTOINCREMENT, ModelName VARCHAR(50), CreateDate TEXT,"
                " AvgDegree REAL"},
};

// Columns added to the libraries of earlier versions, by the version that brought them. A
// library records its version in SQLite's user_version; an older one takes the new columns
// when it is opened, its rows untouched.
struct ColumnUpgrade
{
    int version;
    const char *table;
    const char *column; // name and type
};

const ColumnUpgrade kUpgrades[] = {
    // The loom process sheet: finished width, shrinkages, selvedge, reed, yarn counts.
    {1, "technic", "fukuan REAL"},
    {1, "technic", "jingsuo REAL"},
    {1, "technic", "weisuo REAL"},
    {1, "technic", "bianzhu INTEGER"},
    {1, "technic", "meikou INTEGER"},
    {1, "technic", "shazhi TEXT"},
    {1, "technic", "shazhidw INTEGER"},
    {1, "technic", "quqv REAL"},
    {1, "technic", "wmycs REAL"},
    // Each save of a fabric, weave or yarn counts up, so a save over a row someone else saved
    // since it was opened is noticed instead of overwriting it.
    {3, "textitle", "ChangeCount INTEGER DEFAULT 0"},
    {3, "Weaves", "ChangeCount INTEGER DEFAULT 0"},
    {3, "YarnData", "ChangeCount INTEGER DEFAULT 0"},
    // The weft cover a fabric was saved with (empty: the settings' default).
    {4, "textitle", "WeftCover INTEGER"},
};

// Tables that earlier versions did not have, by the version that brought them.
struct TableUpgrade
{
    int version;
    const char *table;
};

const TableUpgrade kNewTables[] = {
    {2, "ColorLib"}, // the mill's colour standards
};

const char *const kIndexes[] = {
    // Counter names compare without regard to case, as they always did in the library.
    "CREATE UNIQUE INDEX SYS_MAXID_names ON SYS_MAXID(lower(Table_Name), lower(Field_Name))",
    "CREATE INDEX texYarns_texId ON texYarns(texId)",
    "CREATE INDEX Weaves_createdate ON Weaves(createdate)",
};

// SQL that differs between SQLite (the embedded library) and PostgreSQL (a library server) is
// kept here; everything else is written once for both.
bool isPostgres(const QSqlDriver *driver)
{
    return driver && driver->dbmsType() == QSqlDriver::PostgreSQL;
}

bool isPostgres(QSqlDatabase &db)
{
    return isPostgres(db.driver());
}

// A table's columns in the engine's own types: PostgreSQL's REAL is single precision and it has
// no AUTOINCREMENT, BLOB or NOCASE collation.
QString tableColumns(const char *columns, bool postgres)
{
    QString text = QString::fromLatin1(columns);
    if (!postgres)
        return text;
    return text.replace(QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT"),
                        QStringLiteral("INTEGER GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY"))
        .replace(QStringLiteral(" COLLATE NOCASE"), QString())
        .replace(QStringLiteral(" BLOB"), QStringLiteral(" BYTEA"))
        .replace(QStringLiteral(" REAL"), QStringLiteral(" DOUBLE PRECISION"));
}

// A write transaction: SQLite takes its write lock at once, so that a second program waits for
// it instead of failing on a lock upgrade; PostgreSQL locks the rows it writes.
QString beginWriteStatement(bool postgres)
{
    return postgres ? QStringLiteral("BEGIN") : QStringLiteral("BEGIN IMMEDIATE");
}

// The names of a table's columns (an empty list for a table that is not there).
QStringList columnsOf(QSqlQuery &query, const QString &table)
{
    if (isPostgres(query.driver()))
        execBound(query,
                  QStringLiteral("select column_name from information_schema.columns where "
                                 "table_schema = current_schema() and lower(table_name) = lower(?)"),
                  {table});
    else
        execBound(query, QStringLiteral("select name from pragma_table_info(?)"), {table});
    QStringList names;
    while (query.next())
        names << query.value(0).toString();
    query.finish();
    return names;
}

// Statements PostgreSQL cannot prepare (DDL, transaction control) run as they are; they carry
// no values.
void execDirect(QSqlQuery &query, const QString &sql)
{
    if (!query.exec(sql))
        throw Exception(QStringLiteral("EDatabaseError"),
                        query.lastError().text() + QStringLiteral(",") + sql);
}

// The layout version: SQLite's user_version, a one-row table SYS_VERSION on a server.
void writeLibraryVersion(QSqlQuery &query, int version)
{
    if (isPostgres(query.driver())) {
        execDirect(query, QStringLiteral("CREATE TABLE IF NOT EXISTS SYS_VERSION (Version INTEGER NOT NULL)"));
        execDirect(query, QStringLiteral("DELETE FROM SYS_VERSION"));
        execBound(query, QStringLiteral("INSERT INTO SYS_VERSION (Version) VALUES (?)"), {version});
    } else {
        execDirect(query, QStringLiteral("PRAGMA user_version = %1").arg(version));
    }
}

} // namespace

bool isPlainIdentifier(const QString &name)
{
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return pattern.match(name).hasMatch();
}

bool isSqliteFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    return file.read(16) == QByteArray("SQLite format 3\0", 16);
}

void execBound(QSqlQuery &query, const QString &sql, const QList<QVariant> &values)
{
    if (!query.prepare(sql))
        throw Exception(QStringLiteral("EDatabaseError"),
                        query.lastError().text() + QStringLiteral(",") + sql);
    for (const QVariant &value : values)
        query.addBindValue(value);
    if (!query.exec())
        throw Exception(QStringLiteral("EDatabaseError"),
                        query.lastError().text() + QStringLiteral(",") + sql);
}

QString likeIgnoringCase(const QString &column)
{
    return QStringLiteral("lower(%1) like lower(?) escape '\\'").arg(column);
}

QString LikePattern(const QString &text)
{
    QString escaped;
    escaped.reserve(text.size() + 2);
    escaped += u'%';
    for (const QChar c : text) {
        if (c == u'%' || c == u'_' || c == u'\\')
            escaped += u'\\';
        escaped += c;
    }
    escaped += u'%';
    return escaped;
}

int insertReturningId(QSqlQuery &query, const QString &insertSql, const QList<QVariant> &values,
                      const QString &idColumn)
{
    if (!isPlainIdentifier(idColumn))
        throw Exception(QStringLiteral("EDatabaseError"), QStringLiteral("invalid column ") + idColumn);
    execBound(query, insertSql + QStringLiteral(" RETURNING ") + idColumn, values);
    const int id = query.next() ? query.value(0).toInt() : -1;
    query.finish();
    if (id <= 0)
        throw Exception(QStringLiteral("EDatabaseError"), QStringLiteral("no id returned: ") + insertSql);
    return id;
}

bool isInTransaction(const QSqlQuery &query)
{
    const QSqlDriver *driver = query.driver();
    if (!driver)
        return false;
    const QVariant handle = driver->handle();
    if (!handle.isValid())
        return false;
    // libpq's PGconn is a typedef of struct pg_conn; the driver registers the struct's name.
    if (qstrcmp(handle.typeName(), "pg_conn*") == 0 || qstrcmp(handle.typeName(), "PGconn*") == 0) {
        PGconn *connection = *static_cast<PGconn *const *>(handle.constData());
        return connection && PQtransactionStatus(connection) != PQTRANS_IDLE;
    }
    if (qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return false;
    sqlite3 *connection = *static_cast<sqlite3 *const *>(handle.constData());
    return connection && sqlite3_get_autocommit(connection) == 0;
}

int NextId(QSqlQuery &query, const QString &table, const QString &field)
{
    if (!isPlainIdentifier(table) || !isPlainIdentifier(field))
        return -1;
    // The bump and the read are one write transaction (or part of the caller's), so that two
    // programs on one library never hand out the same id.
    const bool own = !isInTransaction(query);
    try {
        if (own)
            execDirect(query, beginWriteStatement(isPostgres(query.driver())));
        // A counter seen for the first time starts at 0. Two programs making it at once meet
        // at the unique names: the second's insert waits for the first and then does nothing.
        execBound(query,
                  QStringLiteral("insert into SYS_MAXID(Table_Name,Field_Name,MAXID) values(?,?,0) "
                                 "on conflict do nothing"),
                  {table, field});
        // The bump locks the row until the end of the transaction, so the id it returns is
        // handed out once.
        execBound(query,
                  QStringLiteral("update SYS_MAXID set MAXID=MAXID+1 where lower(Table_Name)=lower(?) "
                                 "and lower(Field_Name)=lower(?) returning MAXID"),
                  {table, field});
        const int id = query.next() ? query.value(0).toInt() : -1;
        query.finish();
        if (own)
            execDirect(query, QStringLiteral("COMMIT"));
        return id;
    } catch (const std::exception &) {
        query.finish();
        if (own && isInTransaction(query))
            query.exec(QStringLiteral("ROLLBACK"));
        return -1;
    }
}

QStringList libraryTableNames()
{
    QStringList names;
    for (const TableDef &table : kTables)
        names << QString::fromLatin1(table.name);
    return names;
}

QList<TLibraryColumn> libraryTableColumns(const QString &table)
{
    QList<TLibraryColumn> columns;
    for (const TableDef &def : kTables) {
        if (table.compare(QLatin1String(def.name), Qt::CaseInsensitive) != 0)
            continue;
        for (const QString &part : QString::fromLatin1(def.columns).split(u',')) {
            const QStringList words = part.simplified().split(u' ');
            // A table constraint ("PRIMARY KEY (a, b)") is split at its comma and names no column.
            if (words.size() < 2 || words[0] == QLatin1String("PRIMARY") || words[0].endsWith(u')'))
                continue;
            columns.append({words[0], words[1], part.contains(QLatin1String("AUTOINCREMENT"))});
        }
    }
    return columns;
}

void continueIdsAfterHighest(QSqlDatabase &db)
{
    QSqlQuery query(db);
    for (const TableDef &def : kTables)
        for (const TLibraryColumn &column : libraryTableColumns(QLatin1String(def.name)))
            if (column.AutoNumber)
                continueIdsAfter(query, QLatin1String(def.name), column.Name);
}

void continueIdsAfter(QSqlQuery &query, const QString &table, const QString &idColumn)
{
    // SQLite's AUTOINCREMENT already counts on from the highest id written.
    if (!isPostgres(query.driver()))
        return;
    if (!isPlainIdentifier(table) || !isPlainIdentifier(idColumn))
        throw Exception(QStringLiteral("EDatabaseError"), QStringLiteral("invalid name ") + table);
    // The next id is the higher of the counter's own next one and the one after the highest
    // row, so the counter never goes back. An unquoted table name is folded to lower case by the
    // server; the column name is taken as written, so it goes in lower case too.
    execBound(query,
              QStringLiteral("select setval(pg_get_serial_sequence(?, ?), greatest(nextval("
                             "pg_get_serial_sequence(?, ?)), (select coalesce(max(%1), 0) + 1 from %2)), "
                             "false)")
                  .arg(idColumn, table),
              {table.toLower(), idColumn.toLower(), table.toLower(), idColumn.toLower()});
    query.finish();
}

void beginReadSnapshot(QSqlDatabase &db)
{
    // SQLite reads one state from the first read to the end of any transaction; PostgreSQL's
    // default isolation sees each statement's own.
    QSqlQuery query(db);
    execDirect(query, isPostgres(db)
                          ? QStringLiteral("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY")
                          : QStringLiteral("BEGIN"));
}

bool hasLibraryTables(QSqlDatabase &db)
{
    QSqlQuery query(db);
    for (const TableDef &table : kTables)
        if (!columnsOf(query, QString::fromLatin1(table.name)).isEmpty())
            return true;
    return false;
}

QString missingLibraryColumn(QSqlDatabase &db)
{
    QSqlQuery query(db);
    for (const TableDef &table : kTables) {
        const QString name = QString::fromLatin1(table.name);
        const QStringList present = columnsOf(query, name);
        // A table that is missing as a whole is named by the statements that read it.
        if (present.isEmpty())
            continue;
        for (const QString &part : QString::fromLatin1(table.columns).split(u',')) {
            const QString column = part.trimmed().section(u' ', 0, 0);
            if (column == QLatin1String("PRIMARY") || column.endsWith(u')'))
                continue;
            if (!present.contains(column, Qt::CaseInsensitive))
                return name + u'.' + column;
        }
    }
    return {};
}

void beginTransaction(QSqlDatabase &db)
{
    // Every transaction of ours writes: take the write lock at the start, so that a second
    // program waits for it (busy timeout) instead of failing on a lock upgrade.
    QSqlQuery query(db);
    if (!query.exec(beginWriteStatement(isPostgres(db))))
        throw Exception(QStringLiteral("EDatabaseError"), query.lastError().text());
}

void commitTransaction(QSqlDatabase &db)
{
    if (!db.commit())
        throw Exception(QStringLiteral("EDatabaseError"), db.lastError().text());
}

void createLibrarySchema(QSqlDatabase &db)
{
    inTransaction(db, [&] {
        QSqlQuery query(db);
        const bool postgres = isPostgres(db);
        for (const TableDef &table : kTables)
            execDirect(query, QStringLiteral("CREATE TABLE %1 (%2)")
                                  .arg(QLatin1String(table.name), tableColumns(table.columns, postgres)));
        for (const char *index : kIndexes)
            execDirect(query, QString::fromLatin1(index));
        writeLibraryVersion(query, kLibraryVersion);
    });
}

int librarySchemaVersion(QSqlDatabase &db)
{
    QSqlQuery query(db);
    if (isPostgres(db)) {
        if (columnsOf(query, QStringLiteral("SYS_VERSION")).isEmpty())
            return 0;
        execBound(query, QStringLiteral("SELECT Version FROM SYS_VERSION"));
    } else {
        execDirect(query, QStringLiteral("PRAGMA user_version"));
    }
    return query.next() ? query.value(0).toInt() : 0;
}

bool upgradeLibrarySchema(QSqlDatabase &db)
{
    const int version = librarySchemaVersion(db);
    if (version >= kLibraryVersion)
        return false;
    inTransaction(db, [&] {
        QSqlQuery query(db);
        for (const ColumnUpgrade &upgrade : kUpgrades) {
            if (upgrade.version <= version)
                continue;
            const QString table = QLatin1String(upgrade.table);
            const QString column = QString::fromLatin1(upgrade.column).section(u' ', 0, 0);
            const QStringList columns = columnsOf(query, table);
            const bool present = columns.contains(column, Qt::CaseInsensitive);
            // A table the library lacks as a whole is left to the statements that read it.
            const bool tableThere = !columns.isEmpty();
            if (!present && tableThere)
                execDirect(query, QStringLiteral("ALTER TABLE %1 ADD COLUMN %2")
                                      .arg(table, tableColumns(upgrade.column, isPostgres(db))));
        }
        for (const TableUpgrade &upgrade : kNewTables) {
            if (upgrade.version <= version)
                continue;
            for (const TableDef &table : kTables)
                if (qstrcmp(table.name, upgrade.table) == 0)
                    execDirect(query, QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (%2)")
                                          .arg(QLatin1String(table.name),
                                               tableColumns(table.columns, isPostgres(db))));
        }
        writeLibraryVersion(query, kLibraryVersion);
    });
    return true;
}

} // namespace qarna
