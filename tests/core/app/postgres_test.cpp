#include "core/app/database.h"
#include "core/app/app.h"
#include "core/app/exception.h"
#include "core/app/inifile.h"
#include "core/app/librarycopy.h"
#include "core/demo/demoworkspace.h"
#include "core/colour/colourlibrary.h"
#include "core/fabric/basictex.h"
#include "core/fabric/fabriclibrary.h"
#include "core/fabric/fabricstore.h"
#include "core/fabric/texyarns.h"
#include "support/testlibrary.h"
#include "support/testpostgres.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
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

namespace {

// A library database on the tests' server, connected as the program connects.
class PostgresLibrary : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.IsRunning()) << server.Problem().toStdString();
        const QString name = server.CreateDatabase();
        ASSERT_FALSE(name.isEmpty()) << server.Problem().toStdString();
        db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("library"));
        db.setHostName(server.Host());
        db.setPort(server.Port());
        db.setUserName(server.User());
        db.setDatabaseName(name);
        ASSERT_TRUE(db.open()) << db.lastError().text().toStdString();
    }
    void TearDown() override
    {
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("library"));
    }

    TTestPostgres server;
    QSqlDatabase db;
};

} // namespace

// The library's tables are made on a server as on SQLite: every column the program reads is
// there, the layout version is recorded, and an older server library takes the new columns.
TEST_F(PostgresLibrary, TheLibrarySchemaIsMadeAndUpgradedOnAServer)
{
    createLibrarySchema(db);
    EXPECT_EQ(librarySchemaVersion(db), kLibraryVersion);
    EXPECT_TRUE(missingLibraryColumn(db).isEmpty()) << missingLibraryColumn(db).toStdString();
    QSqlQuery query(db);
    ASSERT_TRUE(query.exec(QStringLiteral("ALTER TABLE textitle DROP COLUMN ChangeCount")));
    ASSERT_TRUE(query.exec(QStringLiteral("UPDATE SYS_VERSION SET Version = 2")));
    EXPECT_EQ(missingLibraryColumn(db), QStringLiteral("textitle.ChangeCount"));
    EXPECT_TRUE(upgradeLibrarySchema(db));
    EXPECT_TRUE(missingLibraryColumn(db).isEmpty());
    EXPECT_EQ(librarySchemaVersion(db), kLibraryVersion);

    // Auto-numbered ids, double precision and bytes as the readers expect them.
    const int id = insertReturningId(query, QStringLiteral("insert into technic (fukuan) values (?)"),
                                     {150.25}, QStringLiteral("id"));
    execBound(query, QStringLiteral("select fukuan from technic where id = ?"), {id});
    ASSERT_TRUE(query.next());
    EXPECT_DOUBLE_EQ(query.value(0).toDouble(), 150.25);
}

// Ids count up once each; inside a caller's transaction they join it and go back with it.
TEST_F(PostgresLibrary, NextIdCountsOnceAndJoinsTheCallersTransaction)
{
    createLibrarySchema(db);
    QSqlQuery query(db);
    EXPECT_EQ(NextId(query, QStringLiteral("YarnData"), QStringLiteral("YarnId")), 1);
    EXPECT_EQ(NextId(query, QStringLiteral("YarnData"), QStringLiteral("YarnId")), 2);
    EXPECT_FALSE(isInTransaction(query));
    EXPECT_THROW(inTransaction(db, [&] {
                     EXPECT_TRUE(isInTransaction(query));
                     EXPECT_EQ(NextId(query, QStringLiteral("YarnData"), QStringLiteral("YarnId")), 3);
                     EXPECT_TRUE(isInTransaction(query)); // NextId did not commit the caller's work
                     throw Exception(QStringLiteral("stop"));
                 }),
                 Exception);
    EXPECT_FALSE(isInTransaction(query));
    EXPECT_EQ(NextId(query, QStringLiteral("YarnData"), QStringLiteral("YarnId")), 3);
    EXPECT_EQ(NextId(query, QStringLiteral("Bad name;"), QStringLiteral("YarnId")), -1);
}

