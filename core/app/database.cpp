#include "core/app/database.h"

#include "core/app/exception.h"

#include <QFile>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>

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
                 " ChangeCount INTEGER DEFAULT 0"},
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
    "CREATE INDEX texYarns_texId ON texYarns(texId)",
    "CREATE INDEX Weaves_createdate ON Weaves(createdate)",
};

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
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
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
            execBound(query, QStringLiteral("BEGIN IMMEDIATE"));
        execBound(query,
                  QStringLiteral("update SYS_MAXID set MAXID=MAXID+1 where Table_Name=? and "
                                 "Field_Name=?"),
                  {table, field});
        if (query.numRowsAffected() == 0)
            execBound(query,
                      QStringLiteral("insert into SYS_MAXID(Table_Name,Field_Name,MAXID) "
                                     "values(?,?,1)"),
                      {table, field});
        query.finish();
        execBound(query,
                  QStringLiteral("select MAXID from SYS_MAXID where Table_Name=? and Field_Name=?"),
                  {table, field});
        const int id = query.next() ? query.value(0).toInt() : -1;
        query.finish();
        if (own)
            execBound(query, QStringLiteral("COMMIT"));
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

QString missingLibraryColumn(QSqlDatabase &db)
{
    QSqlQuery query(db);
    for (const TableDef &table : kTables) {
        const QString name = QString::fromLatin1(table.name);
        QStringList present;
        execBound(query, QStringLiteral("select name from pragma_table_info(?)"), {name});
        while (query.next())
            present << query.value(0).toString();
        query.finish();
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
    if (!query.exec(QStringLiteral("BEGIN IMMEDIATE")))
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
        for (const TableDef &table : kTables)
            execBound(query, QStringLiteral("CREATE TABLE %1 (%2)")
                                 .arg(QLatin1String(table.name), QLatin1String(table.columns)));
        for (const char *index : kIndexes)
            execBound(query, QString::fromLatin1(index));
        execBound(query, QStringLiteral("PRAGMA user_version = %1").arg(kLibraryVersion));
    });
}

int librarySchemaVersion(QSqlDatabase &db)
{
    QSqlQuery query(db);
    execBound(query, QStringLiteral("PRAGMA user_version"));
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
            execBound(query, QStringLiteral("select count(*) from pragma_table_info(?) where name = ? "
                                            "collate nocase"),
                      {table, column});
            const bool present = query.next() && query.value(0).toInt() > 0;
            query.finish();
            // A table the library lacks as a whole is left to the statements that read it.
            execBound(query, QStringLiteral("select count(*) from pragma_table_info(?)"), {table});
            const bool tableThere = query.next() && query.value(0).toInt() > 0;
            query.finish();
            if (!present && tableThere)
                execBound(query, QStringLiteral("ALTER TABLE %1 ADD COLUMN %2")
                                     .arg(table, QLatin1String(upgrade.column)));
        }
        for (const TableUpgrade &upgrade : kNewTables) {
            if (upgrade.version <= version)
                continue;
            for (const TableDef &table : kTables)
                if (qstrcmp(table.name, upgrade.table) == 0)
                    execBound(query, QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (%2)")
                                         .arg(QLatin1String(table.name), QLatin1String(table.columns)));
        }
        execBound(query, QStringLiteral("PRAGMA user_version = %1").arg(kLibraryVersion));
    });
    return true;
}

} // namespace qarna
