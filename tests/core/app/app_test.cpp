/*
 * Tests TApp, which loads settings from Config/Config.inf (read and written in GBK), fills its own
 * fields and the shared Globals(), chooses a print template, backs up the library and opens the
 * SQLite library file. Tests replace app.Now, so whether a backup is due and what the backup is
 * named are fixed in advance. The usual order is construct, then LoadSettings or DataModuleCreate
 * (which also opens the library and may back it up), then library calls; OpenDb and BackupDatabase
 * are also called directly. Effects are checked through the log folder, the db folder and the
 * settings file.
 */
#include "core/app/app.h"
#include "core/app/database.h"
#include "core/app/globals.h"
#include "core/app/inifile.h"
#include "core/app/writelogs.h"
#include "core/demo/demoworkspace.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>

using namespace qarna;
using namespace qarna::test;

namespace {

void writeConfig(const TempWorkspace &ws, const QString &text)
{
    // The settings file is written as GBK bytes, the encoding TApp uses for it.
    writeBytes(ws.file(QStringLiteral("Config/Config.inf")), toGbk(text));
}

QString logText(const TempWorkspace &ws)
{
    // A missing log folder lists no files, so the text is then empty.
    const QDir logDir(ws.file(QStringLiteral("log")));
    QString all;
    for (const QString &name : logDir.entryList(QDir::Files))
        all += QString::fromUtf8(readBytes(logDir.filePath(name))); // ASCII parts suffice
    return all;
}

QStringList backups(const TempWorkspace &ws)
{
    // Backup names end in upper-case "DB1.mdb". Matching case-sensitively keeps the library's own
    // "db1.mdb" out of the list.
    return QDir(ws.file(QStringLiteral("db")))
        .entryList({QStringLiteral("*DB1.mdb")}, QDir::Files | QDir::CaseSensitive);
}

QDateTime at(const char *iso)
{
    // No offset is given, so the time is taken as local time.
    return QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODate);
}

} // namespace

