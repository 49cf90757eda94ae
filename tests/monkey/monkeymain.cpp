// qarna_monkey [--seed N] [--steps N] [--seconds N] [--log FILE] [--verbose] [--check-every N]
//
// Starts the real main window with every workbench installed on a new demo workspace and walks
// through it at random from the seed (see monkey.h). Prints the seed and, on a fault, the actions
// that led to it and the command that replays them. Exit code 0: every invariant held.
#include "monkey.h"

#include "core/app/app.h"
#include "core/app/exception.h"
#include "core/demo/demoworkspace.h"
#include "core/fabric/fabricdesign.h"
#include "core/fabric/fabricfile.h"
#include "core/weave/wiffile.h"
#include "ui/app/language.h"
#include "ui/app/qarnaapplication.h"
#include "ui/design/frmdesignmain.h"
#include "ui/tryon/tryonplugin.h"
#include "ui/weaveeditor/weaveeditorplugin.h"
#include "ui/yarndesign/yarndesignplugin.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThreadPool>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>
#include <unistd.h>

using namespace qarna;

namespace {

const TMonkey *g_monkey = nullptr;
std::atomic<int> g_lastStep{-1};
std::atomic<bool> g_done{false};

void printWalk(const char *why)
{
    if (!g_monkey)
        return;
    const QStringList &actions = g_monkey->Actions();
    std::fprintf(stderr, "monkey: %s after these actions (the last 80 of %d):\n", why, int(actions.size()));
    for (qsizetype i = std::max<qsizetype>(0, actions.size() - 80); i < actions.size(); ++i)
        std::fprintf(stderr, "  %s\n", qPrintable(actions[i]));
}

extern "C" void printWalkAtDeath()
{
    printWalk("a sanitizer stopped the program");
}

// A freeze is a fault too: the walk must take its next step within the time a user would wait.
void watch(int patienceSeconds)
{
    int seen = -1;
    auto since = std::chrono::steady_clock::now();
    while (!g_done) {
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        const int now = g_lastStep;
        if (now != seen) {
            seen = now;
            since = std::chrono::steady_clock::now();
        } else if (std::chrono::steady_clock::now() - since > std::chrono::seconds(patienceSeconds)) {
            std::fprintf(stderr, "monkey: no step for %d s: the program froze\n", patienceSeconds);
            printWalk("froze");
            _exit(3);
        }
    }
}

// What the file dialogs of a walk offer: good files, broken ones and empty ones.
void fillSandbox(const QString &folder)
{
    QDir().mkpath(folder);
    const QDir dir(folder);
    auto write = [&dir](const QString &name, const QByteArray &bytes) {
        QFile file(dir.filePath(name));
        if (file.open(QIODevice::WriteOnly))
            file.write(bytes);
    };
    TFabricDesign design;
    if (App && App->IsConnected() && design.LoadFromLibrary(App->Q, 1)) {
        write(QStringLiteral("good.fab"), WriteFabricDocument(design.ToDocument(App->Q)));
        write(QStringLiteral("good.wea"), WriteWif(design.Weaves));
    }
    write(QStringLiteral("broken.wea"), "garbage");
    write(QStringLiteral("broken.fab"), "{\"format\": \"qarna-fabric\", \"version\": ");
    write(QStringLiteral("empty.fab"), QByteArray());
    write(QStringLiteral("colours.csv"), "code,name,r,g,b\n19-4052,Classic Blue,15,76,129\nbad,,300,-1,x\n");
    write(QStringLiteral("broken.xls"), QByteArray(600, '\xd0'));
    write(QStringLiteral("broken.png"), "\x89PNG\r\n\x1a\n broken");
    QImage photo(40, 30, QImage::Format_RGB32);
    photo.fill(QColor(200, 40, 40));
    photo.save(dir.filePath(QStringLiteral("photo.png")));
}

int number(const QStringList &arguments, const QString &option, int fallback)
{
    const qsizetype at = arguments.indexOf(option);
    return at >= 0 && at + 1 < arguments.size() ? arguments[at + 1].toInt() : fallback;
}

// The offscreen platform's notes on what it cannot do (raise a window, grab the mouse) say
// nothing about the program.
void quietPlatformNotes(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (message.startsWith(QLatin1String("This plugin does not support")))
        return;
    std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
}

} // namespace

