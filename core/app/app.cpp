/*
 * Keeps one workspace's paths, settings and library connection, together with the settings shared
 * through Globals(). The constructor derives the paths from the workspace folder and fills
 * defaults. LoadSettings then reads Config/Config.inf over those defaults, resets out-of-range
 * values, and builds the print template list with the chosen template's print ranges. OpenDb opens
 * either a SQLite file or a server database. It upgrades the schema, checks the columns, and opens
 * a damaged file read-only instead of failing. CheckAutoBackup and BackupDatabase copy a file
 * library beside itself, and the Save methods each write one setting back to the config file as
 * well as updating the member.
 */
#include "core/app/app.h"

#include "core/app/database.h"
#include "core/app/delimitedtext.h"
#include "core/app/exception.h"
#include "core/app/globals.h"
#include "core/app/inifile.h"
#include "core/app/interfacetexts.h"
#include "core/app/librarybackup.h"
#include "core/app/writelogs.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QSqlError>

namespace qarna {

// Points at the first TApp constructed while it is empty. It is cleared only when that same
// instance is destroyed.
TApp *App = nullptr;

namespace {

// INI section names used by LoadSettings and the Save methods.
const QString kSys = QStringLiteral("SysSeting");
const QString kPrint = QStringLiteral("PrintSet");
const QString kOthers = QStringLiteral("Others");
const QString kUser = QStringLiteral("UserSet");
const QString kGyd = QStringLiteral("gyd");
const QString kPrintRange = QStringLiteral("printRange");
// Comma-separated entries of the form name=folder, split by buildTemplateList. It holds four
// entries, so the valid indices are 0 to 3.
const QString kDefaultPrintTemplate = QStringLiteral(
    "标准版=0standard,超级版15*8=1maxOrder,综合版10*8=2zonghe108,综合版15*6=3zonghe156");

QString withSlash(QString path)
{
    // "C:\ws" becomes "C:/ws/". An empty path stays empty rather than becoming "/".
    path.replace(u'\\', u'/');
    if (!path.isEmpty() && !path.endsWith(u'/'))
        path.append(u'/');
    return path;
}

void logError(const std::exception &e, const QString &method)
{
    TWriteLogs::LogError(QStringLiteral("TApp"), QStringLiteral("TApp"), e, QString(), method);
}

// The separator of the user's short date format, as the date reader would use it.
QChar systemDateSeparator()
{
    // A format such as "yyyy/M/d" gives '/'. A format made only of letters falls back to '-'.
    const QString format = QLocale::system().dateFormat(QLocale::ShortFormat);
    for (QChar c : format)
        if (!c.isLetter())
            return c;
    return u'-';
}

} // namespace

TApp::TApp(const QString &appPath)
    : AppPath(withSlash(QDir(appPath).absolutePath())),
      DateSeparator(systemDateSeparator()),
      Now([] { return QDateTime::currentDateTime(); })
{
    // Each instance gets its own Qt connection name: "Connection1", then "Connection1_2", then
    // "Connection1_3". The counter never goes down, so a destroyed instance's name is not reused.
    static int instances = 0;
    m_connectionName = QStringLiteral("Connection1");
    if (++instances > 1)
        m_connectionName += QStringLiteral("_%1").arg(instances);
    DocPath = AppPath + QStringLiteral("doc/");
    DbPath = AppPath + QStringLiteral("db/");
    TempImagePath = AppPath + QStringLiteral("Tempimages/");
    TWriteLogs::SetRootPath(AppPath);
    if (!App)
        App = this;
    // SetDefaults also resets the shared Globals(), so constructing any TApp resets the settings
    // every instance sees.
    SetDefaults();
}

TApp::~TApp()
{
    // The lists are dropped first, then the connection is closed and removed, before App is
    // released.
    DataModuleDestroy();
    CloseDb();
    if (App == this)
        App = nullptr;
}

void TApp::DataModuleCreate()
{
    try {
        DocPath = AppPath + QStringLiteral("doc/");
        DbPath = AppPath + QStringLiteral("db/");
        TempImagePath = AppPath + QStringLiteral("Tempimages/");
        SetDefaults();
        // buildTemplateList appends, so the lists must be emptied before LoadSettings rebuilds
        // them.
        TemplateFolders.clear();
        TemplateNames.clear();
        SettingsWarnings.clear();
        LoadSettings();
        CheckAutoBackup();
        OpenDb();
    } catch (const std::exception &e) {
        // Failures are stored and logged, not thrown. An earlier message already in DbError is
        // kept.
        if (DbError.isEmpty())
            DbError = exceptionMessage(e);
        logError(e, QStringLiteral("DataModuleCreate"));
    }
}

void TApp::DataModuleDestroy()
{
    TemplateFolders.clear();
    TemplateNames.clear();
    KuSetIds.clear();
    KuSetNames.clear();
}

QString TApp::ConfigFile() const
{
    return AppPath + QStringLiteral("Config/Config.inf");
}

QString TApp::DatabaseFile() const
{
    // A relative database folder is taken from the workspace, where the program always ran.
    const QString folder = QDir::isRelativePath(DbPath) ? AppPath + DbPath : DbPath;
    // QDir::filePath returns an absolute DbFile unchanged, so a full path in DbFile ignores the
    // folder.
    return QDir(folder).filePath(DbFile);
}

void TApp::SetDefaults()
{
    TGlobalSettings &g = Globals();
    // The shared settings go back to their built-in values before anything is read.
    g = TGlobalSettings();
    DbFile = QStringLiteral("db1.mdb");
    DbDriver = QStringLiteral("QSQLITE");
    DbHost.clear();
    DbPort = 5432;
    DbName.clear();
    DbUser.clear();
    AppDbPath = AppPath + QStringLiteral("db/");
    RedoTimes = 10;
    DefaultUnitKind = 0;
    BringColorNo = 0;
    LastBackDate = QStringLiteral("2012-01-01");
    fBackBetween = 7;
    DefaultTemplate = 0;
    PrintTemplate = kDefaultPrintTemplate;
    PrintGydImg = QStringLiteral("0");
    PrintColorSample = false;
    ColorSampleWidth = 1.5;
    ColorSampleHeight = 0.6;
    Inch2Cm = 1.693;
    DrawDemoKind = 0;
    PrintBH = 0;
    PrintBLC = 0;
    DrawYarnWidth = 1;
    PrintYarnWidth = 2;
    PrintTop = 2;
    PrintLeft = 2;
    PrintWidth = 16;
    PrintHeight = 26;
    SaveColorCard = 1;
    YarnKind = QStringLiteral("s");
    SystemType = 0;
    FDefaultTrdKind = 1;
    BaseWeaveId = 279;
    CompanyName.clear();
    UseNewOpenMethod = 1;
    Shoucount = 100;
    AddSideYarn = false;
    PrintGridXSpace = 13;
    PrintGridYSpace = 22;
    UseJHD = 0;
    WenBanHeight = 316;
    WenBanWidth = 276;
}

void TApp::LoadSettings()
{
    try {
        TGlobalSettings &g = Globals();
        const TIniFile ini(ConfigFile());
        // A config file that cannot be read is logged only. Every read then falls back to its
        // default, and loading goes on.
        if (!ini.ReadError().isEmpty())
            TWriteLogs::LogMessage(QStringLiteral("TApp"), QStringLiteral("TApp"), ini.ReadError(),
                                   QStringLiteral("LoadSettings"));
        // Most reads fall back to the member's current value, but some use fixed literals, for
        // example LastBackDate, fBackBetween and BaseWeaveId. Those keys return to the literal
        // whenever they are missing, whatever the member held before.
        DbFile = ini.ReadString(kSys, QStringLiteral("DbFile"), DbFile).trimmed();
        AppDbPath = ini.ReadString(kSys, QStringLiteral("AppDbPath"), AppDbPath).trimmed();
        readLibraryServerSettings(ini);
        // The library folder comes from AppDbPath, replacing the db/ folder set in the
        // constructor.
        DbPath = withSlash(AppDbPath);
        RedoTimes = ini.ReadInteger(kSys, QStringLiteral("RedoTimes"), RedoTimes);
        g.PixelsPerInchX = ini.ReadInteger(kSys, QStringLiteral("PixelsPerInchX"), 96);
        g.PixelsPerInchY = ini.ReadInteger(kSys, QStringLiteral("PixelsPerInchY"), 96);
        DefaultUnitKind = ini.ReadInteger(kSys, QStringLiteral("DefaultUnitKind"), DefaultUnitKind);
        g.UnitKind = ini.ReadInteger(kSys, QStringLiteral("UnitKind"), 0);
        BringColorNo = ini.ReadInteger(kSys, QStringLiteral("BringColorNo"), BringColorNo);
        LastBackDate = ini.ReadString(kSys, QStringLiteral("LastBackDate"),
                                      QStringLiteral("2012-01-01"));
        fBackBetween = ini.ReadInteger(kSys, QStringLiteral("fBackBetween"), 7);
        g.JSJSGS = ini.ReadString(kSys, QStringLiteral("JSJSGS"), QString());
        g.WSJSGS = ini.ReadString(kSys, QStringLiteral("WSJSGS"), QString());
        DefaultTemplate = ini.ReadInteger(kSys, QStringLiteral("DefaultTemplate"), DefaultTemplate);
        g.DefaultWSXSD = ini.ReadInteger(kSys, QStringLiteral("DefaultWSXSD"), 100);
        g.ShxsFormat = ini.ReadString(kSys, QStringLiteral("ShxsFormat"), g.ShxsFormat);
        g.SHxsName = ini.ReadString(kSys, QStringLiteral("SHxsName"), g.SHxsName);
        PrintTemplate = ini.ReadString(kSys, QStringLiteral("PrintTemplate"), PrintTemplate);

        PrintGydImg = ini.ReadString(kPrint, QStringLiteral("PrintGydImg"), PrintGydImg).trimmed();
        PrintColorSample = ini.ReadBool(kPrint, QStringLiteral("PrintColorSample"), PrintColorSample);
        ColorSampleWidth = ini.ReadFloat(kPrint, QStringLiteral("ColorSampleWidth"), ColorSampleWidth);
        ColorSampleHeight =
            ini.ReadFloat(kPrint, QStringLiteral("ColorSampleHeight"), ColorSampleHeight);
        Inch2Cm = ini.ReadFloat(kPrint, QStringLiteral("Inch2Cm"), Inch2Cm);
        DrawDemoKind = ini.ReadInteger(kPrint, QStringLiteral("DrawDemoKind"), DrawDemoKind);
        PrintBH = ini.ReadInteger(kPrint, QStringLiteral("PrintBH"), PrintBH);
        PrintBLC = ini.ReadInteger(kPrint, QStringLiteral("PrintBLC"), PrintBLC);
        DrawYarnWidth = ini.ReadInteger(kPrint, QStringLiteral("DrawYarnWidth"), DrawYarnWidth);
        PrintYarnWidth = ini.ReadInteger(kPrint, QStringLiteral("PrintYarnWidth"), PrintYarnWidth);
        PrintTop = ini.ReadInteger(kPrint, QStringLiteral("PrintTop"), PrintTop);
        PrintLeft = ini.ReadInteger(kPrint, QStringLiteral("PrintLeft"), PrintLeft);
        PrintWidth = ini.ReadInteger(kPrint, QStringLiteral("PrintWidth"), PrintWidth);
        PrintHeight = ini.ReadInteger(kPrint, QStringLiteral("PrintHeight"), PrintHeight);
        SaveColorCard = ini.ReadInteger(kPrint, QStringLiteral("SaveColorCard"), SaveColorCard);
        g.RowSpace = ini.ReadInteger(kPrint, QStringLiteral("RowSpace"), 1);
        g.ColSpace = ini.ReadInteger(kPrint, QStringLiteral("ColSpace"), 0);

        YarnKind = ini.ReadString(kOthers, QStringLiteral("YarnKind"), YarnKind).trimmed();

        SystemType = ini.ReadInteger(kUser, QStringLiteral("SystemType"), SystemType);
        g.AutoJLong = ini.ReadInteger(kUser, QStringLiteral("AutoJLong"), 1);
        g.AutoWMY = ini.ReadInteger(kUser, QStringLiteral("AutoWMY"), 1);
        g.AddWMY = ini.ReadInteger(kUser, QStringLiteral("AddWMY"), 0);
        g.AutoZuzhi = ini.ReadInteger(kUser, QStringLiteral("AutoZuzhi"), 1);
        g.TRXS_X = ini.ReadFloat(kUser, QStringLiteral("TRXS_X"), 1.05);
        g.TRXS_Y = ini.ReadFloat(kUser, QStringLiteral("TRXS_Y"), 1.02);
        g.TRXS_Package_Add = ini.ReadFloat(kUser, QStringLiteral("TRXS_Package_Add"), 0.3);
        g.TSXH_Gongjin_Add = ini.ReadFloat(kUser, QStringLiteral("TSXH_Gongjin_Add"), 2.5);
        FDefaultTrdKind = ini.ReadInteger(kUser, QStringLiteral("FDefaultTrdKind"), 1);
        g.PrintTrsj = ini.ReadInteger(kUser, QStringLiteral("PrintTrsj"), 1);
        BaseWeaveId = ini.ReadInteger(kUser, QStringLiteral("BaseWeaveId"), 279);
        CompanyName = ini.ReadString(kUser, QStringLiteral("CompanyName"), CompanyName);
        UseNewOpenMethod = ini.ReadInteger(kUser, QStringLiteral("UseNewOpenMethod"), 1);
        Shoucount = ini.ReadInteger(kUser, QStringLiteral("Shoucount"), Shoucount);
        Language = ini.ReadString(kUser, QStringLiteral("Language"), Language).trimmed();
        PdfFolder = ini.ReadString(kUser, QStringLiteral("PdfFolder"), QString());

        AddSideYarn = ini.ReadBool(kGyd, QStringLiteral("AddSideYarn"), false);
        // Ranges are enforced only after every key has been read.
        replaceUnsaneSettings();

        buildTemplateList();
        checkTemplateSettings();
        // ReadReportConfig throws on a bad index, but checkTemplateSettings has already brought
        // DefaultTemplate into range.
        ReadReportConfig(DefaultTemplate);
    } catch (const std::exception &e) {
        logError(e, QStringLiteral("OpenDb"));
        throw;
    }
}

// A print layout setting never costs the library: a wrong one is logged, replaced by the
// first template and said once.
void TApp::checkTemplateSettings()
{
    const auto replace = [this](const QString &text) {
        logError(Exception(QStringLiteral("EStringListError"), text),
                 QStringLiteral("ReadReportConfig"));
        SettingsWarnings.append(text);
    };
    // An empty list, from a PrintTemplate with no name=folder entry, is replaced by the four-entry
    // default and rebuilt.
    if (TemplateFolders.isEmpty()) {
        replace(Tx(QStringLiteral("设置 PrintTemplate 没有可用的打印模板，已改用默认模板。")));
        PrintTemplate = kDefaultPrintTemplate;
        buildTemplateList();
    }
    // With four templates, DefaultTemplate=5 is reported as outside 0 to 3 and reset to 0. A
    // negative value is reset the same way.
    if (DefaultTemplate < 0 || DefaultTemplate >= TemplateFolders.size()) {
        replace(Tx(QStringLiteral("设置 DefaultTemplate=%1 超出打印模板范围(0 到 %2)，已改用模板 0。"))
                    .arg(DefaultTemplate)
                    .arg(TemplateFolders.size() - 1));
        DefaultTemplate = 0;
    }
}

void TApp::readLibraryServerSettings(const TIniFile &ini)
{
    // "qpsql" becomes "QPSQL", and a blank value falls back to SQLite.
    DbDriver = ini.ReadString(kSys, QStringLiteral("DbDriver"), DbDriver).trimmed().toUpper();
    if (DbDriver.isEmpty())
        DbDriver = QStringLiteral("QSQLITE");
    DbHost = ini.ReadString(kSys, QStringLiteral("DbHost"), DbHost).trimmed();
    DbPort = ini.ReadInteger(kSys, QStringLiteral("DbPort"), DbPort);
    DbName = ini.ReadString(kSys, QStringLiteral("DbName"), DbName).trimmed();
    DbUser = ini.ReadString(kSys, QStringLiteral("DbUser"), DbUser).trimmed();
    // A password written into a setting would reach the log and the screen with the address;
    // it is left out, and the server then asks for one as it would anyway.
    for (auto [key, value] : {std::pair{"DbHost", &DbHost}, {"DbName", &DbName}, {"DbUser", &DbUser}}) {
        if (!holdsPassword(*value))
            continue;
        const QString text = Tx(QStringLiteral("设置 %1 已忽略: %2")).arg(QLatin1String(key), passwordRefusal(*value));
        logError(Exception(QStringLiteral("EDatabaseError"), text), QStringLiteral("OpenDb"));
        SettingsWarnings.append(text);
        // The rejected value is cleared, so a host or name that held a password leaves that field
        // empty.
        value->clear();
    }
    // For example, DbPort=0 or DbPort=70000 is reported and replaced by 5432.
    if (DbPort < 1 || DbPort > 65535) {
        SettingsWarnings.append(
            Tx(QStringLiteral("设置 DbPort=%1 超出范围(1 到 65535),已改用 5432。")).arg(DbPort));
        DbPort = 5432;
    }
}

QString TApp::ServerBackupNote()
{
    return Tx(QStringLiteral("库在数据库服务器上，由服务器负责备份（例如每天用 pg_dump 备份），本程序不备份服务器上的库。"));
}

// A file library carries only the driver and the file path. A server library carries host, port,
// name and user, plus the ServerPassword member, which is not read from the config file here.
TLibraryLocation TApp::LibraryLocation() const
{
    TLibraryLocation location;
    location.Driver = DbDriver;
    if (!IsServerLibrary()) {
        location.File = DatabaseFile();
        return location;
    }
    location.Host = DbHost;
    location.Port = DbPort;
    location.Name = DbName;
    location.User = DbUser;
    location.Password = ServerPassword;
    return location;
}

void TApp::replaceUnsaneSettings()
{
    // Settings that size pictures, loops or histories: a value outside its range (a typing
    // slip such as PixelsPerInchX=5000) would make pictures of gigabytes, so it is logged and
    // the default used instead.
    struct Range
    {
        const char *key;
        int *value;
        int min;
        int max;
        int def;
    };
    TGlobalSettings &g = Globals();
    // Each row holds the key, the field, the minimum, the maximum and the default, with both
    // bounds inclusive. PixelsPerInchX=5000 is logged and becomes 96.
    const Range ranges[] = {
        {"PixelsPerInchX", &g.PixelsPerInchX, 10, 2000, 96},
        {"PixelsPerInchY", &g.PixelsPerInchY, 10, 2000, 96},
        {"DefaultWSXSD", &g.DefaultWSXSD, 0, 100, 100},
        {"RowSpace", &g.RowSpace, 0, 100, 1},
        {"RedoTimes", &RedoTimes, 1, 1000, 10},
        {"DrawYarnWidth", &DrawYarnWidth, 1, 100, 1},
        {"PrintYarnWidth", &PrintYarnWidth, 1, 100, 2},
        {"PrintTop", &PrintTop, 0, 100, 2},
        {"PrintLeft", &PrintLeft, 0, 100, 2},
        {"PrintWidth", &PrintWidth, 1, 100, 16},
        {"PrintHeight", &PrintHeight, 1, 100, 26},
        {"Shoucount", &Shoucount, 1, 100000, 100},
    };
    for (const Range &r : ranges) {
        if (*r.value >= r.min && *r.value <= r.max)
            continue;
        try {
            TWriteLogs::LogMessage(QStringLiteral("TApp"), QStringLiteral("TApp"),
                                   Tx(QStringLiteral("设置 %1=%2 超出范围 %3 到 %4,改用默认值 %5"))
                                       .arg(QLatin1String(r.key))
                                       .arg(*r.value)
                                       .arg(r.min)
                                       .arg(r.max)
                                       .arg(r.def),
                                   QStringLiteral("LoadSettings"));
        } catch (const std::exception &) {
            // A log that cannot be written does not stop the settings from being read.
        }
        *r.value = r.def;
    }
}

void TApp::buildTemplateList()
{
    try {
        // An entry "A=folderA" adds name A and folder folderA. An entry without '=' is skipped. A
        // parse error is logged and keeps the entries added so far.
        for (const QString &entry : splitDelimitedText(PrintTemplate, u',')) {
            const QStringList parts = splitDelimitedText(entry, u'=');
            if (parts.size() < 2)
                continue;
            TemplateFolders.append(parts[1]);
            TemplateNames.append(parts[0]);
        }
    } catch (const std::exception &e) {
        logError(e, Tx(QStringLiteral("读取工艺单样式")));
    }
}

void TApp::ReadReportConfig(int templateIndex)
{
    try {
        // The error is logged and rethrown by the catch below.
        if (templateIndex < 0 || templateIndex >= TemplateFolders.size())
            throw Exception(QStringLiteral("EStringListError"),
                            Tx(QStringLiteral("打印模板序号超出范围 (%1)")).arg(templateIndex));
        const QString folder = TemplateFolders[templateIndex];
        // A folder written as two quote characters means no template folder: the print ranges keep
        // their current values and TemplatePath is left unchanged.
        if (folder.trimmed() == QLatin1String("\"\""))
            return;
        TemplatePath = DocPath + withSlash(folder);
        // Each template folder has its own Config.inf under DocPath, holding the printRange
        // section.
        const TIniFile ini(TemplatePath + QStringLiteral("Config.inf"));
        TGlobalSettings &g = Globals();
        g.JOrderWidth = ini.ReadInteger(kPrintRange, QStringLiteral("JOrderWidth"), 654);
        g.JOrderMaxWidth = ini.ReadInteger(kPrintRange, QStringLiteral("JOrderMaxWidth"), 910);
        g.JOrderHeight = ini.ReadInteger(kPrintRange, QStringLiteral("JOrderHeight"), 222);
        g.WOrderWidth = ini.ReadInteger(kPrintRange, QStringLiteral("WOrderWidth"), 754);
        g.WOrderMaxWidth = ini.ReadInteger(kPrintRange, QStringLiteral("WOrderMaxWidth"), 910);
        g.WOrderHeight = ini.ReadInteger(kPrintRange, QStringLiteral("WOrderHeight"), 136);
        g.WenBanJOrderWidth =
            ini.ReadInteger(kPrintRange, QStringLiteral("WenBanJOrderWidth"), 768);
        g.WenBanWOrderHeight =
            ini.ReadInteger(kPrintRange, QStringLiteral("WenBanWOrderHeight"), 206);
        PrintGridXSpace = ini.ReadInteger(kPrintRange, QStringLiteral("PrintGridXSpace"),
                                          PrintGridXSpace);
        PrintGridYSpace = ini.ReadInteger(kPrintRange, QStringLiteral("PrintGridYSpace"),
                                          PrintGridYSpace);
        UseJHD = ini.ReadInteger(kPrintRange, QStringLiteral("UseJHD"), UseJHD);
        WenBanHeight = ini.ReadInteger(kPrintRange, QStringLiteral("WenBanHeight"), WenBanHeight);
        WenBanWidth = ini.ReadInteger(kPrintRange, QStringLiteral("WenBanWidth"), WenBanWidth);
    } catch (const std::exception &e) {
        logError(e, QStringLiteral("ReadReportConfig"));
        throw;
    }
}

void TApp::OpenDb()
{
    try {
        // Any earlier connection with this name is closed first, so reopening replaces it.
        CloseDb();
        ReadOnlyReason.clear();
        if (IsServerLibrary())
            openServerLibrary();
        else if (DbDriver == QLatin1String("QSQLITE"))
            openSqliteLibrary();
        else
            throw Exception(QStringLiteral("EDatabaseError"),
                            Tx(QStringLiteral("设置 DbDriver=%1 无效,应为 QSQLITE 或 QPSQL")).arg(DbDriver));
        // The queries are bound only after the open succeeded. On failure they stay empty from
        // CloseDb.
        Q = QSqlQuery(Connection1);
        Cmd = QSqlQuery(Connection1);
        Qgyd = QSqlQuery(Connection1);
        DbError.clear();
    } catch (const std::exception &e) {
        DbError = exceptionMessage(e);
        logError(e, QStringLiteral("OpenDb"));
        throw;
    }
}

void TApp::openServerLibrary()
{
    const TLibraryLocation location = LibraryLocation();
    if (location.Host.isEmpty() || location.Name.isEmpty())
        throw Exception(QStringLiteral("EDatabaseError"),
                        Tx(QStringLiteral("服务器数据库需要设置 DbHost 和 DbName")));
    // Throws if the server cannot be reached, so the schema steps below always run on an open
    // connection.
    Connection1 = openServerConnection(location, m_connectionName);
    // A new, empty database on the server becomes a library; one of an earlier version takes
    // the new columns, as a library file does.
    if (!hasLibraryTables(Connection1)) {
        createLibrarySchema(Connection1);
        TWriteLogs::LogMessage(QStringLiteral("TApp"), QStringLiteral("TApp"),
                               Tx(QStringLiteral("已在服务器数据库 %1 中建立空的库")).arg(location.Describe()),
                               QStringLiteral("OpenDb"));
    } else if (upgradeLibrarySchema(Connection1)) {
        TWriteLogs::LogMessage(
            QStringLiteral("TApp"), QStringLiteral("TApp"),
            Tx(QStringLiteral("数据库 %1 已升级到版本 %2")).arg(location.Describe()).arg(kLibraryVersion),
            QStringLiteral("OpenDb"));
    }
    // missing has the form "Table.Column". "T.C" is reported as table T, column C.
    const QString missing = missingLibraryColumn(Connection1);
    if (!missing.isEmpty()) {
        CloseDb();
        throw Exception(QStringLiteral("EDatabaseError"),
                        Tx(QStringLiteral("数据库 %1 的表 %2 缺少字段 %3"))
                            .arg(location.Describe(), missing.section(u'.', 0, 0), missing.section(u'.', 1)));
    }
}

void TApp::openSqliteLibrary()
{
    const QString file = DatabaseFile();
    // This check comes before addDatabase, because SQLite would create an empty file under a
    // missing name.
    if (!QFileInfo(file).isFile())
        throw Exception(QStringLiteral("EDatabaseError"),
                        Tx(QStringLiteral("数据库文件不存在: %1")).arg(file));
    // Never hand a foreign file to SQLite: it could be written to and ruined.
    if (!isSqliteFile(file))
        throw Exception(QStringLiteral("EDatabaseError"),
                        Tx(QStringLiteral("数据库文件不是本系统的SQLite数据库(可能是旧版Access数据库): %1"))
                            .arg(file));
    // Waits up to kBusyTimeoutMs for another writer's lock instead of failing at once.
    const QString options = QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(kBusyTimeoutMs);
    // Used twice: once with no extra option, and once read-only after damage is found.
    auto connect = [&](const QString &extra) {
        Connection1 = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connectionName);
        Connection1.setDatabaseName(file);
        Connection1.setConnectOptions(options + extra);
        if (!Connection1.open())
            throw Exception(QStringLiteral("EDatabaseError"),
                            Tx(QStringLiteral("无法打开数据库 %1: %2"))
                                .arg(file, Connection1.lastError().text()));
    };
    connect(QString());
    QString damage;
    {
        QSqlQuery probe(Connection1);
        // A file that cannot even list its tables is refused outright.
        if (!probe.exec(QStringLiteral("select count(*) from sqlite_master"))) {
            const QString reason = probe.lastError().text();
            // The probe query is dropped before CloseDb, so no query still uses the connection
            // when it is removed.
            probe = QSqlQuery();
            CloseDb();
            throw Exception(QStringLiteral("EDatabaseError"),
                            Tx(QStringLiteral("数据库文件已损坏 %1: %2")).arg(file, reason));
        }
        // A damaged library is opened for reading only: what can still be read stays
        // available, and nothing is written into a file that may be beyond repair.
        if (!probe.exec(QStringLiteral("PRAGMA quick_check")))
            damage = probe.lastError().text();
        // quick_check returns the single row "ok" for a sound file. Otherwise the first problem
        // row is kept as the reason.
        while (damage.isEmpty() && probe.next())
            if (probe.value(0).toString() != QLatin1String("ok"))
                damage = probe.value(0).toString();
    }
    if (damage.isEmpty()) {
        // A library that cannot take the new columns (a read-only file) is named by the
        // column check below.
        try {
            // An upgrade failure is only logged. The column check below decides whether the
            // library can be used.
            if (upgradeLibrarySchema(Connection1))
                TWriteLogs::LogMessage(
                    QStringLiteral("TApp"), QStringLiteral("TApp"),
                    Tx(QStringLiteral("数据库 %1 已升级到版本 %2")).arg(file).arg(kLibraryVersion),
                    QStringLiteral("OpenDb"));
        } catch (const Exception &e) {
            logError(e, QStringLiteral("OpenDb"));
        }
        const QString missing = missingLibraryColumn(Connection1);
        if (!missing.isEmpty()) {
            CloseDb();
            throw Exception(
                QStringLiteral("EDatabaseError"),
                Tx(QStringLiteral("数据库 %1 的表 %2 缺少字段 %3"))
                    .arg(file, missing.section(u'.', 0, 0), missing.section(u'.', 1)));
        }
    }
    // A damaged file skips the upgrade and the column check. It is reopened read-only, and
    // ReadOnlyReason tells callers and BackupDatabase about it.
    if (!damage.isEmpty()) {
        CloseDb();
        connect(QStringLiteral(";QSQLITE_OPEN_READONLY"));
        ReadOnlyReason
            = Tx(QStringLiteral("数据库文件已损坏,只能读取,不能保存: %1 (%2)")).arg(file, damage);
        TWriteLogs::LogMessage(QStringLiteral("TApp"), QStringLiteral("TApp"), ReadOnlyReason,
                               QStringLiteral("OpenDb"));
    }
}

