/*
 * Copies every library table from one database into an empty one, then proves the copy by row
 * counts and checksums. copyLibrary checks the source layout and reads the source inside
 * beginReadSnapshot, ending it with rollback; copyInto, inside inTransaction on the target,
 * refuses a target that holds data, creates the schema when there is none, copies table by table,
 * calls continueIdsAfterHighest and compares a summary of each table on both sides, throwing on
 * any mismatch. A table's summary is the SHA-256 of its rows' own SHA-256 sums in sorted order, so
 * row order does not change it. openLibraryForCopy opens either a server connection or an SQLite
 * file, read-only unless it is the target.
 */
#include "core/app/librarycopy.h"

#include "core/app/database.h"
#include "core/app/exception.h"
#include "core/app/interfacetexts.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>

namespace qarna {

namespace {

QString columnList(const QList<TLibraryColumn> &columns)
{
    // The same list, in the same order, serves the select and the insert, so positions line up
    // with columns.
    QStringList names;
    for (const TLibraryColumn &column : columns)
        names << column.Name;
    return names.join(u',');
}

// A value as the library's type for its column reads it, so that an engine's own way of
// handing it back (a whole number as text, say) does not change it.
QVariant typedValue(const QVariant &value, const TLibraryColumn &column)
{
    // Null stays null, whatever the column's type.
    if (value.isNull())
        return {};
    bool ok = false;
    // Example: "42" in an INTEGER column becomes the number 42; text that is no number is kept as
    // it came.
    if (column.Type == QLatin1String("INTEGER")) {
        const qlonglong number = value.toLongLong(&ok);
        return ok ? QVariant(number) : value;
    }
    if (column.Type == QLatin1String("REAL")) {
        const double number = value.toDouble(&ok);
        return ok ? QVariant(number) : value;
    }
    if (column.Type == QLatin1String("BLOB"))
        return value.toByteArray();
    // Every other declared type is read as text.
    return value.toString();
}

// One row's bytes for the checksum: each value tagged with its kind and length, so that no
// two different rows give the same bytes.
QByteArray rowBytes(const QSqlQuery &query, const QList<TLibraryColumn> &columns)
{
    QByteArray bytes;
    for (int i = 0; i < columns.size(); ++i) {
        const QVariant value = typedValue(query.value(i), columns[i]);
        QByteArray item;
        char kind = 'N';
        if (value.isNull())
            kind = 'N';
        else if (value.typeId() == QMetaType::LongLong)
            kind = 'I', item = QByteArray::number(value.toLongLong());
        else if (value.typeId() == QMetaType::Double)
            kind = 'R', item = QByteArray::number(value.toDouble(), 'g', 17);
        else if (value.typeId() == QMetaType::QByteArray)
            kind = 'B', item = value.toByteArray();
        else
            kind = 'T', item = value.toString().toUtf8();
        // Example: the integer 42 gives "I2:42" and the text "42" gives "T2:42"; the length keeps
        // "ab","c" apart from "a","bc" ("T2:abT1:c" against "T1:aT2:bc").
        bytes += kind + QByteArray::number(item.size()) + ':' + item;
    }
    return bytes;
}

TTableSummary summariseTable(QSqlDatabase &db, const QString &table)
{
    const QList<TLibraryColumn> columns = libraryTableColumns(table);
    QSqlQuery query(db);
    // Rows are only walked forward once, so the query need not keep them.
    query.setForwardOnly(true);
    execBound(query, QStringLiteral("select %1 from %2").arg(columnList(columns), table));
    QList<QByteArray> rowSums;
    while (query.next())
        rowSums << QCryptographicHash::hash(rowBytes(query, columns), QCryptographicHash::Sha256);
    // Sorting makes the sum independent of the order each engine returns rows in; duplicate rows
    // still count once each.
    std::sort(rowSums.begin(), rowSums.end());
    QCryptographicHash sum(QCryptographicHash::Sha256);
    for (const QByteArray &row : rowSums)
        sum.addData(row);
    // The row count and the hex checksum are what copyInto compares between source and target.
    return {table, rowSums.size(), sum.result().toHex()};
}

qint64 rowCount(QSqlDatabase &db, const QString &table)
{
    QSqlQuery query(db);
    execBound(query, QStringLiteral("select count(*) from %1").arg(table));
    // No result row counts as zero.
    return query.next() ? query.value(0).toLongLong() : 0;
}

void refuseUnlessEmpty(QSqlDatabase &target)
{
    // A target without library tables counts as empty.
    if (!hasLibraryTables(target))
        return;
    for (const QString &table : libraryTableNames())
        if (rowCount(target, table) > 0)
            throw Exception(QStringLiteral("EDatabaseError"),
                            Tx(QStringLiteral("目标数据库不是空的(表 %1 有数据),不会覆盖;请复制到新建的空数据库")).arg(table));
    // A target whose tables lack a column is refused, since copyTable inserts into every column of
    // the schema.
    const QString missing = missingLibraryColumn(target);
    if (!missing.isEmpty())
        throw Exception(QStringLiteral("EDatabaseError"),
                        Tx(QStringLiteral("目标数据库的表 %1 缺少字段 %2"))
                            .arg(missing.section(u'.', 0, 0), missing.section(u'.', 1)));
}

void copyTable(QSqlDatabase &source, QSqlDatabase &target, const QString &table)
{
    const QList<TLibraryColumn> columns = libraryTableColumns(table);
    const QString names = columnList(columns);
    QSqlQuery reader(source);
    reader.setForwardOnly(true);
    execBound(reader, QStringLiteral("select %1 from %2").arg(names, table));
    QSqlQuery writer(target);
    // One "?" per column; values are bound by position.
    const QString insert = QStringLiteral("insert into %1 (%2) values (%3)")
                               .arg(table, names, QStringList(columns.size(), QStringLiteral("?")).join(u','));
    if (!writer.prepare(insert))
        throw Exception(QStringLiteral("EDatabaseError"), writer.lastError().text() + u',' + insert);
    while (reader.next()) {
        for (int i = 0; i < columns.size(); ++i)
            writer.bindValue(i, typedValue(reader.value(i), columns[i]));
        if (!writer.exec())
            throw Exception(QStringLiteral("EDatabaseError"),
                            Tx(QStringLiteral("复制表 %1 失败: %2")).arg(table, writer.lastError().text()));
    }
}

QList<TTableSummary> copyInto(QSqlDatabase &source, QSqlDatabase &target,
                              const std::function<void(const QString &)> &progress)
{
    QList<TTableSummary> copied;
    inTransaction(target, [&] {
        refuseUnlessEmpty(target);
        // Existing empty tables are reused; the schema is created only when there are none.
        if (!hasLibraryTables(target))
            createLibrarySchema(target);
        for (const QString &table : libraryTableNames()) {
            if (progress)
                progress(Tx(QStringLiteral("复制表 %1")).arg(table));
            copyTable(source, target, table);
        }
        // Runs after all rows are in, so it sees the highest copied IDs.
        continueIdsAfterHighest(target);
        if (progress)
            progress(Tx(QStringLiteral("核对行数和校验和")));
        for (const QString &table : libraryTableNames()) {
            // Both sides go through typedValue, so a difference only in how an engine hands values
            // back does not count as a mismatch.
            const TTableSummary from = summariseTable(source, table);
            const TTableSummary to = summariseTable(target, table);
            if (from.Rows != to.Rows)
                throw Exception(QStringLiteral("EDatabaseError"),
                                Tx(QStringLiteral("表 %1 复制后行数不符(源 %2 行,目标 %3 行),已撤销复制"))
                                    .arg(table)
                                    .arg(from.Rows)
                                    .arg(to.Rows));
            if (from.Checksum != to.Checksum)
                throw Exception(QStringLiteral("EDatabaseError"),
                                Tx(QStringLiteral("表 %1 复制后校验和不符,已撤销复制")).arg(table));
            // The target's summaries are returned as the record of what was copied.
            copied << to;
        }
    });
    return copied;
}

} // namespace

QList<TTableSummary> summariseLibrary(QSqlDatabase &db)
{
    QList<TTableSummary> summaries;
    for (const QString &table : libraryTableNames())
        summaries << summariseTable(db, table);
    return summaries;
}

QList<TTableSummary> copyLibrary(QSqlDatabase &source, QSqlDatabase &target,
                                 const std::function<void(const QString &)> &progress)
{
    if (!hasLibraryTables(source))
        throw Exception(QStringLiteral("EDatabaseError"), Tx(QStringLiteral("源数据库中没有库")));
    const QString missing = missingLibraryColumn(source);
    // The column lists come from this program's schema, so an older source could lack columns the
    // select names.
    if (!missing.isEmpty() || librarySchemaVersion(source) < kLibraryVersion)
        throw Exception(QStringLiteral("EDatabaseError"),
                        Tx(QStringLiteral("源数据库是旧版本的库,请先用本程序打开它一次(会自动升级)再复制")));
    beginReadSnapshot(source);
    try {
        QList<TTableSummary> copied = copyInto(source, target, progress);
        // The source is only read; the rollback ends the snapshot on both paths.
        source.rollback();
        return copied;
    } catch (...) {
        source.rollback();
        throw;
    }
}

QSqlDatabase openLibraryForCopy(const TLibraryLocation &location, const QString &connectionName,
                                bool asTarget)
{
    if (location.IsServer())
        return openServerConnection(location, connectionName);
    const QFileInfo file(location.File);
    // A missing file is allowed only as a target, which SQLite creates on open.
    if (!file.exists() && !asTarget)
        throw Exception(QStringLiteral("EDatabaseError"),
                        Tx(QStringLiteral("数据库文件不存在: %1")).arg(location.Describe()));
    // Never hand a foreign file to SQLite: it could be written to and ruined.
    if (file.exists() && file.size() > 0 && !isSqliteFile(location.File))
        throw Exception(QStringLiteral("EDatabaseError"),
                        Tx(QStringLiteral("数据库文件不是本系统的SQLite数据库(可能是旧版Access数据库): %1"))
                            .arg(location.Describe()));
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
    db.setDatabaseName(location.File);
    // The busy timeout makes a locked database wait instead of failing at once; a source is opened
    // read-only.
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1%2")
                             .arg(kBusyTimeoutMs)
                             .arg(asTarget ? QString() : QStringLiteral(";QSQLITE_OPEN_READONLY")));
    if (!db.open()) {
        const QString reason = db.lastError().text();
        // The handle is dropped before removeDatabase, so no open copy of the connection remains.
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(connectionName);
        throw Exception(QStringLiteral("EDatabaseError"),
                        Tx(QStringLiteral("无法打开数据库 %1: %2")).arg(location.Describe(), reason));
    }
    return db;
}

} // namespace qarna
