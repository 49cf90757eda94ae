#include "core/app/app.h"
#include "core/app/database.h"
#include "core/app/exception.h"
#include "core/app/inifile.h"
#include "core/app/librarybackup.h"
#include "core/demo/demoworkspace.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QSqlDatabase>
#include <QSqlQuery>

using namespace qarna;
using namespace qarna::test;

namespace {

QByteArray checksum(const QString &file)
{
    return QCryptographicHash::hash(readBytes(file), QCryptographicHash::Sha256);
}

QStringList libraryFolder(const TempWorkspace &ws)
{
    return QDir(ws.file(QStringLiteral("db"))).entryList(QDir::Files, QDir::Name);
}

class LibraryBackup : public ::testing::Test
{
protected:
    void SetUp() override
    {
        initWorkspace(ws.path());
        app = std::make_unique<TApp>(ws.path());
        // Every backup of this test is made in one second: names must still never collide.
        app->Now = [] { return QDateTime(QDate(2030, 4, 5), QTime(9, 30, 12)); };
        app->DataModuleCreate();
        ASSERT_TRUE(app->IsConnected());
    }
    QString fabricName(int texId)
    {
        execBound(app->Q, QStringLiteral("select texname from textitle where texid = ?"), {texId});
        const QString name = app->Q.next() ? app->Q.value(0).toString() : QString();
        app->Q.finish();
        return name;
    }
    void renameFabric(int texId, const QString &name)
    {
        execBound(app->Cmd, QStringLiteral("update textitle set texname = ? where texid = ?"),
                  {name, texId});
    }

    TempWorkspace ws;
    std::unique_ptr<TApp> app;
};

} // namespace

// Take a backup, change the library, restore, change it again: the library is the backup's
// each time it is restored, and the backup file never changes.
TEST_F(LibraryBackup, RestoreBringsTheBackupBackAndNeverWritesIt)
{
    const QString original = fabricName(1);
    ASSERT_TRUE(app->BackupDatabase());
    const QStringList backups = libraryFolder(ws);
    ASSERT_EQ(backups.size(), 2);
    const QString backup = backups.first() == QLatin1String("db1.mdb") ? backups.last() : backups.first();
    const QString backupFile = ws.file(QStringLiteral("db/") + backup);
    const QByteArray taken = checksum(backupFile);

    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        renameFabric(1, QStringLiteral("改过 %1").arg(round));
        const QString kept = RestoreLibraryBackup(*app, backup);
        ASSERT_TRUE(app->IsConnected());
        EXPECT_EQ(fabricName(1), original);
        EXPECT_NE(kept, backup);
        EXPECT_TRUE(libraryFolder(ws).contains(kept)) << "the library as it was is kept";
        renameFabric(1, QStringLiteral("再改 %1").arg(round));
        EXPECT_EQ(fabricName(1), QStringLiteral("再改 %1").arg(round)) << "the library is writable";
        EXPECT_EQ(checksum(backupFile), taken) << "the backup is never written to";
    }
    // The settings still name the library file, never a backup.
    EXPECT_EQ(TIniFile(app->ConfigFile()).ReadString(QStringLiteral("SysSeting"), QStringLiteral("DbFile"), {}),
              QStringLiteral("db1.mdb"));
}

// A file that is no library of this program is refused before anything changes.
TEST_F(LibraryBackup, FileThatIsNoLibraryIsRefusedAndNothingChanges)
{
    const QString library = ws.file(QStringLiteral("db/db1.mdb"));
    QByteArray noise(5000, '\0');
    for (int i = 0; i < noise.size(); ++i)
        noise[i] = char((i * 7919) % 251);
    const struct
    {
        const char *name;
        QByteArray bytes;
        const char *sql; // made as an SQLite file when set
    } cases[] = {
        {"noise.mdb", noise, nullptr},
        {"empty.mdb", QByteArray(), nullptr},
        {"other.mdb", QByteArray(), "create table notes(text TEXT)"},
        {"newer.mdb", QByteArray(), "PRAGMA user_version = 99"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = ws.file(QStringLiteral("db/") + QLatin1String(c.name));
        if (!c.sql) {
            writeBytes(file, c.bytes);
        } else if (QLatin1String(c.name) == QLatin1String("newer.mdb")) {
            ASSERT_TRUE(QFile::copy(library, file));
        }
        if (c.sql) {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("make"));
            db.setDatabaseName(file);
            ASSERT_TRUE(db.open());
            QSqlQuery(db).exec(QLatin1String(c.sql));
            db.close();
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(QStringLiteral("make"));
        }
        const QByteArray before = checksum(library);
        const QStringList files = libraryFolder(ws);
        EXPECT_FALSE(BackupProblem(file).isEmpty());
        EXPECT_THROW(RestoreLibraryBackup(*app, QLatin1String(c.name)), Exception);
        EXPECT_TRUE(app->IsConnected());
        EXPECT_EQ(checksum(library), before);
        EXPECT_EQ(libraryFolder(ws), files) << "no backup is made for a refused restore";
    }
    EXPECT_THROW(RestoreLibraryBackup(*app, QStringLiteral("db1.mdb")), Exception)
        << "the library itself is no backup";
}

// A damaged library is never backed up (it would only take a good backup's place), and a good
// backup restores it.
TEST_F(LibraryBackup, DamagedLibraryIsNotBackedUpAndIsRestoredFromABackup)
{
    const QString original = fabricName(2);
    ASSERT_TRUE(app->BackupDatabase());
    QString backup;
    for (const QString &name : libraryFolder(ws))
        if (name != QLatin1String("db1.mdb"))
            backup = name;
    const QString library = ws.file(QStringLiteral("db/db1.mdb"));
    int page = 0;
    int pageSize = 0;
    {
        QSqlQuery q(app->Connection1);
        ASSERT_TRUE(q.exec(QStringLiteral("select rootpage from sqlite_master where name = "
                                          "'texYarns_texId'"))
                    && q.next());
        page = q.value(0).toInt();
        ASSERT_TRUE(q.exec(QStringLiteral("pragma page_size")) && q.next());
        pageSize = q.value(0).toInt();
    }
    app->CloseDb();
    QByteArray bytes = readBytes(library);
    bytes.replace(qsizetype(page - 1) * pageSize, pageSize, QByteArray(pageSize, '\x5a'));
    writeBytes(library, bytes);
    app->OpenDb();
    ASSERT_FALSE(app->ReadOnlyReason.isEmpty());

    const QStringList files = libraryFolder(ws);
    EXPECT_THROW(app->BackupDatabase(), Exception);
    EXPECT_EQ(libraryFolder(ws), files);

    const QString kept = RestoreLibraryBackup(*app, backup);
    EXPECT_TRUE(kept.endsWith(QLatin1String(".damaged"))) << kept.toStdString();
    EXPECT_TRUE(app->ReadOnlyReason.isEmpty());
    EXPECT_EQ(fabricName(2), original);
    EXPECT_TRUE(app->Cmd.exec(QStringLiteral("insert into KuSet(Chapter) values('x')")));
}