void TApp::CloseDb()
{
    // Queries are released before the connection is closed and its name removed.
    Q = QSqlQuery();
    Cmd = QSqlQuery();
    Qgyd = QSqlQuery();
    if (Connection1.isValid())
        Connection1.close();
    // This object's copy of the handle is dropped so that removeDatabase finds no live handle from
    // this object.
    Connection1 = QSqlDatabase();
    if (QSqlDatabase::contains(m_connectionName))
        QSqlDatabase::removeDatabase(m_connectionName);
}

bool TApp::IsConnected() const
{
    return Connection1.isValid() && Connection1.isOpen();
}

QDate TApp::parseShortDate(const QString &text, QChar separator) const
{
    // Year, month, day in the order of the Chinese short date format; one or two digit
    // months and days are accepted, as the date reader always did.
    const QStringList parts = text.trimmed().split(separator);
    // "24-3-7" with '-' gives the year 2024, month 3, day 7, while "2024-3-7" keeps its year.
    // Anything without exactly three parts, or with a non-number, gives an invalid date.
    if (parts.size() != 3)
        return {};
    bool okY = false, okM = false, okD = false;
    int year = parts[0].toInt(&okY);
    const int month = parts[1].toInt(&okM);
    const int day = parts[2].toInt(&okD);
    if (!okY || !okM || !okD)
        return {};
    if (parts[0].size() <= 2)
        year += 2000;
    // An impossible month or day, such as 13 or 32, gives an invalid QDate, which callers test.
    return QDate(year, month, day);
}