TEST(TApp, DefaultsWithoutConfigFile)
{
    TempWorkspace ws;
    TApp app(ws.path());
    // The default LastBackDate is 2012-01-01 and the interval is 7 days. Jan 3 is only 2 days
    // later, so no backup runs.
    app.Now = [] { return at("2012-01-03T10:00:00"); }; // no backup due
    app.DataModuleCreate();

    const TGlobalSettings &g = Globals();
    struct Row
    {
        const char *key;
        QVariant value;
        QVariant expected;
    };
    // Each row: the setting's name, the value loaded with no Config.inf present, and its expected
    // default.
    const Row settings[] = {
        {"DbFile", app.DbFile, QStringLiteral("db1.mdb")},
        {"AppDbPath", app.AppDbPath, app.AppPath + QStringLiteral("db/")},
        {"RedoTimes", app.RedoTimes, 10},
        {"PixelsPerInchX", g.PixelsPerInchX, 96},
        {"PixelsPerInchY", g.PixelsPerInchY, 96},
        {"DefaultUnitKind", app.DefaultUnitKind, 0},
        {"UnitKind", g.UnitKind, 0},
        {"BringColorNo", app.BringColorNo, 0},
        {"LastBackDate", app.LastBackDate, QStringLiteral("2012-01-01")},
        {"fBackBetween", app.fBackBetween, 7},
        {"JSJSGS", g.JSJSGS, QString()},
        {"WSJSGS", g.WSJSGS, QString()},
        {"DefaultTemplate", app.DefaultTemplate, 0},
        {"DefaultWSXSD", g.DefaultWSXSD, 100},
        {"ShxsFormat", g.ShxsFormat, QStringLiteral("0.000")},
        {"SHxsName", g.SHxsName, QStringLiteral("损耗系数")},
        {"PrintTemplate", app.PrintTemplate,
         QStringLiteral("标准版=0standard,超级版15*8=1maxOrder,综合版10*8=2zonghe108,"
                        "综合版15*6=3zonghe156")},
        {"PrintGydImg", app.PrintGydImg, QStringLiteral("0")},
        {"PrintColorSample", app.PrintColorSample, false},
        {"ColorSampleWidth", app.ColorSampleWidth, 1.5},
        {"ColorSampleHeight", app.ColorSampleHeight, 0.6},
        {"Inch2Cm", app.Inch2Cm, 1.693},
        {"DrawDemoKind", app.DrawDemoKind, 0},
        {"PrintBH", app.PrintBH, 0},
        {"PrintBLC", app.PrintBLC, 0},
        {"DrawYarnWidth", app.DrawYarnWidth, 1},
        {"PrintYarnWidth", app.PrintYarnWidth, 2},
        {"PrintTop", app.PrintTop, 2},
        {"PrintLeft", app.PrintLeft, 2},
        {"PrintWidth", app.PrintWidth, 16},
        {"PrintHeight", app.PrintHeight, 26},
        {"SaveColorCard", app.SaveColorCard, 1},
        {"RowSpace", g.RowSpace, 1},
        {"ColSpace", g.ColSpace, 0},
        {"YarnKind", app.YarnKind, QStringLiteral("s")},
        {"SystemType", app.SystemType, 0},
        {"AutoJLong", g.AutoJLong, 1},
        {"AutoWMY", g.AutoWMY, 1},
        {"AddWMY", g.AddWMY, 0},
        {"AutoZuzhi", g.AutoZuzhi, 1},
        {"TRXS_X", g.TRXS_X, 1.05},
        {"TRXS_Y", g.TRXS_Y, 1.02},
        {"TRXS_Package_Add", g.TRXS_Package_Add, 0.3},
        {"TSXH_Gongjin_Add", g.TSXH_Gongjin_Add, 2.5},
        {"FDefaultTrdKind", app.FDefaultTrdKind, 1},
        {"PrintTrsj", g.PrintTrsj, 1},
        {"BaseWeaveId", app.BaseWeaveId, 279},
        {"CompanyName", app.CompanyName, QString()},
        {"UseNewOpenMethod", app.UseNewOpenMethod, 1},
        {"Shoucount", app.Shoucount, 100},
        {"AddSideYarn", app.AddSideYarn, false},
        // printRange of the first template's folder, which holds no settings file either
        {"JOrderWidth", g.JOrderWidth, 654},
        {"JOrderMaxWidth", g.JOrderMaxWidth, 910},
        {"JOrderHeight", g.JOrderHeight, 222},
        {"WOrderWidth", g.WOrderWidth, 754},
        {"WOrderMaxWidth", g.WOrderMaxWidth, 910},
        {"WOrderHeight", g.WOrderHeight, 136},
        {"WenBanJOrderWidth", g.WenBanJOrderWidth, 768},
        {"WenBanWOrderHeight", g.WenBanWOrderHeight, 206},
        {"PrintGridXSpace", app.PrintGridXSpace, 13},
        {"PrintGridYSpace", app.PrintGridYSpace, 22},
        {"UseJHD", app.UseJHD, 0},
        {"WenBanHeight", app.WenBanHeight, 316},
        {"WenBanWidth", app.WenBanWidth, 276},
    };
    for (const Row &r : settings)
        EXPECT_EQ(r.value, r.expected) << r.key;

    EXPECT_EQ(app.DbPath, app.AppPath + QStringLiteral("db/"));
    EXPECT_EQ(app.DatabaseFile(), ws.file(QStringLiteral("db/db1.mdb")));
    EXPECT_EQ(app.TemplateNames,
              QStringList({QStringLiteral("标准版"), QStringLiteral("超级版15*8"),
                           QStringLiteral("综合版10*8"), QStringLiteral("综合版15*6")}));
    // The default PrintTemplate list holds "name=folder" pairs. Template 0 maps to folder
    // 0standard under DocPath.
    EXPECT_EQ(app.TemplatePath, app.DocPath + QStringLiteral("0standard/"));
    // No library in the folder: the module stays unconnected and says why.
    EXPECT_FALSE(app.IsConnected());
    EXPECT_TRUE(app.DbError.contains(QStringLiteral("数据库文件不存在")));
}

