/*
 * Checks a file before it is restored as the library, then carries out the restore. BackupProblem
 * opens the file read-only on a connection of its own and runs checkOpenLibrary: SQLite's quick
 * check, the core tables and the layout version. RestoreLibraryBackup calls it, has keepLibrary
 * save the library as it is now, then closes the library, swaps a copy of the backup into its
 * place and opens it again, on the failing path as well as on success.
 */
#include "core/app/librarybackup.h"

#include "core/app/app.h"
#include "core/app/database.h"
#include "core/app/exception.h"
#include "core/app/interfacetexts.h"
#include "core/app/writelogs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QDateTime>
#include <QSqlQuery>
#include <QUuid>

namespace qarna {

namespace {

// The tables every library has had since its first layout.
const char *const kCoreTables[] = {"SYS_MAXID", "KuSet", "Weaves", "textitle", "YarnData"};

QString checkOpenLibrary(QSqlDatabase &db)
{
    QSqlQuery query(db);
    // quick_check returns a single row "ok" when the file is sound; otherwise each row describes a
    // problem, and the first one is reported.
    if (!query.exec(QStringLiteral("PRAGMA quick_check")))
        return Tx(QStringLiteral("文件已损坏: %1")).arg(query.lastError().text());
    while (query.next())
        if (query.value(0).toString() != QLatin1String("ok"))
            return Tx(QStringLiteral("文件已损坏: %1")).arg(query.value(0).toString());
    // Ends the result set before the query object is reused for the table checks.
    query.finish();
    for (const char *table : kCoreTables) {
        // The count is not used; a failing select shows the table is missing or cannot be read.
        if (!query.exec(QStringLiteral("select count(*) from %1").arg(QLatin1String(table))))
            return Tx(QStringLiteral("文件中没有库的表 %1")).arg(QLatin1String(table));
        query.finish();
    }
    const int version = librarySchemaVersion(db);
    // Only a newer layout is refused; an older one passes and is upgraded when it is opened.
    if (version > kLibraryVersion)
        return Tx(QStringLiteral("文件是新版本程序的库(版本 %1),本程序只认识到版本 %2"))
            .arg(version)
            .arg(kLibraryVersion);
    // An empty string means no problem.
    return {};
}

// Keeps the library as it is under a name of its own (never the backup's): a backup made by
// SQLite, or a plain copy of a damaged library (which is no backup to restore).
QString keepLibrary(TApp &app, const QString &library, const QString &backup)
{
    const QDir folder = QFileInfo(library).absoluteDir();
    const QString stamp = app.Now().toString(QStringLiteral("yyyyMMddHHmmss"));
    // The library counts as damaged when it is open read-only for a reason or not connected at
    // all, and then VACUUM cannot be relied on.
    const bool damaged = !app.ReadOnlyReason.isEmpty() || !app.IsConnected();
    const QString tail = damaged ? QStringLiteral("DB1.damaged") : QStringLiteral("DB1.mdb");
    QString name = stamp + tail;
    // Tries stamp + "DB1.mdb", then stamp + "-2DB1.mdb", "-3" and so on, skipping names already
    // taken and the backup's own path.
    for (int n = 2; QFileInfo::exists(folder.filePath(name)) || folder.filePath(name) == backup; ++n)
        name = stamp + QStringLiteral("-%1").arg(n) + tail;
    const QString target = folder.filePath(name);
    if (damaged) {
        if (!QFile::copy(library, target))
            throw Exception(QStringLiteral("EInOutError"),
                            Tx(QStringLiteral("无法复制数据库到 %1")).arg(target));
    } else {
        // VACUUM INTO writes a complete, compacted copy through the open connection.
        QSqlQuery vacuum(app.Connection1);
        execBound(vacuum, QStringLiteral("VACUUM INTO ?"), {target});
    }
    return name;
}

} // namespace

QString BackupProblem(const QString &file)
{
    const QFileInfo info(file);
    if (!info.isFile())
        return Tx(QStringLiteral("文件不存在: %1")).arg(file);
    if (!isSqliteFile(file))
        return Tx(QStringLiteral("文件不是本系统的库: %1")).arg(info.fileName());
    // A unique connection name keeps the check apart from the program's own connections.
    const QString name = QStringLiteral("backupcheck_%1").arg(QUuid::createUuid().toString(QUuid::Id128));
    QString problem;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(file);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        problem = db.open() ? checkOpenLibrary(db)
                            : Tx(QStringLiteral("无法打开文件: %1")).arg(db.lastError().text());
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return problem;
}

QString RestoreLibraryBackup(TApp &app, const QString &fileName)
{
    if (app.IsServerLibrary())
        throw Exception(QStringLiteral("Exception"), TApp::ServerBackupNote());
    const QString library = app.DatabaseFile();
    // Only the file name of fileName is used, joined to the library's folder: a path such as
    // other/b.mdb looks for b.mdb beside the library.
    const QString backup = QDir(QFileInfo(library).absolutePath()).filePath(QFileInfo(fileName).fileName());
    // Canonical paths also catch the library reached by another path or link.
    if (QFileInfo(backup).canonicalFilePath() == QFileInfo(library).canonicalFilePath())
        throw Exception(QStringLiteral("Exception"),
                        Tx(QStringLiteral("%1 是正在使用的库，不是备份。")).arg(fileName));
    const QString problem = BackupProblem(backup);
    if (!problem.isEmpty())
        throw Exception(QStringLiteral("Exception"),
                        Tx(QStringLiteral("不能恢复 %1: %2")).arg(QFileInfo(backup).fileName(), problem));

    // The library as it is now is kept first; a damaged one as a plain copy, which is no
    // backup to restore.
    const QString kept = keepLibrary(app, library, backup);

    // A copy of the backup is made beside the library and then takes its name, so that a
    // failure half-way leaves either file whole.
    const QString incoming = library + QStringLiteral(".restoring");
    // A leftover from an earlier failed restore is removed first, since QFile::copy does not
    // overwrite an existing file.
    QFile::remove(incoming);
    if (!QFile::copy(backup, incoming))
        throw Exception(QStringLiteral("EInOutError"),
                        Tx(QStringLiteral("无法复制备份 %1")).arg(QFileInfo(backup).fileName()));
    // The library must be closed so its file can be renamed.
    app.CloseDb();
    const QString previous = library + QStringLiteral(".previous");
    QFile::remove(previous);
    // If the first rename fails, the library is still in place; if the second fails, it is moved
    // back from .previous. Either way the library is reopened before the throw.
    if (!QFile::rename(library, previous) || !QFile::rename(incoming, library)) {
        QFile::rename(previous, library);
        QFile::remove(incoming);
        app.OpenDb();
        throw Exception(QStringLiteral("EInOutError"),
                        Tx(QStringLiteral("无法用备份替换库文件 %1")).arg(library));
    }
    // The old library is dropped only after the backup has its name; its content is already saved
    // by keepLibrary.
    QFile::remove(previous);
    // The library file is made writable by its owner, whatever permissions the copy came with.
    QFile::setPermissions(library, QFile::permissions(library) | QFileDevice::WriteOwner);
    app.OpenDb();
    TWriteLogs::LogMessage(QStringLiteral("TApp"), QStringLiteral("TApp"),
                           Tx(QStringLiteral("已用备份 %1 恢复库，恢复前的库备份为 %2"))
                               .arg(QFileInfo(backup).fileName(), kept),
                           QStringLiteral("RestoreLibraryBackup"));
    return kept;
}

} // namespace qarna
