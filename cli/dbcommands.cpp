/*
 * Implements the db copy command. It parses two library locations, refuses a pair that describes
 * alike, opens a source and a target connection under fixed names and hands both to copyLibrary.
 * copyLibrary reports progress line by line and returns a per-table summary, which is printed at
 * the end. TCopyConnections is created before either connection opens, so its destructor closes
 * and removes both names on every exit path.
 */
#include "cli/clicommand.h"

#include "core/app/exception.h"
#include "core/app/librarycopy.h"

#include <QCommandLineParser>
#include <QSqlDatabase>

namespace qarna::cli {

namespace {

constexpr auto kCopyUsage = "用法: qarna-cli db copy --from SRC --to DST\n"
                            "  SRC, DST: SQLite 库文件(如 工作区/db/db1.mdb)\n"
                            "            或 postgresql://用户@主机:端口/数据库名\n"
                            "  服务器密码取自环境变量 PGPASSWORD 或密码文件 ~/.pgpass\n";

// Both connections are removed when the copy ends, whichever way it ends.
class TCopyConnections
{
public:
    // database(name, false) fetches the connection without opening it, so cleanup never opens a
    // link just to close it. The contains check skips a name that was never added because opening
    // failed first.
    ~TCopyConnections()
    {
        for (const QString &name : {QStringLiteral("copy-source"), QStringLiteral("copy-target")}) {
            if (QSqlDatabase::contains(name)) {
                QSqlDatabase::database(name, false).close();
                QSqlDatabase::removeDatabase(name);
            }
        }
    }
};

int copyCommand(TCliContext &ctx, const QString &from, const QString &to)
{
    TLibraryLocation source, target;
    QString problem;
    // The || stops at the first failure, so problem holds the message for whichever location
    // failed first, and the target is not parsed when the source is bad.
    if (!parseLibraryLocation(from, source, problem) || !parseLibraryLocation(to, target, problem)) {
        ctx.err << "错误: " << problem << '\n';
        return kExitUsage;
    }
    if (source.Describe() == target.Describe()) {
        ctx.err << "错误: 源和目标是同一个数据库\n";
        return kExitUsage;
    }
    // This is declared before in and out, so those handles, local to the try block, are destroyed
    // before this destructor removes their connections.
    TCopyConnections connections;
    try {
        QSqlDatabase in = openLibraryForCopy(source, QStringLiteral("copy-source"), false);
        QSqlDatabase out = openLibraryForCopy(target, QStringLiteral("copy-target"), true);
        const QList<TTableSummary> tables = copyLibrary(in, out, [&](const QString &line) {
            ctx.out << line << '\n';
            ctx.out.flush();
        });
        for (const TTableSummary &table : tables)
            ctx.out << table.Table.leftJustified(12) << ' ' << QString::number(table.Rows).rightJustified(7)
                    << " 行  " << table.Checksum.left(16) << '\n';
        ctx.out << "已复制 " << source.Describe() << " -> " << target.Describe() << '\n';
        return kExitOk;
    } catch (const std::exception &e) {
        ctx.err << "错误: " << exceptionMessage(e) << '\n';
        return kExitFailure;
    }
}

int dbCommand(TCliContext &ctx, const QStringList &args)
{
    QCommandLineParser p;
    p.addOptions({{QStringLiteral("from"), QStringLiteral("源库"), QStringLiteral("SRC")},
                  {QStringLiteral("to"), QStringLiteral("目标库"), QStringLiteral("DST")}});
    // QCommandLineParser skips the first element as the program name, so "db" fills that slot and
    // every element of args is parsed.
    if (!p.parse(QStringList{QStringLiteral("db")} + args)) {
        ctx.err << "错误: " << p.errorText() << '\n' << kCopyUsage;
        return kExitUsage;
    }
    if (p.positionalArguments() != QStringList{QStringLiteral("copy")} || !p.isSet(QStringLiteral("from"))
        || !p.isSet(QStringLiteral("to"))) {
        ctx.err << kCopyUsage;
        return kExitUsage;
    }
    return copyCommand(ctx, p.value(QStringLiteral("from")), p.value(QStringLiteral("to")));
}

} // namespace

QList<TCliCommand> dbCommands()
{
    return {{QStringLiteral("db"), QStringLiteral("db copy --from SRC --to DST"),
             QStringLiteral("把整个库复制到空的库(SQLite 文件或 PostgreSQL 数据库),核对每个表的行数和校验和"),
             dbCommand}};
}

} // namespace qarna::cli