TEST(TApp, SettingsFileValuesWinAndBlankValuesStayBlank)
{
    TempWorkspace ws;
    // DbFile is blank, and it stays blank instead of falling back to db1.mdb. Values are trimmed,
    // and AddSideYarn=2 reads as true.
    writeConfig(ws,
                QStringLiteral("[SysSeting]\r\nDbFile=  \r\nRedoTimes=25\r\nPixelsPerInchX=120\r\n"
                               "[UserSet]\r\nCompanyName=  华纺 \r\n[Others]\r\nYarnKind= z \r\n"
                               "[gyd]\r\nAddSideYarn=2\r\n"));
    TApp app(ws.path());
    app.LoadSettings();
    EXPECT_EQ(app.DbFile, QString());
    EXPECT_EQ(app.RedoTimes, 25);
    EXPECT_EQ(Globals().PixelsPerInchX, 120);
    EXPECT_EQ(app.CompanyName, QStringLiteral("华纺")); // trimmed by the reader
    EXPECT_EQ(app.YarnKind, QStringLiteral("z"));
    EXPECT_TRUE(app.AddSideYarn);
}

TEST(TApp, TemplateListSkipsEntriesWithoutFolderAndSelectsByIndex)
{
    TempWorkspace ws;
    // "B" has no folder, so it is skipped, and the index counts only the kept entries.
    // DefaultTemplate=1 therefore selects C and its folder y. That folder's printRange overrides
    // JOrderWidth and WenBanWidth, while JOrderHeight keeps its default of 222.
    writeConfig(ws,
                QStringLiteral("[SysSeting]\r\nPrintTemplate=A=x,B,C=y\r\nDefaultTemplate=1\r\n"));
    writeBytes(ws.file(QStringLiteral("doc/y/Config.inf")),
               "[printRange]\r\nJOrderWidth=700\r\nWenBanWidth=300\r\n");
    TApp app(ws.path());
    app.LoadSettings();
    EXPECT_EQ(app.TemplateNames, QStringList({QStringLiteral("A"), QStringLiteral("C")}));
    EXPECT_EQ(app.TemplateFolders, QStringList({QStringLiteral("x"), QStringLiteral("y")}));
    EXPECT_EQ(app.TemplatePath, app.DocPath + QStringLiteral("y/"));
    EXPECT_EQ(Globals().JOrderWidth, 700);
    EXPECT_EQ(Globals().JOrderHeight, 222);
    EXPECT_EQ(app.WenBanWidth, 300);
}

TEST(TApp, WrongTemplateSettingIsLoggedReplacedAndNeverCostsTheLibrary)
{
    // The index counts from 0: the number of templates is one past the last.
    struct Case
    {
        const char16_t *templates;
        int index;
        const char16_t *named;
    };
    // Indexes past the end, a negative index, and a list with no usable entry. Each gives exactly
    // one warning naming the bad key, falls back to template 0, and leaves the library connected.
    const Case cases[] = {{u"A=x", 3, u"DefaultTemplate=3"},
                          {u"A=x,B=y", 2, u"DefaultTemplate=2"},
                          {u"A=x,B=y", -1, u"DefaultTemplate=-1"},
                          {u",", 0, u"PrintTemplate"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.index);
        TempWorkspace ws;
        // initWorkspace provides a real library and settings file, and the INI writes below then
        // change two keys in it.
        initWorkspace(ws.path());
        TIniFile ini(ws.file(QStringLiteral("Config/Config.inf")));
        ini.WriteString(QStringLiteral("SysSeting"), QStringLiteral("PrintTemplate"),
                        QString::fromUtf16(c.templates));
        ini.WriteInteger(QStringLiteral("SysSeting"), QStringLiteral("DefaultTemplate"), c.index);
        TApp app(ws.path());
        app.DataModuleCreate();
        EXPECT_TRUE(app.IsConnected()) << app.DbError.toStdString();
        EXPECT_EQ(app.DefaultTemplate, 0);
        EXPECT_FALSE(app.TemplateFolders.isEmpty());
        ASSERT_EQ(app.SettingsWarnings.size(), 1);
        EXPECT_TRUE(app.SettingsWarnings[0].contains(QString::fromUtf16(c.named)))
            << app.SettingsWarnings[0].toStdString();
        EXPECT_TRUE(logText(ws).contains(
            QStringLiteral("TApp TApp.ReadReportConfig [] Exception:EStringListError")));
    }
}