void TApp::CheckAutoBackup()
{
    // A server library is backed up by its server (pg_dump and the like), never file by file.
    if (IsServerLibrary())
        return;
    // The system separator is tried first. The stored yyyy-MM-dd form is retried with '/' in place
    // of '-'.
    QDate last = parseShortDate(LastBackDate, DateSeparator);
    if (!last.isValid())
        last = parseShortDate(QString(LastBackDate).replace(u'-', u'/'), u'/');
    if (!last.isValid())
        throw Exception(QStringLiteral("EConvertError"),
                        QStringLiteral("'%1' is not a valid date").arg(LastBackDate));
    const QDateTime now = Now();
    // The absolute value counts a last backup date in the future as a distance too. Days are whole
    // days, rounded down.
    const qint64 seconds = std::abs(QDateTime(last, QTime(0, 0)).secsTo(now));
    const qint64 days = seconds / 86400;
    // With fBackBetween = 7, a backup runs once 8 or more whole days have passed.
    if (fBackBetween < days)
        BackupDatabase();
}

bool TApp::BackupDatabase()
{
    if (IsServerLibrary())
        throw Exception(QStringLiteral("Exception"), ServerBackupNote());
    const QString source = DatabaseFile();
    // The copy goes beside the library, named by the current time as yyyyMMddHHmmss followed by
    // DB1.mdb.
    const QString target = QFileInfo(source).absolutePath() + u'/'
                           + Now().toString(QStringLiteral("yyyyMMddHHmmss"))
                           + QStringLiteral("DB1.mdb");
    if (!QFileInfo(source).isFile())
        throw Exception(QStringLiteral("Exception"), Tx(QStringLiteral("数据库文件不存在")));
    // A damaged library is no backup: it would only take the place of a good one.
    if (!ReadOnlyReason.isEmpty())
        throw Exception(QStringLiteral("Exception"),
                        Tx(QStringLiteral("库已损坏，没有备份：%1")).arg(ReadOnlyReason));
    // Without an open connection, the file itself is checked through BackupProblem before it is
    // copied.
    if (!IsConnected()) {
        const QString problem = BackupProblem(source);
        if (!problem.isEmpty())
            throw Exception(QStringLiteral("Exception"),
                            Tx(QStringLiteral("库已损坏，没有备份：%1")).arg(problem));
    }
    // An existing target is removed first: QFile::copy never overwrites, and VACUUM INTO needs a
    // missing or empty target.
    if (QFile::exists(target) && !QFile::remove(target))
        throw Exception(QStringLiteral("EInOutError"),
                        Tx(QStringLiteral("无法覆盖备份文件 %1")).arg(target));
    if (IsConnected()) {
        // An open library may be mid-write; only SQLite's own copy is consistent then.
        QSqlQuery vacuum(Connection1);
        execBound(vacuum, QStringLiteral("VACUUM INTO ?"), {target});
    } else if (!QFile::copy(source, target)) {
        throw Exception(QStringLiteral("EInOutError"),
                        Tx(QStringLiteral("无法复制数据库到 %1")).arg(target));
    }
    // An empty text records today's date.
    SaveLastBackDate(QString());
    return true;
}

