/*
 * Finds the workspace folder a run uses and lays out a new one: its folders, a settings file with
 * every key, a print layout per template folder, and a fresh SQLite library. resolveWorkspace
 * takes the --workspace option or QARNA_HOME over the program folder, and withoutWorkspaceOption
 * strips that option so the rest of the command line can be read alone. createWorkspace loads the
 * folder's settings first, because they name the library file. It refuses a folder whose library
 * already exists, and only then writes, keeping settings and template files that are already
 * there. The new library is opened through TApp so the caller's seeder can fill it, then closed.
 */
#include "core/app/workspace.h"

#include "core/app/app.h"
#include "core/app/database.h"
#include "core/app/exception.h"
#include "core/app/globals.h"
#include "core/app/inifile.h"
#include "core/app/interfacetexts.h"

#include <QDir>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QSqlError>
#include <QUuid>

namespace qarna {

namespace {

void say(const std::function<void(const QString &)> &progress, const QString &text)
{
    if (progress)
        progress(text);
}

// Every key of the settings file with its default, in the order the settings are read, so that
// a mill can see and change any of them in a text editor.
void writeDefaultSettings(TApp &app)
{
    // Values come from two places: a fresh TGlobalSettings for the keys it holds, and app's fields
    // for the rest.
    const TGlobalSettings g;
    TIniFile ini(app.ConfigFile());
    ini.BeginUpdate();
    const QString sys = QStringLiteral("SysSeting");
    ini.WriteString(sys, QStringLiteral("DbFile"), app.DbFile);
    // The library on a PostgreSQL server instead of the file: DbDriver=QPSQL and the server's
    // address. The password never goes here (PGPASSWORD, ~/.pgpass or the login at start).
    ini.WriteString(sys, QStringLiteral("DbDriver"), app.DbDriver);
    ini.WriteString(sys, QStringLiteral("DbHost"), app.DbHost);
    ini.WriteInteger(sys, QStringLiteral("DbPort"), app.DbPort);
    ini.WriteString(sys, QStringLiteral("DbName"), app.DbName);
    ini.WriteString(sys, QStringLiteral("DbUser"), app.DbUser);
    ini.WriteInteger(sys, QStringLiteral("RedoTimes"), app.RedoTimes);
    ini.WriteInteger(sys, QStringLiteral("PixelsPerInchX"), g.PixelsPerInchX);
    ini.WriteInteger(sys, QStringLiteral("PixelsPerInchY"), g.PixelsPerInchY);
    ini.WriteInteger(sys, QStringLiteral("DefaultUnitKind"), app.DefaultUnitKind);
    ini.WriteInteger(sys, QStringLiteral("UnitKind"), g.UnitKind);
    ini.WriteInteger(sys, QStringLiteral("BringColorNo"), app.BringColorNo);
    // LastBackDate is not a stored default but today's date, written as yyyy-MM-dd.
    ini.WriteString(sys, QStringLiteral("LastBackDate"),
                    QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
    ini.WriteInteger(sys, QStringLiteral("fBackBetween"), app.fBackBetween);
    ini.WriteString(sys, QStringLiteral("JSJSGS"), g.JSJSGS);
    ini.WriteString(sys, QStringLiteral("WSJSGS"), g.WSJSGS);
    ini.WriteInteger(sys, QStringLiteral("DefaultTemplate"), app.DefaultTemplate);
    ini.WriteInteger(sys, QStringLiteral("DefaultWSXSD"), g.DefaultWSXSD);
    ini.WriteString(sys, QStringLiteral("ShxsFormat"), g.ShxsFormat);
    ini.WriteString(sys, QStringLiteral("SHxsName"), g.SHxsName);
    ini.WriteString(sys, QStringLiteral("PrintTemplate"), app.PrintTemplate);

    const QString print = QStringLiteral("PrintSet");
    ini.WriteString(print, QStringLiteral("PrintGydImg"), app.PrintGydImg);
    ini.WriteBool(print, QStringLiteral("PrintColorSample"), app.PrintColorSample);
    ini.WriteFloat(print, QStringLiteral("ColorSampleWidth"), app.ColorSampleWidth);
    ini.WriteFloat(print, QStringLiteral("ColorSampleHeight"), app.ColorSampleHeight);
    ini.WriteFloat(print, QStringLiteral("Inch2Cm"), app.Inch2Cm);
    ini.WriteInteger(print, QStringLiteral("DrawDemoKind"), app.DrawDemoKind);
    ini.WriteInteger(print, QStringLiteral("PrintBH"), app.PrintBH);
    ini.WriteInteger(print, QStringLiteral("PrintBLC"), app.PrintBLC);
    ini.WriteInteger(print, QStringLiteral("DrawYarnWidth"), app.DrawYarnWidth);
    ini.WriteInteger(print, QStringLiteral("PrintYarnWidth"), app.PrintYarnWidth);
    ini.WriteInteger(print, QStringLiteral("PrintTop"), app.PrintTop);
    ini.WriteInteger(print, QStringLiteral("PrintLeft"), app.PrintLeft);
    ini.WriteInteger(print, QStringLiteral("PrintWidth"), app.PrintWidth);
    ini.WriteInteger(print, QStringLiteral("PrintHeight"), app.PrintHeight);
    ini.WriteInteger(print, QStringLiteral("SaveColorCard"), app.SaveColorCard);
    ini.WriteInteger(print, QStringLiteral("RowSpace"), g.RowSpace);
    ini.WriteInteger(print, QStringLiteral("ColSpace"), g.ColSpace);

    ini.WriteString(QStringLiteral("Others"), QStringLiteral("YarnKind"), app.YarnKind);

    const QString user = QStringLiteral("UserSet");
    ini.WriteInteger(user, QStringLiteral("SystemType"), app.SystemType);
    ini.WriteInteger(user, QStringLiteral("AutoJLong"), g.AutoJLong);
    ini.WriteInteger(user, QStringLiteral("AutoWMY"), g.AutoWMY);
    ini.WriteInteger(user, QStringLiteral("AddWMY"), g.AddWMY);
    ini.WriteInteger(user, QStringLiteral("AutoZuzhi"), g.AutoZuzhi);
    ini.WriteFloat(user, QStringLiteral("TRXS_X"), g.TRXS_X);
    ini.WriteFloat(user, QStringLiteral("TRXS_Y"), g.TRXS_Y);
    ini.WriteFloat(user, QStringLiteral("TRXS_Package_Add"), g.TRXS_Package_Add);
    ini.WriteFloat(user, QStringLiteral("TSXH_Gongjin_Add"), g.TSXH_Gongjin_Add);
    ini.WriteInteger(user, QStringLiteral("FDefaultTrdKind"), app.FDefaultTrdKind);
    ini.WriteInteger(user, QStringLiteral("PrintTrsj"), g.PrintTrsj);
    ini.WriteInteger(user, QStringLiteral("BaseWeaveId"), app.BaseWeaveId);
    ini.WriteString(user, QStringLiteral("CompanyName"), app.CompanyName);
    ini.WriteInteger(user, QStringLiteral("UseNewOpenMethod"), app.UseNewOpenMethod);
    ini.WriteInteger(user, QStringLiteral("Shoucount"), app.Shoucount);
    ini.WriteString(user, QStringLiteral("Language"), app.Language);

    ini.WriteBool(QStringLiteral("gyd"), QStringLiteral("AddSideYarn"), app.AddSideYarn);
    ini.EndUpdate();
}

// Writes the printRange section of one template's Config.inf: order widths and heights from a
// fresh TGlobalSettings, grid spacing, UseJHD and WenBan sizes from the given app's values.
void writeTemplateLayout(const QString &file, const TApp &defaults)
{
    const TGlobalSettings g;
    TIniFile ini(file);
    ini.BeginUpdate();
    const QString s = QStringLiteral("printRange");
    ini.WriteInteger(s, QStringLiteral("JOrderWidth"), g.JOrderWidth);
    ini.WriteInteger(s, QStringLiteral("JOrderMaxWidth"), g.JOrderMaxWidth);
    ini.WriteInteger(s, QStringLiteral("JOrderHeight"), g.JOrderHeight);
    ini.WriteInteger(s, QStringLiteral("WOrderWidth"), g.WOrderWidth);
    ini.WriteInteger(s, QStringLiteral("WOrderMaxWidth"), g.WOrderMaxWidth);
    ini.WriteInteger(s, QStringLiteral("WOrderHeight"), g.WOrderHeight);
    ini.WriteInteger(s, QStringLiteral("WenBanJOrderWidth"), g.WenBanJOrderWidth);
    ini.WriteInteger(s, QStringLiteral("WenBanWOrderHeight"), g.WenBanWOrderHeight);
    ini.WriteInteger(s, QStringLiteral("PrintGridXSpace"), defaults.PrintGridXSpace);
    ini.WriteInteger(s, QStringLiteral("PrintGridYSpace"), defaults.PrintGridYSpace);
    ini.WriteInteger(s, QStringLiteral("UseJHD"), defaults.UseJHD);
    ini.WriteInteger(s, QStringLiteral("WenBanHeight"), defaults.WenBanHeight);
    ini.WriteInteger(s, QStringLiteral("WenBanWidth"), defaults.WenBanWidth);
    ini.EndUpdate();
}

void createLibrary(const QString &file)
{
    // The connection name carries a fresh UUID, so it cannot clash with any connection already
    // registered under another name.
    const QString connection = QStringLiteral("qarna_new_library_")
                               + QUuid::createUuid().toString(QUuid::Id128);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(file);
        if (!db.open())
            throw Exception(QStringLiteral("EDatabaseError"),
                            Tx(QStringLiteral("无法创建数据库 %1: %2")).arg(file, db.lastError().text()));
        // The tables are made first, then the twelve KuSet rows go in within one inTransaction
        // call.
        createLibrarySchema(db);
        inTransaction(db, [&] {
            QSqlQuery query(db);
            static const char16_t *const kMonths[] = {u"一月", u"二月", u"三月", u"四月",
                                                      u"五月", u"六月", u"七月", u"八月",
                                                      u"九月", u"十月", u"十一月", u"十二月"};
            // month runs from 1 to 12 and indexes kMonths at month - 1, so month 1 inserts
            // kMonths[0], "一月", and the rows go in calendar order.
            for (int month = 1; month <= 12; ++month)
                execBound(query, QStringLiteral("insert into KuSet(Chapter) values(?)"),
                          {QString::fromUtf16(kMonths[month - 1])});
        });
        db.close();
    }
    QSqlDatabase::removeDatabase(connection);
}

} // namespace

// The first --workspace on the command line wins, in either form. "--workspace DIR" reads the next
// argument, and "--workspace=DIR" the text after its 12 characters; an empty value there gives the
// current directory. A trailing "--workspace" with no value is passed over.
QString resolveWorkspace(const QStringList &arguments, const QString &programFolder)
{
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        if (arguments[i] == QLatin1String("--workspace") && i + 1 < arguments.size())
            return QDir(arguments[i + 1]).absolutePath();
        if (arguments[i].startsWith(QLatin1String("--workspace=")))
            return QDir(arguments[i].mid(12)).absolutePath();
    }
    // Failing the option, QARNA_HOME is used, a relative value being taken against the current
    // directory. Failing both, programFolder is returned as given, not made absolute.
    const QString home = QProcessEnvironment::systemEnvironment().value(QStringLiteral("QARNA_HOME"));
    if (!home.isEmpty())
        return QDir(home).absolutePath();
    return programFolder;
}