TEST(TApp, BackupIsDueOnlyAfterTheInterval)
{
    struct Case
    {
        const char *lastBackDate;
        QChar separator;
        const char *now;
        bool backup;
    } cases[] = {
        {"2013-01-05", u'-', "2013-01-12T23:59:00", false}, // exactly 7 whole days
        {"2013-01-05", u'-', "2013-01-13T00:00:01", true}, // 8 days
        {"2013-01-05", u'/', "2013-01-13T08:00:00", true}, // read after replacing "-" by "/"
        {"2013/1/5", u'-', "2013-01-13T08:00:00", true},
        {"2013-01-20", u'-', "2013-01-05T08:00:00", true}, // the difference counts both ways
    };
    for (const Case &c : cases) {
        TempWorkspace ws;
        initWorkspace(ws.path());
        TApp app(ws.path());
        app.LoadSettings();
        app.LastBackDate = QString::fromLatin1(c.lastBackDate);
        app.DateSeparator = c.separator;
        // The lambda holds c by reference, which is valid because it is used only within this
        // iteration.
        app.Now = [&] { return at(c.now); };
        app.CheckAutoBackup();
        EXPECT_EQ(backups(ws).size(), c.backup ? 1 : 0) << c.lastBackDate << " " << c.now;
        if (c.backup) {
            // After a backup, the settings file records the new date in yyyy-MM-dd form.
            EXPECT_EQ(
                TIniFile(app.ConfigFile())
                    .ReadString(QStringLiteral("SysSeting"), QStringLiteral("LastBackDate"), {}),
                at(c.now).date().toString(QStringLiteral("yyyy-MM-dd")));
        }
    }
}

TEST(TApp, UnreadableBackupDateLeavesTheLibraryUnconnected)
{
    TempWorkspace ws;
    initWorkspace(ws.path());
    // An unparsable date makes DataModuleCreate log an EConvertError, and the library stays
    // unconnected.
    TIniFile(ws.file(QStringLiteral("Config/Config.inf")))
        .WriteString(QStringLiteral("SysSeting"), QStringLiteral("LastBackDate"),
                     QStringLiteral("last spring"));
    TApp app(ws.path());
    app.DataModuleCreate();
    EXPECT_FALSE(app.IsConnected());
    EXPECT_TRUE(logText(ws).contains(
        QStringLiteral("TApp TApp.DataModuleCreate [] Exception:EConvertError")));
}

TEST(TApp, StartUpBacksUpByFileCopyAndConnects)
{
    TempWorkspace ws;
    initWorkspace(ws.path());
    TApp app(ws.path());
    app.Now = [] { return at("2030-04-05T09:30:12"); };
    // 2030-03-01 is 35 days before now, so the startup backup runs. It is named by yyyyMMddHHmmss:
    // 09:30:12 on 2030-04-05 gives 20300405093012DB1.mdb.
    TIniFile(app.ConfigFile())
        .WriteString(QStringLiteral("SysSeting"), QStringLiteral("LastBackDate"),
                     QStringLiteral("2030-03-01"));
    app.DataModuleCreate();
    EXPECT_TRUE(app.IsConnected());
    EXPECT_EQ(backups(ws), QStringList {QStringLiteral("20300405093012DB1.mdb")});
    EXPECT_EQ(app.LastBackDate, QStringLiteral("2030-04-05"));
}

