#include "core/app/librarylocation.h"

#include "core/app/exception.h"
#include "core/app/interfacetexts.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QUrl>
#include <QUrlQuery>

#include <libpq-fe.h>

#include <utility>
#include <vector>

namespace qarna {

namespace {

// libpq reads its options as one "key=value key=value" text: a value with a blank or a quote
// could add options of its own (another host, say), so only plain values pass.
bool isPlainOption(const QString &key, const QString &value)
{
    static const QRegularExpression keyPattern(QStringLiteral("^[a-z_]+$"));
    static const QRegularExpression valuePattern(QStringLiteral("^[A-Za-z0-9_.:/-]+$"));
    return keyPattern.match(key).hasMatch() && valuePattern.match(value).hasMatch();
}

bool isServerAddress(const QString &text)
{
    return text.startsWith(QLatin1String("postgresql://"), Qt::CaseInsensitive)
           || text.startsWith(QLatin1String("postgres://"), Qt::CaseInsensitive);
}

// password=value as an item of an address's query or of libpq's key/value text; the value
// runs to the next separator, or is quoted as libpq allows.
const QRegularExpression &passwordItem()
{
    static const QRegularExpression pattern(
        QStringLiteral(R"((^|[\s;&?])(password\s*=\s*)('(?:[^'\\]|\\.)*'?|[^\s;&#]*))"),
        QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

// The span of the password in "scheme://user:password@…", read as text so that an address
// QUrl cannot read (a '#' or '/' in the password, say) is caught as well: everything from the
// first ':' of the user part to the last '@'. {-1, 0} when there is none.
std::pair<qsizetype, qsizetype> userPasswordSpan(const QString &text)
{
    if (!isServerAddress(text))
        return {-1, 0};
    const qsizetype start = text.indexOf(QLatin1String("://")) + 3;
    const qsizetype at = text.lastIndexOf(u'@');
    const qsizetype colon = text.indexOf(u':', start);
    if (at < start || colon < 0 || colon > at)
        return {-1, 0};
    return {colon + 1, at - colon - 1};
}

QString withPasswordItemsMasked(QString text)
{
    return text.replace(passwordItem(), QStringLiteral("\\1\\2***"));
}

// A valid address whose user part holds no password: the ':' found by userPasswordSpan is the
// port's, or sits after the '@' of a query value.
bool userPartIsPlain(const QString &text)
{
    const QUrl url(text, QUrl::StrictMode);
    return url.isValid() && url.password().isEmpty();
}

} // namespace

bool holdsPassword(const QString &text)
{
    const auto [start, length] = userPasswordSpan(text);
    if (start >= 0 && !userPartIsPlain(text))
        return true;
    const QString decoded = QUrl::fromPercentEncoding(text.toUtf8());
    return passwordItem().match(text).hasMatch() || passwordItem().match(decoded).hasMatch();
}

QString addressForDisplay(const QString &text)
{
    QString shown = text;
    const auto [start, length] = userPasswordSpan(shown);
    if (start >= 0 && !userPartIsPlain(shown))
        shown.replace(start, length, QStringLiteral("***"));
    shown = withPasswordItemsMasked(shown);
    // A key spelled with percent escapes is found in the decoded text only.
    const QString decoded = QUrl::fromPercentEncoding(shown.toUtf8());
    if (passwordItem().match(decoded).hasMatch())
        shown = withPasswordItemsMasked(decoded);
    return shown;
}

QString passwordRefusal(const QString &text)
{
    return Tx(QStringLiteral("数据库地址中不能写密码: %1。服务器密码请放在环境变量 PGPASSWORD 或密码文件 ~/.pgpass 中(图形界面在启动时询问)"))
        .arg(addressForDisplay(text));
}

QString TLibraryLocation::Describe() const
{
    if (!IsServer())
        return addressForDisplay(File);
    QUrl url;
    url.setScheme(QStringLiteral("postgresql"));
    url.setUserName(User);
    url.setHost(Host);
    url.setPort(Port);
    url.setPath(u'/' + Name);
    return addressForDisplay(url.toString());
}

bool isKnownLibraryDriver(const QString &driver)
{
    return driver == QLatin1String("QSQLITE") || driver == QLatin1String("QPSQL");
}

bool parseLibraryLocation(const QString &text, TLibraryLocation &location, QString &error)
{
    location = TLibraryLocation();
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) {
        error = Tx(QStringLiteral("没有指定数据库"));
        return false;
    }
    // Before anything else: no message below may show the password.
    if (holdsPassword(trimmed)) {
        error = passwordRefusal(trimmed);
        return false;
    }
    if (!isServerAddress(trimmed)) {
        location.File = trimmed;
        return true;
    }
    const QUrl url(trimmed, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty()) {
        error = Tx(QStringLiteral("数据库地址无效: %1")).arg(addressForDisplay(trimmed));
        return false;
    }
    location.Driver = QStringLiteral("QPSQL");
    location.Host = url.host();
    location.Port = url.port(5432);
    location.User = url.userName();
    location.Name = url.path().mid(1);
    if (location.Name.isEmpty() || location.Name.contains(u'/')) {
        error = Tx(QStringLiteral("数据库地址中缺少数据库名: %1")).arg(addressForDisplay(trimmed));
        return false;
    }
    QStringList options;
    for (const auto &[key, value] : QUrlQuery(url).queryItems(QUrl::FullyDecoded)) {
        if (!isPlainOption(key, value)) {
            error = Tx(QStringLiteral("数据库地址中的选项无效: %1=%2")).arg(key, value);
            return false;
        }
        options << key + u'=' + value;
    }
    location.Options = options.join(u';');
    return true;
}

QSqlDatabase openServerConnection(const TLibraryLocation &location, const QString &connectionName)
{
    // The password comes from libpq's own places or the login, never from the options.
    for (const QString &option : location.Options.split(u';', Qt::SkipEmptyParts))
        if (holdsPassword(option) || !isPlainOption(option.section(u'=', 0, 0), option.section(u'=', 1)))
            throw Exception(QStringLiteral("EDatabaseError"),
                            Tx(QStringLiteral("数据库连接选项无效: %1")).arg(addressForDisplay(option)));
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connectionName);
    if (!db.isValid())
        throw Exception(QStringLiteral("EDatabaseError"),
                        Tx(QStringLiteral("缺少PostgreSQL数据库驱动(libqt6sql6-psql)")));
    db.setHostName(location.Host);
    db.setPort(location.Port);
    db.setDatabaseName(location.Name);
    db.setUserName(location.User);
    db.setPassword(location.Password);
    db.setConnectOptions(location.Options);
    if (!db.open()) {
        const QString reason = db.lastError().text();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(connectionName);
        throw Exception(QStringLiteral("EDatabaseError"),
                        Tx(QStringLiteral("无法连接数据库服务器 %1: %2")).arg(location.Describe(), reason));
    }
    return db;
}

bool serverAsksForPassword(const TLibraryLocation &location)
{
    if (!location.IsServer())
        return false;
    QList<QByteArray> keys{"host", "port", "dbname", "user"};
    QList<QByteArray> values{location.Host.toUtf8(), QByteArray::number(location.Port),
                             location.Name.toUtf8(), location.User.toUtf8()};
    if (!location.Password.isEmpty()) {
        keys << "password";
        values << location.Password.toUtf8();
    }
    for (const QString &option : location.Options.split(u';', Qt::SkipEmptyParts)) {
        keys << option.section(u'=', 0, 0).toUtf8();
        values << option.section(u'=', 1).toUtf8();
    }
    std::vector<const char *> keyPointers, valuePointers;
    for (qsizetype i = 0; i < keys.size(); ++i) {
        // libpq takes an empty value as "not given", as Qt's driver leaves them out.
        if (values[i].isEmpty())
            continue;
        keyPointers.push_back(keys[i].constData());
        valuePointers.push_back(values[i].constData());
    }
    keyPointers.push_back(nullptr);
    valuePointers.push_back(nullptr);
    PGconn *connection = PQconnectdbParams(keyPointers.data(), valuePointers.data(), 0);
    const bool asks = PQstatus(connection) != CONNECTION_OK && PQconnectionNeedsPassword(connection);
    PQfinish(connection);
    return asks;
}

} // namespace qarna