// Counts the program as installed when it runs from a folder named bin with
// ../share/qarna/English.ini beside it and no Config/Config.inf of its own. A workspace laid out
// in the program folder therefore makes it count as not installed.
bool IsInstalledProgram(const QString &programFolder)
{
    const QDir folder(programFolder);
    return folder.dirName() == QLatin1String("bin")
        && QFileInfo::exists(folder.filePath(QStringLiteral("../share/qarna/English.ini")))
        && !QFileInfo::exists(folder.filePath(QStringLiteral("Config/Config.inf")));
}

// XDG_DATA_HOME counts only when set and absolute; otherwise ~/.local/share is used, so with it
// unset the result is ~/.local/share/qarna.
QString UserWorkspace()
{
    QString data = QProcessEnvironment::systemEnvironment().value(QStringLiteral("XDG_DATA_HOME"));
    if (data.isEmpty() || QDir::isRelativePath(data))
        data = QDir::home().filePath(QStringLiteral(".local/share"));
    return QDir(data).filePath(QStringLiteral("qarna"));
}

// Drops every occurrence of the option, not only the first as resolveWorkspace reads it. In the
// two-word form ++i skips the value as well; when "--workspace" is last, i just passes the end.
QStringList withoutWorkspaceOption(const QStringList &arguments)
{
    QStringList rest;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        if (arguments[i] == QLatin1String("--workspace")) {
            ++i;
            continue;
        }
        if (!arguments[i].startsWith(QLatin1String("--workspace=")))
            rest.append(arguments[i]);
    }
    return rest;
}