TEST(TApp, BackupOfAnOpenLibraryIsAConsistentCopy)
{
    TempWorkspace ws;
    initWorkspace(ws.path());
    TApp app(ws.path());
    app.Now = [] { return at("2030-04-05T09:30:12"); };
    // The backup date is today, so startup makes no backup, and the only copy is the explicit one
    // below.
    TIniFile(app.ConfigFile())
        .WriteString(QStringLiteral("SysSeting"), QStringLiteral("LastBackDate"),
                     QStringLiteral("2030-04-05"));
    app.DataModuleCreate();
    ASSERT_TRUE(app.IsConnected());
    // The row inserted through the open connection must reach the copy, making 13 KuSet rows: the
    // 12 demo sets plus this one.
    execBound(app.Cmd, QStringLiteral("insert into KuSet(Chapter) values(?)"),
              {QStringLiteral("春夏")});
    ASSERT_TRUE(app.BackupDatabase());
    EXPECT_TRUE(app.IsConnected());

    const QString copy = ws.file(QStringLiteral("db/20300405093012DB1.mdb"));
    ASSERT_TRUE(isSqliteFile(copy));
    {
        QSqlDatabase db
            = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("copy"));
        db.setDatabaseName(copy);
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec(QStringLiteral("select count(*) from KuSet")));
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toInt(), 13);
        // integrity_check returns the single row "ok" for a sound file.
        ASSERT_TRUE(q.exec(QStringLiteral("pragma integrity_check")));
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toString(), QStringLiteral("ok"));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("copy"));
}

TEST(TApp, BackupReplacesAFileOfTheSameName)
{
    // Two backups within one second share a name; the later one replaces the earlier, whether
    // the library is open (SQLite's own copy) or not (a file copy).
    for (bool connected : {false, true}) {
        TempWorkspace ws;
        initWorkspace(ws.path());
        TApp app(ws.path());
        app.Now = [] { return at("2030-04-05T09:30:12"); };
        TIniFile(app.ConfigFile())
            .WriteString(QStringLiteral("SysSeting"), QStringLiteral("LastBackDate"),
                         QStringLiteral("2030-04-05"));
        if (connected) {
            app.DataModuleCreate();
            ASSERT_TRUE(app.IsConnected());
        } else {
            app.LoadSettings();
        }
        const QString target = ws.file(QStringLiteral("db/20300405093012DB1.mdb"));
        // The non-SQLite placeholder at the target name must end up as an SQLite file, with
        // exactly one backup left.
        writeBytes(target, "an earlier backup");
        EXPECT_NO_THROW(app.BackupDatabase()) << "connected " << connected;
        EXPECT_TRUE(isSqliteFile(target)) << "connected " << connected;
        EXPECT_EQ(backups(ws).size(), 1);
    }
}

TEST(TApp, BackupWithoutLibraryFails)
{
    TempWorkspace ws;
    TApp app(ws.path());
    // Backing up a missing library throws a std::exception carrying the message.
    try {
        app.BackupDatabase();
        FAIL() << "backup of a missing library succeeded";
    } catch (const std::exception &e) {
        EXPECT_EQ(QString::fromUtf8(e.what()), QStringLiteral("数据库文件不存在"));
    }
}

TEST(TApp, ForeignLibraryFileIsNeverWritten)
{
    TempWorkspace ws;
    static const char kAccess[] = "Standard Jet DB\0\x01\x02\x03 not sqlite at all";
    // Subtracting one from sizeof drops only the terminator and keeps the embedded NUL bytes.
    const QByteArray access(kAccess, sizeof(kAccess) - 1);
    writeBytes(ws.file(QStringLiteral("db/db1.mdb")), access);
    TApp app(ws.path());
    // One day after the default backup date, so no backup runs. The db folder must still hold only
    // the untouched file.
    app.Now = [] { return at("2012-01-02T08:00:00"); };
    app.DataModuleCreate();
    EXPECT_FALSE(app.IsConnected());
    EXPECT_TRUE(app.DbError.contains(QStringLiteral("Access")));
    EXPECT_EQ(readBytes(ws.file(QStringLiteral("db/db1.mdb"))), access);
    EXPECT_EQ(QDir(ws.file(QStringLiteral("db"))).entryList(QDir::Files).size(), 1);
    // The refusal is logged as an EDatabaseError from OpenDb.
    EXPECT_TRUE(
        logText(ws).contains(QStringLiteral("TApp TApp.OpenDb [] Exception:EDatabaseError")));
}