void TApp::SaveLastBackDate(const QString &dateText)
{
    // The date is written as yyyy-MM-dd, which CheckAutoBackup reads back through its '/' retry.
    LastBackDate = dateText.trimmed().isEmpty()
                       ? Now().date().toString(QStringLiteral("yyyy-MM-dd"))
                       : dateText;
    TIniFile(ConfigFile()).WriteString(kSys, QStringLiteral("LastBackDate"), LastBackDate);
}

void TApp::SaveAutoJLong(bool value)
{
    // The flag is stored and written as 1 or 0.
    Globals().AutoJLong = value ? 1 : 0;
    TIniFile(ConfigFile()).WriteString(kUser, QStringLiteral("AutoJLong"),
                                       QString::number(Globals().AutoJLong));
}

void TApp::SaveAutoWMY(bool value)
{
    Globals().AutoWMY = value ? 1 : 0;
    TIniFile(ConfigFile()).WriteString(kUser, QStringLiteral("AutoWMY"),
                                       QString::number(Globals().AutoWMY));
}

void TApp::SaveAutoZuzhi(bool value)
{
    Globals().AutoZuzhi = value ? 1 : 0;
    TIniFile(ConfigFile()).WriteString(kUser, QStringLiteral("AutoZuzhi"),
                                       QString::number(Globals().AutoZuzhi));
}

