#pragma once

#include "core/app/librarylocation.h"

#include <QDate>
#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace qarna {

class TIniFile;

// A name with the library id it stands for; Id is empty for items that stand for no record.
struct TNamedId
{
    QString Name;
    std::optional<int> Id;
};

// The data module: workspace paths, the settings read from Config/Config.inf, and the one
// connection to the library. Exactly one lives while the program runs, reachable as App.
class TApp
{
public:
    // appPath is the workspace folder: the program's folder unless the user named another.
    explicit TApp(const QString &appPath);
    ~TApp();
    TApp(const TApp &) = delete;
    TApp &operator=(const TApp &) = delete;

    void DataModuleCreate();
    void DataModuleDestroy();
    void SetDefaults();
    void LoadSettings();
    void ReadReportConfig(int templateIndex);
    void OpenDb();
    void CloseDb();
    bool IsConnected() const;
    void CheckAutoBackup();
    // Copies the library file into the library folder; a server library is refused with
    // ServerBackupNote.
    bool BackupDatabase();
    // Why the program makes no backups of a server library, in words for the user.
    static QString ServerBackupNote();

    void SaveLastBackDate(const QString &dateText);
    void SaveAutoJLong(bool value);
    void SaveAutoWMY(bool value);
    void SaveAutoZuzhi(bool value);
    void SaveCompanyName(const QString &name);
    void SaveDefaultTemplate(int index);
    void SaveDefaultUnitKind(int kind);
    void SavePixelsPerInch(int x, int y);
    void SaveDbFile(const QString &fileName);
    // The interface language of the next starts: "Chinese" (built in) or "English".
    void SaveLanguage(const QString &language);
    // The folder the user last wrote a PDF into (prints, sheets); remembered across starts.
    void SavePdfFolder(const QString &folder);

    void LoadKuSet();
    QList<TNamedId> ListKindOneWeaves();

    QString ConfigFile() const;
    QString DatabaseFile() const;
    // The library this workspace uses: its SQLite file, or the server of DbDriver=QPSQL with the
    // password given for this run.
    TLibraryLocation LibraryLocation() const;
    bool IsServerLibrary() const { return DbDriver == QLatin1String("QPSQL"); }
    // The library's name for messages: its file or its server address (never a password).
    QString LibraryName() const { return LibraryLocation().Describe(); }

    // Workspace paths, each ending in "/".
    QString AppPath;
    QString DocPath;
    QString DbPath;
    QString TempImagePath;
    QString TemplatePath;

    // The library connection and its shared queries; valid while IsConnected().
    QSqlDatabase Connection1;
    QSqlQuery Q;
    QSqlQuery Cmd;
    QSqlQuery Qgyd;
    // Why the last OpenDb failed, in words for the user; empty after a successful open.
    QString DbError;
    // Settings that were wrong and replaced while reading them, said once to the user.
    QStringList SettingsWarnings;
    // Set when the library failed its quick check and was opened for reading only: why, in
    // words for the user.
    QString ReadOnlyReason;

    // SysSeting
    QString DbFile;
    // The library's engine: "QSQLITE" (the file DbFile) or "QPSQL" (a server shared by a studio).
    QString DbDriver = QStringLiteral("QSQLITE");
    QString DbHost;
    int DbPort = 5432;
    QString DbName;
    QString DbUser;
    // The server password the user typed at the login for this run: kept in memory only, never
    // written to Config.inf, a log or the screen. Empty: libpq's PGPASSWORD or ~/.pgpass.
    QString ServerPassword;
    QString AppDbPath;
    int RedoTimes = 10;
    int DefaultUnitKind = 0;
    int BringColorNo = 0;
    QString LastBackDate;
    int fBackBetween = 7;
    int DefaultTemplate = 0;
    QString PrintTemplate;
    // PrintSet
    QString PrintGydImg;
    bool PrintColorSample = false;
    double ColorSampleWidth = 1.5;
    double ColorSampleHeight = 0.6;
    double Inch2Cm = 1.693;
    int DrawDemoKind = 0;
    int PrintBH = 0;
    int PrintBLC = 0;
    int DrawYarnWidth = 1;
    int PrintYarnWidth = 2;
    int PrintTop = 2;
    int PrintLeft = 2;
    int PrintWidth = 16;
    int PrintHeight = 26;
    int SaveColorCard = 1;
    // Others
    QString YarnKind;
    // UserSet
    int SystemType = 0;
    int FDefaultTrdKind = 1;
    int BaseWeaveId = 279;
    QString CompanyName;
    int UseNewOpenMethod = 1;
    int Shoucount = 100;
    QString Language = QStringLiteral("Chinese");
    QString PdfFolder;
    // gyd
    bool AddSideYarn = false;
    // printRange of the current template (the others are process-wide, see TGlobalSettings)
    int PrintGridXSpace = 13;
    int PrintGridYSpace = 22;
    int UseJHD = 0;
    int WenBanHeight = 316;
    int WenBanWidth = 276;

    QStringList TemplateFolders;
    QStringList TemplateNames;
    QStringList KuSetIds;
    QStringList KuSetNames;

    // The separator the user's short date format uses; LastBackDate is read with it first.
    QChar DateSeparator;
    // Replaceable clock, for the backup interval.
    std::function<QDateTime()> Now;

private:
    void openSqliteLibrary();
    void openServerLibrary();
    QDate parseShortDate(const QString &text, QChar separator) const;
    void buildTemplateList();
    void checkTemplateSettings();
    void replaceUnsaneSettings();
    void readLibraryServerSettings(const TIniFile &ini);
    QString m_connectionName;
};

// The data module of the running program, or null before it exists.
extern TApp *App;

} // namespace qarna