// The library's searches find a fabric, a colour or a process sheet whatever the case typed, on a
// server as on SQLite, and a fabric saved there reads back with its id from the server.
TEST_F(PostgresLibrary, SavesAndSearchesAsOnSqlite)
{
    createLibrarySchema(db);
    TBasicTex tex;
    tex.TexName = QStringLiteral("SX-2101 Navy 藏青格");
    tex.WarpOrder = QStringLiteral("16A16B");
    tex.WeftOrder = QStringLiteral("16A16B");
    tex.LibraryId = QStringLiteral("1");
    tex.DensityX = 520;
    tex.DensityY = 280;
    TTexYarns yarns;
    yarns.SetYarn(1, 3);
    const int id = SaveFabric(db, tex, yarns, QByteArray("\xFF\xD8", 2));
    ASSERT_GT(id, 0);
    QSqlQuery query(db);
    TBasicTex stored;
    ASSERT_TRUE(stored.LoadFromDb(id, query));
    EXPECT_EQ(stored.TexName, tex.TexName);
    EXPECT_EQ(stored.DensityX, 520);

    for (const QString &typed : {QStringLiteral("navy"), QStringLiteral("NAVY"), QStringLiteral("藏青")}) {
        const QList<TFoundFabric> found = FindFabrics(query, typed);
        ASSERT_EQ(found.size(), 1) << typed.toStdString();
        EXPECT_EQ(found[0].TexId, id);
    }
    EXPECT_TRUE(FindFabrics(query, QStringLiteral("tartan")).isEmpty());

    ASSERT_EQ(
        ImportColoursCsv(db, QByteArray("QN-1001,Navy Blue,31,45,84\n"), QStringLiteral("test"))
            .Added,
        1);
    EXPECT_EQ(ListColours(query, QStringLiteral("qn-1001")).size(), 1);
    EXPECT_EQ(ListColours(query, QStringLiteral("NAVY")).size(), 1);

    // A process sheet of the fabric, found by the fabric's name and its customer in any case.
    const int technic = insertReturningId(
        query, QStringLiteral("insert into technic (kehuhao, pinzhong, createdate) values (?, ?, ?)"),
        {QStringLiteral("KH-2601"), QStringLiteral("Shirting"), QStringLiteral("2026-12-06")},
        QStringLiteral("id"));
    execBound(query, QStringLiteral("update textitle set TechnicId = ? where texid = ?"), {technic, id});
    TTechnicFilter filter;
    filter.TexName = QStringLiteral("sx-2101");
    filter.CustomerNo = QStringLiteral("kh-26");
    filter.Begin = QDate(2026, 12, 1);
    filter.End = QDate(2026, 12, 6);
    const QList<TTechnicRow> rows = QueryTechnic(query, filter);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].TexId, id);
    EXPECT_EQ(rows[0].CustomerNo, QStringLiteral("KH-2601"));
}

namespace {

// Every row of every library table, in a fixed order, as the engine reads it back.
QList<QVariantList> dumpLibrary(QSqlDatabase &db)
{
    QList<QVariantList> rows;
    QSqlQuery query(db);
    for (const QString &table : libraryTableNames()) {
        QStringList names;
        for (const TLibraryColumn &column : libraryTableColumns(table))
            names << column.Name;
        execBound(query, QStringLiteral("select %1 from %2 order by %1").arg(names.join(u','), table));
        while (query.next()) {
            QVariantList row{table};
            for (int i = 0; i < names.size(); ++i)
                row << query.value(i);
            rows << row;
        }
    }
    return rows;
}

TLibraryLocation fileLocation(const QString &file)
{
    TLibraryLocation location;
    location.File = file;
    return location;
}

// Connections of one test, removed at its end.
class LibraryCopy : public ::testing::Test
{
protected:
    void SetUp() override
    {
        initWorkspace(ws.path());
        demo = ws.file(QStringLiteral("db/db1.mdb"));
        ASSERT_TRUE(server.IsRunning()) << server.Problem().toStdString();
    }
    void TearDown() override
    {
        for (const QString &name : std::as_const(names)) {
            QSqlDatabase::database(name, false).close();
            QSqlDatabase::removeDatabase(name);
        }
    }
    QSqlDatabase open(const TLibraryLocation &location, bool asTarget)
    {
        names << QStringLiteral("copy%1").arg(names.size());
        return openLibraryForCopy(location, names.last(), asTarget);
    }
    qint64 rowsIn(QSqlDatabase &db)
    {
        qint64 rows = 0;
        for (const TTableSummary &table : summariseLibrary(db))
            rows += table.Rows;
        return rows;
    }

    TempWorkspace ws;
    QString demo;
    TTestPostgres server;
    QStringList names;
};

} // namespace

// The demo library goes to a server and back to a new file: every row comes back as it was, the
// counts and checksums agree on all three, and new rows on the server take ids after the copied.
TEST_F(LibraryCopy, SqliteToPostgresToSqliteGivesIdenticalRows)
{
    QSqlDatabase original = open(fileLocation(demo), false);
    QSqlDatabase onServer = open(server.Location(server.CreateDatabase()), true);
    const QList<TTableSummary> there = copyLibrary(original, onServer);
    EXPECT_EQ(there, summariseLibrary(original));
    const QString backFile = ws.file(QStringLiteral("back.db"));
    QSqlDatabase back = open(fileLocation(backFile), true);
    EXPECT_EQ(copyLibrary(onServer, back), there);

    const QList<QVariantList> before = dumpLibrary(original);
    ASSERT_GT(before.size(), 50);
    EXPECT_EQ(dumpLibrary(back), before);
    EXPECT_EQ(librarySchemaVersion(back), kLibraryVersion);
    EXPECT_TRUE(missingLibraryColumn(onServer).isEmpty());

    QSqlQuery query(onServer);
    execBound(query, QStringLiteral("select max(texid) from textitle"));
    ASSERT_TRUE(query.next());
    const int highest = query.value(0).toInt();
    EXPECT_GT(insertReturningId(query, QStringLiteral("insert into textitle (texname) values (?)"),
                                {QStringLiteral("新布样")}, QStringLiteral("texid")),
              highest);
    EXPECT_GT(NextId(query, QStringLiteral("YarnData"), QStringLiteral("YarnId")), 0);
}