extern "C" void __sanitizer_set_death_callback(void (*callback)()) __attribute__((weak));

int main(int argc, char *argv[])
{
    // Hashes in one order on every run, so that a seed replays its walk.
    qputenv("QT_HASH_SEED", "0");
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TQarnaApplication application(argc, argv);
    qInstallMessageHandler(quietPlatformNotes);
    const QStringList arguments = QApplication::arguments();
    TMonkeyOptions options;
    options.Seed = quint32(number(arguments, QStringLiteral("--seed"), 1));
    options.Steps = number(arguments, QStringLiteral("--steps"), options.Steps);
    options.Seconds = number(arguments, QStringLiteral("--seconds"), 0);
    options.RoundTripEvery = number(arguments, QStringLiteral("--check-every"), options.RoundTripEvery);
    options.Verbose = arguments.contains(QStringLiteral("--verbose"));
    if (const qsizetype at = arguments.indexOf(QStringLiteral("--log")); at >= 0 && at + 1 < arguments.size())
        options.ActionLog = arguments[at + 1];

    QTemporaryDir workspace;
    if (!workspace.isValid()) {
        std::fprintf(stderr, "monkey: no temporary folder\n");
        return 2;
    }
    try {
        initWorkspace(workspace.path());
    } catch (const std::exception &e) {
        std::fprintf(stderr, "monkey: no demo workspace: %s\n", qPrintable(exceptionMessage(e)));
        return 2;
    }
    TApp app(workspace.path());
    app.DataModuleCreate();
    // Half the walks see the English interface.
    SetInterfaceLanguage(options.Seed % 2 ? QStringLiteral("English") : QStringLiteral("Chinese"));
    options.Sandbox = QDir(workspace.path()).filePath(QStringLiteral("walk"));
    fillSandbox(options.Sandbox);

    std::printf("monkey: seed %u, up to %d steps%s\n", options.Seed, options.Steps,
                options.Seconds > 0 ? qPrintable(QStringLiteral(" in %1 s").arg(options.Seconds)) : "");
    std::fflush(stdout);
    int result = 0;
    {
        TFrmDeSignMain mainWindow;
        installWeaveEditor(mainWindow);
        installYarnDesign(mainWindow);
        installTryOn(mainWindow);
        mainWindow.resize(1280, 800);
        mainWindow.show();

        TMonkey monkey(application, mainWindow, options);
        g_monkey = &monkey;
        if (__sanitizer_set_death_callback)
            __sanitizer_set_death_callback(printWalkAtDeath);
        QObject::connect(&application, &QApplication::aboutToQuit, [] { g_done = true; });
        std::thread watchdog(watch, qEnvironmentVariableIntValue("QARNA_MONKEY_PATIENCE") > 0
                                        ? qEnvironmentVariableIntValue("QARNA_MONKEY_PATIENCE")
                                        : 120);
        monkey.SetHeartbeat([](int step) { g_lastStep = step; });
        result = monkey.Run();
        g_done = true;
        watchdog.join();
        if (!monkey.Failure().isEmpty()) {
            std::fprintf(stderr, "monkey: FAULT at %s\n", qPrintable(monkey.Failure()));
            printWalk("the fault came");
            std::fprintf(stderr, "monkey: replay with: qarna_monkey --seed %u --steps %d --verbose\n",
                         options.Seed, monkey.StepsDone());
            result = 1;
        } else {
            std::printf("monkey: seed %u, %d steps, every invariant held\n", options.Seed, monkey.StepsDone());
        }
        g_monkey = nullptr;
    }
    QThreadPool::globalInstance()->waitForDone();
    return result;
}
