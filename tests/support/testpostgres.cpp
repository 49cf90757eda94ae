/*
 * Runs a throw-away PostgreSQL cluster for tests. The constructor finds the server programs, makes
 * a temporary folder and runs initdb. It then starts the server with pg_ctl on a probed local
 * port, trying up to three ports. Every external program goes through run, which switches to the
 * "postgres" user when the process is root and records the output of the last failure in
 * m_problem. CreateDatabase adds numbered databases to the running cluster. The destructor stops
 * the server, after which the QTemporaryDir member deletes the folder.
 */
#include "support/testpostgres.h"

#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QProcess>
#include <QTcpServer>

#include <unistd.h>

namespace qarna::test {

namespace {

// The newest installed server's programs (Debian keeps them out of PATH).
QString serverBinaries()
{
    // Sorting numerically puts "9" before "16", where plain string order would not. A non-numeric
    // folder name converts to 0 and sorts first.
    QStringList versions = QDir(QStringLiteral("/usr/lib/postgresql")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    std::sort(versions.begin(), versions.end(),
              [](const QString &a, const QString &b) { return a.toInt() < b.toInt(); });
    // The search walks from the newest version down and takes the first one that has both initdb
    // and pg_ctl.
    for (auto version = versions.crbegin(); version != versions.crend(); ++version) {
        const QString bin = QStringLiteral("/usr/lib/postgresql/%1/bin").arg(*version);
        if (QFile::exists(bin + QStringLiteral("/initdb")) && QFile::exists(bin + QStringLiteral("/pg_ctl")))
            return bin;
    }
    return {};
}

int freePort()
{
    // Port 0 lets the system pick a free port. The probe closes when it goes out of scope, so
    // another process could take the port before the server starts, which the retry loop covers.
    // Returns 0 if listening fails.
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0))
        return 0;
    return probe.serverPort();
}

} // namespace

