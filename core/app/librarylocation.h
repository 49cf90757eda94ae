#pragma once

#include <QSqlDatabase>
#include <QString>

namespace qarna {

// Where a library lives: an SQLite file (the embedded library of a workspace) or a database on
// a PostgreSQL server that a whole design studio shares.
struct TLibraryLocation
{
    QString Driver = QStringLiteral("QSQLITE"); // or "QPSQL"
    // SQLite
    QString File;
    // PostgreSQL
    QString Host;
    int Port = 5432;
    QString Name;
    QString User;
    // Held in memory for this run only, never written or shown. Empty: libpq's own rules
    // apply (PGPASSWORD, the password file ~/.pgpass).
    QString Password;
    // Further libpq options, "key=value" separated by ';' (sslmode=require, say).
    QString Options;

    bool IsServer() const { return Driver == QLatin1String("QPSQL"); }
    // The location for messages and logs: the file, or postgresql://user@host:port/name;
    // never the password.
    QString Describe() const;
};

// A library named on a command line: postgresql://user@host:port/name[?sslmode=…] (or
// postgres://) for a server, anything else an SQLite file. A password in the text is refused
// (command lines are visible to every user of the machine): it belongs in PGPASSWORD or the
// password file. Gives false with the reason in words for the user when the text is no location.
bool parseLibraryLocation(const QString &text, TLibraryLocation &location, QString &error);

// True when text holds a password in a form libpq would take: user:password@ in a
// postgresql:// address, a password item in its query, or password=… in key/value text, the key
// in any case and percent-encoded or not.
bool holdsPassword(const QString &text);

// Text that may name a library, made safe for messages and logs: every password it holds is
// replaced by ***. Every message that shows an address shows it through this.
QString addressForDisplay(const QString &text);

// The refusal of a password in an address or a setting, naming where passwords belong.
QString passwordRefusal(const QString &text);

// The drivers a workspace may name in DbDriver.
bool isKnownLibraryDriver(const QString &driver);

// Opens a connection to a library server under connectionName; throws Exception with the
// server's reason (and the location, never the password) when it cannot. The caller removes the
// connection when done.
QSqlDatabase openServerConnection(const TLibraryLocation &location, const QString &connectionName);

// True when the server asks for a password that neither the location nor libpq's own sources
// (PGPASSWORD, ~/.pgpass) give, so that asking the user for one makes sense. Tries a connection.
bool serverAsksForPassword(const TLibraryLocation &location);

} // namespace qarna
