#include "cli/clicommand.h"
#include "cli/weavecommands.h"

#include "core/app/workspace.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QThreadPool>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

using namespace qarna;
using namespace qarna::cli;

namespace {

QList<TCliCommand> allCommands()
{
    return workspaceCommands() + weaveCommands() + fabricCommands() + tryonCommands()
        + yarnCommands() + colourCommands();
}

void printUsage(QTextStream &out, const QList<TCliCommand> &commands)
{
    out << "用法: qarna-cli [--workspace DIR] <命令> [参数...]\n\n命令:\n";
    for (const TCliCommand &command : commands)
        out << "  " << command.usage.leftJustified(36) << command.summary << '\n';
    out << "  " << QStringLiteral("help").leftJustified(36) << "显示本帮助\n";
}

} // namespace

int main(int argc, char *argv[])
{
    // Pictures with text (the colour card) need the GUI font system; no window is ever shown.
    // The GUI application would take options such as -style or -name for itself, so it sees
    // only the program name and the arguments are read here.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Without a desktop session there is no runtime folder; a private one spares every run the
    // platform's warning about it.
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        const QByteArray runtime =
            QDir::tempPath().toLocal8Bit() + "/runtime-" + QByteArray::number(getuid());
        ::mkdir(runtime.constData(), 0700);
        qputenv("XDG_RUNTIME_DIR", runtime);
    }
    int guiArgc = 1;
    QGuiApplication application(guiArgc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("qarna-cli"));
    QTextStream out(stdout);
    QTextStream err(stderr);

    QStringList args = arguments.mid(1);
    TCliContext ctx{resolveWorkspace(args, QCoreApplication::applicationDirPath()), out, err};
    args = withoutWorkspaceOption(args);

    const QList<TCliCommand> commands = allCommands();
    if (args.isEmpty() || args[0] == QLatin1String("help") || args[0] == QLatin1String("--help")
        || args[0] == QLatin1String("-h")) {
        printUsage(args.isEmpty() ? err : out, commands);
        return args.isEmpty() ? kExitUsage : kExitOk;
    }
    // A mistyped workspace is refused before anything (the error log, say) is written there;
    // init-workspace makes its own folder.
    if (args[0] != QLatin1String("init-workspace") && !QFileInfo(ctx.workspace).isDir()) {
        err << "错误: 工作区不存在: " << ctx.workspace << '\n';
        return kExitFailure;
    }
    for (const TCliCommand &command : commands) {
        if (command.name != args[0])
            continue;
        const int result = command.run(ctx, args.mid(1));
        // Threads of Qt's pool (picture work) end with the command, not after it.
        QThreadPool::globalInstance()->waitForDone();
        return result;
    }
    err << "未知命令: " << args[0] << "\n\n";
    printUsage(err, commands);
    return kExitUsage;
}