// A target holding any library row is refused untouched; a copy that fails on the way, or whose
// rows do not sum up as the source's, leaves the target as empty as it was; a source of an older
// layout is refused.
TEST_F(LibraryCopy, RefusesWhatItMustAndLeavesNothingOfAFailedCopy)
{
    QSqlDatabase source = open(fileLocation(demo), false);

    QSqlDatabase used = open(fileLocation(ws.file(QStringLiteral("used.db"))), true);
    createLibrarySchema(used);
    QSqlQuery query(used);
    execBound(query, QStringLiteral("insert into KuSet (Chapter) values (?)"), {QStringLiteral("我的章节")});
    EXPECT_THROW(copyLibrary(source, used), Exception);
    EXPECT_EQ(rowsIn(used), 1);

    // The server refuses the colours, which come after the fabrics.
    QSqlDatabase refusing = open(server.Location(server.CreateDatabase()), true);
    createLibrarySchema(refusing);
    QSqlQuery change(refusing);
    ASSERT_TRUE(change.exec(QStringLiteral("create function refuse() returns trigger language plpgsql "
                                           "as $$ begin raise exception 'refused'; end $$")));
    ASSERT_TRUE(change.exec(QStringLiteral("create trigger refuse before insert on ColorLib for each "
                                           "row execute function refuse()")));
    EXPECT_THROW(copyLibrary(source, refusing), Exception);
    EXPECT_EQ(rowsIn(refusing), 0);

    // A target that changes what it is given fails the check.
    QSqlDatabase altering = open(fileLocation(ws.file(QStringLiteral("altering.db"))), true);
    createLibrarySchema(altering);
    QSqlQuery alter(altering);
    ASSERT_TRUE(alter.exec(QStringLiteral("create trigger alter_name after insert on textitle begin "
                                          "update textitle set texname = 'x' where texid = new.texid; end")));
    try {
        copyLibrary(source, altering);
        ADD_FAILURE() << "an altered copy was kept";
    } catch (const Exception &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("textitle"))) << e.message().toStdString();
    }
    EXPECT_EQ(rowsIn(altering), 0);

    // A library of the previous layout.
    const QString old = ws.file(QStringLiteral("old.db"));
    QFile::copy(demo, old);
    {
        QSqlDatabase oldDb = open(fileLocation(old), true);
        QSqlQuery downgrade(oldDb);
        ASSERT_TRUE(downgrade.exec(QStringLiteral("PRAGMA user_version = 2")));
        QSqlDatabase fresh = open(server.Location(server.CreateDatabase()), true);
        EXPECT_THROW(copyLibrary(oldDb, fresh), Exception);
        EXPECT_FALSE(hasLibraryTables(fresh));
    }
}

namespace {

// A demo workspace whose settings name a database on the test's server.
class ServerWorkspace : public ::testing::Test
{
protected:
    void start(const QString &password = {})
    {
        server = std::make_unique<TTestPostgres>(password);
        ASSERT_TRUE(server->IsRunning()) << server->Problem().toStdString();
        initWorkspace(ws.path());
        pointAtNewDatabase();
    }
    void pointAtNewDatabase()
    {
        location = server->Location(server->CreateDatabase());
        ASSERT_FALSE(location.Name.isEmpty()) << server->Problem().toStdString();
        pointWorkspaceAtServer(ws.path(), location);
    }
    void setSetting(const QString &key, const QString &value)
    {
        TIniFile(ws.file(QStringLiteral("Config/Config.inf"))).WriteString(QStringLiteral("SysSeting"), key, value);
    }

    TempWorkspace ws;
    std::unique_ptr<TTestPostgres> server;
    TLibraryLocation location;
};

// Every file of the workspace, read as bytes: the password must be in none of them.
bool workspaceHolds(const QString &folder, const QByteArray &bytes)
{
    QDirIterator files(folder, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext())
        if (readBytes(files.next()).contains(bytes))
            return true;
    return false;
}

} // namespace