TEST(TApp, SavesWriteExactlyTheirKeys)
{
    TempWorkspace ws;
    // Each save changes only its own key in place. Keys that are new are added at the end of their
    // section, in the order saved. Comments, CRLF line ends and the keys nobody saved stay exactly
    // as they were.
    const QString original = QStringLiteral("; 本文件由织物设计系统维护\r\n"
                                            "[SysSeting]\r\n"
                                            "RedoTimes=10\r\n"
                                            "DbFile=db1.mdb\r\n"
                                            "DefaultUnitKind=0\r\n"
                                            "[UserSet]\r\n"
                                            "; 企业名称\r\n"
                                            "CompanyName=旧名\r\n"
                                            "AutoJLong=1\r\n");
    writeConfig(ws, original);
    TApp app(ws.path());
    app.LoadSettings();
    app.SaveCompanyName(QStringLiteral("新名"));
    app.SaveDefaultUnitKind(1);
    app.SaveAutoJLong(false);
    app.SavePixelsPerInch(110, 112);
    app.SaveDbFile(QStringLiteral("lib2.mdb"));
    app.SaveLastBackDate(QStringLiteral("2020-02-02"));
    app.SaveDefaultTemplate(2);
    app.SaveAutoWMY(true);
    app.SaveAutoZuzhi(false);

    const QString expected = QStringLiteral("; 本文件由织物设计系统维护\r\n"
                                            "[SysSeting]\r\n"
                                            "RedoTimes=10\r\n"
                                            "DbFile=lib2.mdb\r\n"
                                            "DefaultUnitKind=1\r\n"
                                            "PixelsPerInchX=110\r\n"
                                            "PixelsPerInchY=112\r\n"
                                            "LastBackDate=2020-02-02\r\n"
                                            "DefaultTemplate=2\r\n"
                                            "[UserSet]\r\n"
                                            "; 企业名称\r\n"
                                            "CompanyName=新名\r\n"
                                            "AutoJLong=0\r\n"
                                            "AutoWMY=1\r\n"
                                            "AutoZuzhi=0\r\n");
    EXPECT_EQ(readBytes(app.ConfigFile()), toGbk(expected));
    // Saves also update the matching fields of Globals().
    EXPECT_EQ(Globals().PixelsPerInchY, 112);
    EXPECT_EQ(Globals().AutoJLong, 0);

    TApp reread(ws.path());
    reread.LoadSettings();
    EXPECT_EQ(reread.CompanyName, QStringLiteral("新名"));
    EXPECT_EQ(reread.DefaultUnitKind, 1);
    EXPECT_EQ(reread.DbFile, QStringLiteral("lib2.mdb"));
}

TEST(TApp, BlankBackupDateMeansToday)
{
    TempWorkspace ws;
    TApp app(ws.path());
    app.Now = [] { return at("2026-12-13T12:00:00"); };
    // A blank date is saved as today's date, taken from Now.
    app.SaveLastBackDate(QStringLiteral("  "));
    EXPECT_EQ(app.LastBackDate, QStringLiteral("2026-12-13"));
}