TTestPostgres::TTestPostgres(const QString &password)
    : m_password(password), m_bin(serverBinaries()), m_dir(std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/qarna-pg-XXXXXX")))
{
    if (m_bin.isEmpty()) {
        m_problem = QStringLiteral("no PostgreSQL server installed (/usr/lib/postgresql/*/bin)");
        return;
    }
    if (!m_dir->isValid()) {
        m_problem = QStringLiteral("no temporary folder");
        return;
    }
    m_asPostgres = ::geteuid() == 0;
    if (m_asPostgres) {
        // The server's user owns its folder; root's temporary folder is closed to others.
        QFile::setPermissions(m_dir->path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                 | QFileDevice::ExeOwner | QFileDevice::ExeOther);
        // If this fails, run has already stored the reason, and the object stays not running.
        if (!run(QStringLiteral("chown"), {QStringLiteral("postgres:postgres"), m_dir->path()}))
            return;
    }
    const QString data = m_dir->path() + QStringLiteral("/data");
    // -U makes "qarna" the cluster's superuser. --no-sync skips flushing to disk, and the C locale
    // keeps sorting independent of the machine.
    QStringList init{QStringLiteral("-D"), data, QStringLiteral("-U"), User(), QStringLiteral("-E"),
                     QStringLiteral("UTF8"), QStringLiteral("--locale=C"), QStringLiteral("--no-sync")};
    if (m_password.isEmpty()) {
        init << QStringLiteral("--auth=trust");
    } else {
        const QString passwordFile = m_dir->path() + QStringLiteral("/password");
        QFile file(passwordFile);
        // initdb takes the first line of this file as the superuser password.
        if (!file.open(QIODevice::WriteOnly) || file.write(m_password.toUtf8() + '\n') < 0) {
            m_problem = QStringLiteral("cannot write ") + passwordFile;
            return;
        }
        file.close();
        if (m_asPostgres)
            run(QStringLiteral("chown"), {QStringLiteral("postgres:postgres"), passwordFile});
        init << QStringLiteral("--auth-local=trust") << QStringLiteral("--auth-host=scram-sha-256")
             << QStringLiteral("--pwfile=") + passwordFile;
    }
    if (!run(m_bin + QStringLiteral("/initdb"), init))
        return;
    // A port taken between the probe and the start is tried again with another.
    for (int attempt = 0; attempt < 3 && !m_running; ++attempt) {
        m_port = freePort();
        // -k puts the Unix socket in the temporary folder rather than the system socket folder.
        const QString options = QStringLiteral("-p %1 -c listen_addresses=127.0.0.1 -k %2 -c fsync=off")
                                    .arg(m_port)
                                    .arg(m_dir->path());
        // -w with -t 60 makes pg_ctl wait up to 60 s for the server to accept connections. Success
        // is read from its exit code.
        m_running = run(m_bin + QStringLiteral("/pg_ctl"),
                         {QStringLiteral("-D"), data, QStringLiteral("-o"), options, QStringLiteral("-l"),
                          m_dir->path() + QStringLiteral("/server.log"), QStringLiteral("-w"),
                          QStringLiteral("-t"), QStringLiteral("60"), QStringLiteral("start")});
    }
    // The server log is appended to pg_ctl's own output, which run left in m_problem.
    if (!m_running) {
        QFile log(m_dir->path() + QStringLiteral("/server.log"));
        if (log.open(QIODevice::ReadOnly))
            m_problem += QStringLiteral("\n") + QString::fromLocal8Bit(log.readAll());
    }
}

TTestPostgres::~TTestPostgres()
{
    // Immediate mode stops the server without waiting for open client connections.
    if (m_running)
        run(m_bin + QStringLiteral("/pg_ctl"),
            {QStringLiteral("-D"), m_dir->path() + QStringLiteral("/data"), QStringLiteral("-m"),
             QStringLiteral("immediate"), QStringLiteral("-w"), QStringLiteral("stop")});
}

QString TTestPostgres::CreateDatabase()
{
    if (!m_running)
        return {};
    // The counter keeps names distinct within one server: the first call gives qarna_test_1, the
    // second qarna_test_2.
    const QString name = QStringLiteral("qarna_test_%1").arg(++m_databases);
    if (!run(m_bin + QStringLiteral("/createdb"),
             {QStringLiteral("-h"), Host(), QStringLiteral("-p"), QString::number(m_port),
              QStringLiteral("-U"), User(), name}))
        return {};
    return name;
}

TLibraryLocation TTestPostgres::Location(const QString &database) const
{
    TLibraryLocation location;
    location.Driver = QStringLiteral("QPSQL");
    location.Host = Host();
    location.Port = Port();
    location.User = User();
    location.Name = database;
    return location;
}

bool TTestPostgres::run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    // Merged channels let a single readAll collect both stdout and stderr for the failure text.
    process.setProcessChannelMode(QProcess::MergedChannels);
    if (!m_password.isEmpty()) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // createdb connects over TCP, which needs the password when one is set.
        environment.insert(QStringLiteral("PGPASSWORD"), m_password);
        process.setProcessEnvironment(environment);
    }
    // The server's programs run as its user; chown itself needs root.
    if (m_asPostgres && program != QLatin1String("chown"))
        process.start(QStringLiteral("runuser"),
                      QStringList{QStringLiteral("-u"), QStringLiteral("postgres"), QStringLiteral("--"), program}
                          + arguments);
    else
        process.start(program, arguments);
    // Waits up to two minutes; a timeout counts as a failure.
    const bool finished = process.waitForFinished(120000);
    if (finished && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0)
        return true;
    // Each failure overwrites m_problem, so it describes the most recent failing command.
    m_problem = QStringLiteral("%1 %2 failed:\n%3")
                    .arg(program, arguments.join(u' '), QString::fromLocal8Bit(process.readAll()));
    return false;
}

} // namespace qarna::test
