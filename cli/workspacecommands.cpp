/*
 * Runs the init-workspace command, which builds a new workspace in one folder through
 * initWorkspace. Each progress line it reports is printed and flushed at once, and an Exception
 * turns into a printed error and the failure exit.
 */
#include "cli/clicommand.h"

#include "core/app/exception.h"
#include "core/demo/demoworkspace.h"

namespace qarna::cli {

namespace {

int initWorkspaceCommand(TCliContext &ctx, const QStringList &args)
{
    // A folder name that looks like an option is a mistyped option.
    if (args.size() != 1 || args[0].startsWith(u'-')) {
        ctx.err << "用法: qarna-cli init-workspace DIR\n";
        return kExitUsage;
    }
    try {
        // Flushing after each line shows progress as it happens instead of all at the end.
        initWorkspace(args[0], [&](const QString &line) { ctx.out << line << '\n'; ctx.out.flush(); });
        ctx.out << "工作区已创建: " << args[0] << '\n';
        return kExitOk;
    } catch (const Exception &e) {
        ctx.err << "错误: " << e.message() << '\n';
        return kExitFailure;
    }
}

} // namespace

QList<TCliCommand> workspaceCommands()
{
    return {{QStringLiteral("init-workspace"), QStringLiteral("init-workspace DIR"),
             QStringLiteral("创建新的工作区: 文件夹、默认设置、带示例数据的新数据库"),
             initWorkspaceCommand}};
}

} // namespace qarna::cli