TEST(TApp, ListsLibrarySetsAndBasicWeaves)
{
    TempWorkspace ws;
    initWorkspace(ws.path());
    TApp app(ws.path());
    app.Now = [] { return QDateTime::currentDateTime(); };
    app.DataModuleCreate();
    ASSERT_TRUE(app.IsConnected());
    // Emptying WeaveData leaves just the two rows inserted here: one of kind 1 and one of kind 0.
    execBound(app.Cmd, QStringLiteral("delete from WeaveData"));
    execBound(app.Cmd,
              QStringLiteral("insert into WeaveData(WeaveId,WeaveX,WeaveY,WeaveString,WeaveCaption,"
                             "WeaveKind) values(?,?,?,?,?,?)"),
              {7, 2, 2, QStringLiteral("1001"), QStringLiteral("平纹"), 1});
    execBound(app.Cmd,
              QStringLiteral("insert into WeaveData(WeaveId,WeaveX,WeaveY,WeaveString,WeaveCaption,"
                             "WeaveKind) values(?,?,?,?,?,?)"),
              {8, 3, 3, QStringLiteral("100010001"), QStringLiteral("纱线图"), 0});

    // The list opens with an entry that has no id, then holds only the kind-1 weaves.
    const QList<TNamedId> weaves = app.ListKindOneWeaves();
    ASSERT_EQ(weaves.size(), 2);
    EXPECT_EQ(weaves[0].Name, QStringLiteral("组织操作"));
    EXPECT_FALSE(weaves[0].Id.has_value());
    EXPECT_EQ(weaves[1].Name, QStringLiteral("平纹"));
    EXPECT_EQ(weaves[1].Id, 7);

    // The demo library holds 12 sets. Their ids are read as strings.
    app.LoadKuSet();
    ASSERT_EQ(app.KuSetNames.size(), 12);
    EXPECT_EQ(app.KuSetNames.first(), QStringLiteral("一月"));
    EXPECT_EQ(app.KuSetNames.last(), QStringLiteral("十二月"));
    EXPECT_EQ(app.KuSetIds.first(), QStringLiteral("1"));
}

TEST(TApp, SettingsOutsideTheirRangeAreLoggedAndReplacedByTheirDefaults)
{
    TempWorkspace ws;
    // PixelsPerInchX, PixelsPerInchY, DefaultWSXSD and RowSpace are out of range; they fall back
    // to their defaults and are logged. RedoTimes 25 and PrintYarnWidth 3 are accepted and not
    // logged.
    writeConfig(ws,
                QStringLiteral("[SysSeting]\r\nPixelsPerInchX=5000\r\nPixelsPerInchY=0\r\n"
                               "RedoTimes=25\r\nDefaultWSXSD=250\r\n"
                               "[PrintSet]\r\nRowSpace=-1\r\nPrintYarnWidth=3\r\n"));
    TApp app(ws.path());
    app.LoadSettings();
    EXPECT_EQ(Globals().PixelsPerInchX, 96);
    EXPECT_EQ(Globals().PixelsPerInchY, 96);
    EXPECT_EQ(Globals().DefaultWSXSD, 100);
    EXPECT_EQ(Globals().RowSpace, 1);
    EXPECT_EQ(app.RedoTimes, 25);
    EXPECT_EQ(app.PrintYarnWidth, 3);
    const QString log = logText(ws);
    EXPECT_TRUE(log.contains(QStringLiteral("PixelsPerInchX=5000"))) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("RowSpace=-1")));
    EXPECT_FALSE(log.contains(QStringLiteral("RedoTimes")));
}

TEST(TApp, DamagedLibraryIsOpenedForReadingOnly)
{
    TempWorkspace ws;
    initWorkspace(ws.path());
    const QString file = ws.file(QStringLiteral("db/db1.mdb"));
    int page = 0;
    int pageSize = 0;
    {
        QSqlDatabase db
            = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("damage"));
        db.setDatabaseName(file);
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        // Finds the root page of the index texYarns_texId. Pages count from 1, so that page starts
        // at byte (page - 1) × pageSize.
        ASSERT_TRUE(q.exec(QStringLiteral("select rootpage from sqlite_master where name = "
                                          "'texYarns_texId'"))
                    && q.next());
        page = q.value(0).toInt();
        ASSERT_TRUE(q.exec(QStringLiteral("pragma page_size")) && q.next());
        pageSize = q.value(0).toInt();
        // Assigning an empty query releases the statement before close.
        q = QSqlQuery();
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("damage"));
    // Garbage over one index page: the file still opens, but fails its quick check.
    QByteArray bytes = readBytes(file);
    // Requiring page > 1 keeps the file header on page 1 intact, so the file still opens.
    ASSERT_GT(page, 1);
    bytes.replace(qsizetype(page - 1) * pageSize, pageSize, QByteArray(pageSize, '\x5a'));
    writeBytes(file, bytes);

    TApp app(ws.path());
    app.LoadSettings();
    app.OpenDb();
    ASSERT_TRUE(app.IsConnected());
    // The reason is recorded, reads still work and writes fail. After CloseDb the file's bytes are
    // unchanged.
    EXPECT_TRUE(app.ReadOnlyReason.contains(QStringLiteral("只能读取")))
        << app.ReadOnlyReason.toStdString();
    EXPECT_TRUE(app.Q.exec(QStringLiteral("select count(*) from textitle")));
    EXPECT_FALSE(app.Cmd.exec(QStringLiteral("insert into KuSet(Chapter) values('x')")));
    app.CloseDb();
    EXPECT_EQ(readBytes(file), bytes);
}