void TApp::SaveCompanyName(const QString &name)
{
    CompanyName = name;
    TIniFile(ConfigFile()).WriteString(kUser, QStringLiteral("CompanyName"), name);
}

void TApp::SaveLanguage(const QString &language)
{
    Language = language.trimmed();
    TIniFile(ConfigFile()).WriteString(kUser, QStringLiteral("Language"), Language);
}

void TApp::SavePdfFolder(const QString &folder)
{
    PdfFolder = folder;
    TIniFile(ConfigFile()).WriteString(kUser, QStringLiteral("PdfFolder"), folder);
}

void TApp::SaveDefaultTemplate(int index)
{
    // The index is stored as given; only the next LoadSettings brings it back into the template
    // range.
    DefaultTemplate = index;
    TIniFile(ConfigFile()).WriteString(kSys, QStringLiteral("DefaultTemplate"),
                                       QString::number(index));
}

void TApp::SaveDefaultUnitKind(int kind)
{
    DefaultUnitKind = kind;
    TIniFile(ConfigFile()).WriteInteger(kSys, QStringLiteral("DefaultUnitKind"), kind);
}

void TApp::SavePixelsPerInch(int x, int y)
{
    Globals().PixelsPerInchX = x;
    Globals().PixelsPerInchY = y;
    TIniFile ini(ConfigFile());
    ini.WriteInteger(kSys, QStringLiteral("PixelsPerInchX"), x);
    ini.WriteInteger(kSys, QStringLiteral("PixelsPerInchY"), y);
}