// A new, empty database on the server becomes a library when the workspace first opens it. Its
// backups are the server's: none is made at start, and a backup asked for says so.
TEST_F(ServerWorkspace, OpensAnEmptyServerDatabaseAsANewLibrary)
{
    start();
    setSetting(QStringLiteral("LastBackDate"), QStringLiteral("2012-01-01"));
    const QStringList filesBefore = QDir(ws.file(QStringLiteral("db"))).entryList(QDir::Files);
    TApp app(ws.path());
    app.DataModuleCreate();
    ASSERT_TRUE(app.IsConnected()) << app.DbError.toStdString();
    EXPECT_TRUE(app.IsServerLibrary());
    EXPECT_EQ(app.LibraryName(), QStringLiteral("postgresql://qarna@127.0.0.1:%1/%2").arg(server->Port()).arg(location.Name));
    EXPECT_TRUE(hasLibraryTables(app.Connection1));
    EXPECT_TRUE(missingLibraryColumn(app.Connection1).isEmpty());
    EXPECT_EQ(librarySchemaVersion(app.Connection1), kLibraryVersion);
    EXPECT_EQ(QDir(ws.file(QStringLiteral("db"))).entryList(QDir::Files), filesBefore);
    try {
        app.BackupDatabase();
        ADD_FAILURE() << "a server library was backed up by the program";
    } catch (const Exception &e) {
        EXPECT_EQ(e.message(), TApp::ServerBackupNote());
    }
    EXPECT_EQ(QDir(ws.file(QStringLiteral("db"))).entryList(QDir::Files), filesBefore);

    // Opened again, the library is the one made the first time.
    execBound(app.Q, QStringLiteral("insert into KuSet (Chapter) values (?)"), {QStringLiteral("衬衫")});
    app.OpenDb();
    execBound(app.Q, QStringLiteral("select count(*) from KuSet"));
    ASSERT_TRUE(app.Q.next());
    EXPECT_EQ(app.Q.value(0).toInt(), 1);
}

// Settings that name no usable server leave the library unconnected with the reason in words.
TEST_F(ServerWorkspace, SettingsThatNameNoServerAreRefusedInWords)
{
    start();
    struct Case
    {
        const char *key;
        const char *value;
        const char *said;
    };
    const Case cases[] = {
        {"DbDriver", "QODBC", "DbDriver=QODBC"},
        {"DbHost", "", "DbHost"},
        {"DbName", "no_such_library", "no_such_library"},
    };
    for (const Case &c : cases) {
        pointAtNewDatabase();
        setSetting(QString::fromLatin1(c.key), QString::fromLatin1(c.value));
        TApp app(ws.path());
        app.DataModuleCreate();
        EXPECT_FALSE(app.IsConnected()) << c.key;
        EXPECT_TRUE(app.DbError.contains(QString::fromLatin1(c.said))) << app.DbError.toStdString();
    }
    pointAtNewDatabase();
    setSetting(QStringLiteral("DbPort"), QStringLiteral("99999"));
    TApp app(ws.path());
    app.DataModuleCreate();
    EXPECT_EQ(app.DbPort, 5432);
    EXPECT_EQ(app.SettingsWarnings.size(), 1);
}

// The password is asked for only when libpq has none; a wrong one is refused; the right one, or
// PGPASSWORD, connects. It is never written to a file of the workspace, its log included, nor
// named in a message.
TEST_F(ServerWorkspace, APasswordComesFromTheLoginOrLibpqAndIsNeverWritten)
{
    const QString password = QStringLiteral("Zeh8-织布");
    start(password);
    TApp app(ws.path());
    app.DataModuleCreate();
    EXPECT_FALSE(app.IsConnected());
    EXPECT_TRUE(serverAsksForPassword(app.LibraryLocation()));

    app.ServerPassword = QStringLiteral("wrong");
    EXPECT_THROW(app.OpenDb(), Exception);
    EXPECT_FALSE(app.IsConnected());
    EXPECT_FALSE(app.DbError.contains(QStringLiteral("wrong")));

    app.ServerPassword = password;
    app.OpenDb();
    EXPECT_TRUE(app.IsConnected()) << app.DbError.toStdString();
    EXPECT_FALSE(serverAsksForPassword(app.LibraryLocation()));
    EXPECT_FALSE(app.LibraryName().contains(password));
    app.SaveCompanyName(QStringLiteral("织造厂"));
    app.CloseDb();

    app.ServerPassword.clear();
    qputenv("PGPASSWORD", password.toUtf8());
    EXPECT_FALSE(serverAsksForPassword(app.LibraryLocation()));
    app.OpenDb();
    EXPECT_TRUE(app.IsConnected()) << app.DbError.toStdString();
    qunsetenv("PGPASSWORD");
    app.CloseDb();
    EXPECT_FALSE(workspaceHolds(ws.path(), password.toUtf8()));
}