TEST(TApp, LibraryMissingAColumnIsRefusedNamingIt)
{
    TempWorkspace ws;
    initWorkspace(ws.path());
    {
        QSqlDatabase db
            = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("drop"));
        db.setDatabaseName(ws.file(QStringLiteral("db/db1.mdb")));
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        // After the column is dropped, OpenDb throws and DbError names both the table and the
        // column.
        ASSERT_TRUE(q.exec(QStringLiteral("alter table textitle drop column weisha")));
        q = QSqlQuery();
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("drop"));
    TApp app(ws.path());
    app.LoadSettings();
    EXPECT_THROW(app.OpenDb(), std::exception);
    EXPECT_FALSE(app.IsConnected());
    EXPECT_TRUE(app.DbError.contains(QStringLiteral("textitle"))) << app.DbError.toStdString();
    EXPECT_TRUE(app.DbError.contains(QStringLiteral("weisha")));
}

// A library of the layout before the process sheet (no process sheet columns, user_version 0)
// opens, takes the new columns and keeps its rows; a second opening changes nothing more.
TEST(TApp, LibraryOfAnEarlierVersionTakesTheNewColumnsKeepingItsRows)
{
    TempWorkspace ws;
    initWorkspace(ws.path());
    const QString file = ws.file(QStringLiteral("db/db1.mdb"));
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("old"));
        db.setDatabaseName(file);
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        // Strips the process sheet columns and ColorLib, resets user_version to 0, and marks row 1
        // so its survival can be checked.
        for (const char *column : {"fukuan", "jingsuo", "weisuo", "bianzhu", "meikou", "shazhi",
                                   "shazhidw", "quqv", "wmycs"})
            ASSERT_TRUE(q.exec(QStringLiteral("alter table technic drop column %1").arg(QLatin1String(column))));
        ASSERT_TRUE(q.exec(QStringLiteral("drop table ColorLib")));
        ASSERT_TRUE(q.exec(QStringLiteral("PRAGMA user_version = 0")));
        ASSERT_TRUE(q.exec(QStringLiteral("update technic set kehuhao = 'OLD-1' where id = 1")));
        q = QSqlQuery();
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("old"));

    // Two openings: the first brings the library up to kLibraryVersion, and the second finds it
    // current. Each time the marked row, the null new column and the 9 textitle rows must be
    // there.
    for (int opening = 0; opening < 2; ++opening) {
        TApp app(ws.path());
        app.LoadSettings();
        app.OpenDb();
        ASSERT_TRUE(app.IsConnected()) << app.DbError.toStdString();
        EXPECT_EQ(librarySchemaVersion(app.Connection1), kLibraryVersion);
        EXPECT_TRUE(app.Q.exec(QStringLiteral("select count(*) from ColorLib")));
        // finish releases the active result before Q runs its next statement.
        app.Q.finish();
        ASSERT_TRUE(app.Q.exec(QStringLiteral("select kehuhao, fukuan, wmycs from technic where id = 1")));
        ASSERT_TRUE(app.Q.next());
        EXPECT_EQ(app.Q.value(0).toString(), QStringLiteral("OLD-1"));
        EXPECT_TRUE(app.Q.value(1).isNull());
        app.Q.finish();
        EXPECT_TRUE(app.Q.exec(QStringLiteral("select count(*) from textitle")));
        ASSERT_TRUE(app.Q.next());
        EXPECT_EQ(app.Q.value(0).toInt(), 9);
        app.Q.finish();
        app.CloseDb();
    }
}