// Tempimages and tempimages differ only in case: they are two folders on a case-sensitive file
// system and one folder otherwise.
QStringList workspaceFolders()
{
    return {QStringLiteral("Config"),  QStringLiteral("db"),        QStringLiteral("doc"),
            QStringLiteral("log"),     QStringLiteral("WeaveImage"), QStringLiteral("Tempimages"),
            QStringLiteral("tempimages"), QStringLiteral("fabrics"), QStringLiteral("LeftImg"),
            QStringLiteral("Images"),  QStringLiteral("Fabric")};
}

void createWorkspace(const QString &dir, const TProgress &progress, const TLibrarySeeder &seed)
{
    // root is made absolute, so TApp and every progress message and error name the full path.
    const QDir root(QDir(dir).absolutePath());
    TApp app(root.absolutePath());
    // Settings already in the folder decide where its library lives.
    app.LoadSettings();
    const QString library = app.DatabaseFile();
    // A folder that already has its library is refused before anything is made or written, so
    // running this again on a finished workspace changes nothing.
    if (QFileInfo::exists(library))
        throw Exception(QStringLiteral("EWorkspaceError"),
                        Tx(QStringLiteral("工作区已有数据库,不会覆盖: %1")).arg(library));

    say(progress, Tx(QStringLiteral("创建文件夹 %1")).arg(root.absolutePath()));
    // mkpath also succeeds for folders that already exist, so a partly made workspace gets only
    // what it lacks.
    for (const QString &folder : workspaceFolders())
        if (!root.mkpath(folder))
            throw Exception(QStringLiteral("EWorkspaceError"),
                            Tx(QStringLiteral("无法创建文件夹 %1")).arg(root.filePath(folder)));
    // An existing settings file is kept as it is; it is also what LoadSettings read above.
    if (!QFileInfo::exists(app.ConfigFile())) {
        say(progress, Tx(QStringLiteral("写入设置 %1")).arg(app.ConfigFile()));
        writeDefaultSettings(app);
    }
    for (const QString &folder : app.TemplateFolders) {
        // The path is DocPath followed directly by the template folder's name, with no separator
        // added here.
        const QString file = app.DocPath + folder + QStringLiteral("/Config.inf");
        // A template folder that already has its Config.inf keeps it.
        if (QFileInfo::exists(file))
            continue;
        say(progress, Tx(QStringLiteral("写入打印模板 %1")).arg(file));
        QDir().mkpath(app.DocPath + folder);
        writeTemplateLayout(file, app);
    }

    say(progress, Tx(QStringLiteral("创建数据库 %1")).arg(library));
    // The library's folder is made on its own, because its path comes from the settings and may
    // lie outside the folders made above.
    QDir().mkpath(QFileInfo(library).absolutePath());
    createLibrary(library);
    // The library is reopened through app, so seed works on it as the program would. With no
    // seeder, it keeps only the schema and the twelve KuSet rows.
    app.OpenDb();
    if (seed)
        seed(app, progress);
    app.CloseDb();
}

} // namespace qarna
