#pragma once

#include "core/app/librarylocation.h"

#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace qarna::test {

// A PostgreSQL server of the test's own, never a mock: a cluster made with initdb in a temporary
// folder and started with pg_ctl on a free port of 127.0.0.1, stopped and removed with this
// object. PostgreSQL refuses to run as root; the tests run as root on the build machines, so
// then the server runs as the system's "postgres" user. Logins are trusted on that port only.
class TTestPostgres
{
public:
    // With a password, logins over the network must give it (scram-sha-256), as on a studio's
    // server; without, they are trusted.
    explicit TTestPostgres(const QString &password = {});
    ~TTestPostgres();
    TTestPostgres(const TTestPostgres &) = delete;
    TTestPostgres &operator=(const TTestPostgres &) = delete;

    bool IsRunning() const { return m_running; }
    // Why the server is not running, with the tools' own output.
    const QString &Problem() const { return m_problem; }

    QString Host() const { return QStringLiteral("127.0.0.1"); }
    int Port() const { return m_port; }
    QString User() const { return QStringLiteral("qarna"); }

    // Makes a new empty database and returns its name; empty on failure (Problem says why).
    QString CreateDatabase();
    // Where the program finds that database of this server (no password: libpq's rules).
    TLibraryLocation Location(const QString &database) const;

private:
    bool run(const QString &program, const QStringList &arguments);
    QString m_password;
    QString m_bin;
    QString m_problem;
    std::unique_ptr<QTemporaryDir> m_dir;
    int m_port = 0;
    int m_databases = 0;
    bool m_running = false;
    bool m_asPostgres = false;
};

} // namespace qarna::test
