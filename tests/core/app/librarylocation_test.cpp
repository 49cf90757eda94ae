#include "core/app/app.h"
#include "core/app/inifile.h"
#include "core/app/librarylocation.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

#include <QDirIterator>

using namespace qarna;
using namespace qarna::test;

namespace {

const QString kSecret = QStringLiteral("StudioPw");

// Every form libpq would take a password in, the key in any case and spelling: each is refused
// with the places a password belongs, and neither the refusal nor the address shown holds it.
const QString kAddressesWithAPassword[] = {
    QStringLiteral("postgresql://qarna:StudioPw#1@127.0.0.1:5432/qarna"),
    QStringLiteral("postgresql://qarna:StudioPw@127.0.0.1:5432/qarna"),
    QStringLiteral("postgres://:StudioPw@db.example/qarna"),
    QStringLiteral("postgresql://plain@127.0.0.1:55494/plaindb?password=StudioPw"),
    QStringLiteral("postgresql://plain@127.0.0.1/plaindb?sslmode=require&PassWord=StudioPw"),
    QStringLiteral("postgresql://plain@127.0.0.1/plaindb?pass%77ord=StudioPw"),
    QStringLiteral("host=127.0.0.1 dbname=qarna password=StudioPw"),
    QStringLiteral("host=127.0.0.1 dbname=qarna PASSWORD = 'StudioPw x'"),
};

bool workspaceHolds(const QString &folder, const QByteArray &bytes)
{
    QDirIterator files(folder, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext())
        if (readBytes(files.next()).contains(bytes))
            return true;
    return false;
}

} // namespace

TEST(LibraryLocation, RefusesAPasswordInAnyFormAndNeverShowsIt)
{
    for (const QString &address : kAddressesWithAPassword) {
        TLibraryLocation location;
        QString error;
        EXPECT_FALSE(parseLibraryLocation(address, location, error)) << address.toStdString();
        EXPECT_TRUE(error.contains(QStringLiteral("PGPASSWORD"))) << error.toStdString();
        EXPECT_TRUE(error.contains(QStringLiteral("~/.pgpass"))) << error.toStdString();
        EXPECT_FALSE(error.contains(kSecret)) << error.toStdString();
        EXPECT_TRUE(holdsPassword(address)) << address.toStdString();
        EXPECT_FALSE(addressForDisplay(address).contains(kSecret)) << addressForDisplay(address).toStdString();
    }
}

// Addresses without a password pass, and are shown as they were given: an '@' or a ':' elsewhere
// is no password.
TEST(LibraryLocation, AddressesWithoutAPasswordPassUnchanged)
{
    const QString plain[] = {
        QStringLiteral("postgresql://qarna@127.0.0.1:5432/qarna"),
        QStringLiteral("postgres://db.example/qarna?sslmode=require"),
        QStringLiteral("/srv/libraries/passwords/db1.mdb"),
        QStringLiteral("C:\\qarna\\password=db1.mdb"),
    };
    for (const QString &address : plain) {
        TLibraryLocation location;
        QString error;
        EXPECT_TRUE(parseLibraryLocation(address, location, error)) << error.toStdString();
        EXPECT_FALSE(holdsPassword(address)) << address.toStdString();
        EXPECT_EQ(addressForDisplay(address), address);
    }
    // An option the address refuses (it names itself in the refusal), yet no password.
    const QString atInQuery = QStringLiteral("postgresql://qarna@127.0.0.1:5432/qarna?application_name=a:b@c");
    EXPECT_FALSE(holdsPassword(atInQuery));
    EXPECT_EQ(addressForDisplay(atInQuery), atInQuery);
    TLibraryLocation location;
    QString error;
    ASSERT_TRUE(parseLibraryLocation(plain[0], location, error));
    EXPECT_EQ(location.Describe(), plain[0]);
    // A wrong address is named in its refusal, without what would be a password.
    EXPECT_FALSE(parseLibraryLocation(QStringLiteral("postgresql://qarna@127.0.0.1:x/qarna"), location, error));
    EXPECT_TRUE(error.contains(QStringLiteral("postgresql://qarna@127.0.0.1:x/qarna"))) << error.toStdString();
}

// A password written into a library setting is left out with a warning that names the setting;
// it reaches neither a message nor a file of the workspace.
TEST(LibraryLocation, APasswordInTheSettingsIsLeftOutAndNeverShown)
{
    for (const QString &value : kAddressesWithAPassword) {
        TempWorkspace ws;
        TIniFile ini(ws.file(QStringLiteral("Config/Config.inf")));
        ini.WriteString(QStringLiteral("SysSeting"), QStringLiteral("DbDriver"), QStringLiteral("QPSQL"));
        ini.WriteString(QStringLiteral("SysSeting"), QStringLiteral("DbHost"), QStringLiteral("127.0.0.1"));
        ini.WriteString(QStringLiteral("SysSeting"), QStringLiteral("DbName"), value);
        TApp app(ws.path());
        app.DataModuleCreate();
        EXPECT_FALSE(app.IsConnected());
        EXPECT_TRUE(app.DbName.isEmpty()) << app.DbName.toStdString();
        const QString warnings = app.SettingsWarnings.join(u'\n');
        EXPECT_TRUE(warnings.contains(QStringLiteral("DbName"))) << warnings.toStdString();
        EXPECT_TRUE(warnings.contains(QStringLiteral("PGPASSWORD"))) << warnings.toStdString();
        EXPECT_FALSE(warnings.contains(kSecret) || app.DbError.contains(kSecret) || app.LibraryName().contains(kSecret));
        // The settings file holds it as written; no other file (the error log) does.
        QFile::remove(ws.file(QStringLiteral("Config/Config.inf")));
        EXPECT_FALSE(workspaceHolds(ws.path(), kSecret.toUtf8())) << value.toStdString();
    }
}
