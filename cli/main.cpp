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
        + yarnCommands() + colourCommands() + dbCommands();
}

void printUsage(QTextStream &out, const QList<TCliCommand> &commands)
{
    out << "用法: qarna-cli [--workspace DIR] <命令> [参数...]\n"
           "      qarna-cli <命令> --help    显示一个命令的用法\n\n命令:\n";
    // A usage too long for its column puts the summary on a line of its own.
    const auto line = [&out](const QString &usage, const QString &summary) {
        if (usage.size() < 36)
            out << "  " << usage.leftJustified(36) << summary << '\n';
        else
            out << "  " << usage << '\n' << QString(38, u' ') << summary << '\n';
    };
    for (const TCliCommand &command : commands)
        line(command.usage, command.summary);
    line(QStringLiteral("help"), QStringLiteral("显示本帮助"));
}

bool asksForHelp(const QStringList &args)
{
    return args.contains(QLatin1String("--help")) || args.contains(QLatin1String("-h"));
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
    if (args[0] == QLatin1String("read-sheet-cells"))
        return readSheetCells(ctx, args.mid(1));
    // A mistyped workspace is refused before anything (the error log, say) is written there;
    // init-workspace makes its own folder; db names its libraries itself.
    if (args[0] != QLatin1String("init-workspace") && args[0] != QLatin1String("db")
        && !asksForHelp(args.mid(1))
        && !QFileInfo(ctx.workspace).isDir()) {
        err << "错误: 工作区不存在: " << ctx.workspace << '\n';
        return kExitFailure;
    }
    for (const TCliCommand &command : commands) {
        if (command.name != args[0])
            continue;
        // "--help" after a command shows its use and does nothing else: never a folder or a
        // file named "--help".
        if (asksForHelp(args.mid(1))) {
            out << "用法: qarna-cli [--workspace DIR] " << command.usage << '\n' << command.summary << '\n';
            return kExitOk;
        }
        const int result = command.run(ctx, args.mid(1));
        // Threads of Qt's pool (picture work) end with the command, not after it.
        QThreadPool::globalInstance()->waitForDone();
        return result;
    }
    err << "未知命令: " << args[0] << "\n\n";
    printUsage(err, commands);
    return kExitUsage;
}