void TApp::SaveDbFile(const QString &fileName)
{
    DbFile = fileName;
    TIniFile(ConfigFile()).WriteString(kSys, QStringLiteral("DbFile"), fileName);
}

void TApp::LoadKuSet()
{
    // KuSetIds and KuSetNames stay parallel: the same index holds one library set's id and its
    // Chapter name, in query order.
    KuSetIds.clear();
    KuSetNames.clear();
    execBound(Q, QStringLiteral("select * from KuSet"));
    while (Q.next()) {
        KuSetIds.append(Q.value(QStringLiteral("id")).toString());
        KuSetNames.append(Q.value(QStringLiteral("Chapter")).toString());
    }
    Q.finish();
}

QList<TNamedId> TApp::ListKindOneWeaves()
{
    // The first entry is a label with no id, followed by every weave of kind 1 with its caption
    // and id.
    QList<TNamedId> list{{Tx(QStringLiteral("组织操作")), std::nullopt}};
    execBound(Q, QStringLiteral("select * from WeaveData where weavekind = ?"), {1});
    while (Q.next())
        list.append({Q.value(QStringLiteral("WeaveCaption")).toString(),
                     Q.value(QStringLiteral("Weaveid")).toInt()});
    Q.finish();
    return list;
}

} // namespace qarna
