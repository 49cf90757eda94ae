#include "core/app/app.h"
#include "core/app/crashreport.h"
#include "core/app/exception.h"
#include "core/app/interfacetexts.h"
#include "core/app/workspace.h"
#include "core/demo/demoworkspace.h"
#include "ui/app/frmdblogin.h"
#include "ui/app/frmloading.h"
#include "ui/app/language.h"
#include "ui/app/qarnaapplication.h"
#include "ui/app/screengrab.h"
#include "ui/app/singleinstance.h"
#include "ui/app/startupoptions.h"
#include "ui/design/frmdesignmain.h"
#include "ui/tryon/tryonplugin.h"
#include "ui/weaveeditor/weaveeditorplugin.h"
#include "ui/widgets/prompts.h"
#include "ui/yarndesign/yarndesignplugin.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QTextStream>
#include <QThreadPool>
#include <QTimer>
#include <QTranslator>

#include <cstdio>
#include <memory>

using namespace qarna;

int main(int argc, char *argv[])
{
    TQarnaApplication application(argc, argv);
    QApplication::setApplicationVersion(QStringLiteral(QARNA_VERSION));
    auto splash = std::make_unique<TFrmLoading>();
    splash->showNow();
    QApplication::setApplicationName(QStringLiteral("QarnaOrvelle--织物设计系统"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/images/qarna.png")));

    const QStringList arguments = QApplication::arguments();

    QString workspace =
        resolveWorkspace(QApplication::arguments().mid(1), QApplication::applicationDirPath());
    // An installed program started without a workspace works in the user's own, made with the
    // demo library the first time.
    if (workspace == QApplication::applicationDirPath() && IsInstalledProgram(workspace)) {
        workspace = UserWorkspace();
        if (!QFileInfo::exists(QDir(workspace).filePath(QStringLiteral("Config/Config.inf")))) {
            try {
                QDir().mkpath(workspace);
                initWorkspace(workspace, [](const QString &step) {
                    QTextStream(stderr) << step << '\n';
                });
            } catch (const std::exception &e) {
                const QString message = QStringLiteral("无法建立工作区 %1: %2").arg(workspace, exceptionMessage(e));
                QTextStream(stderr) << message << '\n';
                if (!arguments.contains(QStringLiteral("--screenshot")))
                    QMessageBox::critical(nullptr, QApplication::applicationName(), message);
                return 2;
            }
        }
    }
    // A mistyped workspace is refused before anything (the error log, say) is written there.
    if (!QFileInfo(workspace).isDir()) {
        const QString message = QStringLiteral("工作区不存在: %1").arg(workspace);
        QTextStream(stderr) << message << '\n';
        if (!arguments.contains(QStringLiteral("--screenshot")))
            QMessageBox::critical(nullptr, QApplication::applicationName(), message);
        return 2;
    }
    // A second start with files hands them to the program already running on this workspace.
    const bool scripted = arguments.contains(QStringLiteral("--screenshot"))
        || arguments.contains(QStringLiteral("--grab"));
    const QString instanceName = TSingleInstance::ServerName(workspace);
    if (const QStringList files = PositionalFiles(arguments); !files.isEmpty() && !scripted) {
        QStringList absolute;
        for (const QString &file : files)
            absolute << QFileInfo(file).absoluteFilePath();
        if (TSingleInstance::HandOver(instanceName, absolute))
            return 0;
    }
    TApp app(workspace);
    // A crash leaves a report in the log folder; the last session's, when it ended abnormally,
    // is named once the window is up.
    const QString lastCrash = scripted
        ? QString()
        : TCrashReport::Install(QDir(workspace).filePath(QStringLiteral("log")),
                                QApplication::applicationVersion());
    try {
        app.DataModuleCreate();
    } catch (const std::exception &e) {
        // Only the error log itself can fail here; the program still runs unconnected.
        app.DbError = exceptionMessage(e);
    }

    SetInterfaceLanguage(StartLanguage(arguments, app));
    // Chinese texts for Qt's own buttons and dialogs (确定, 取消, ...); English ones are built in.
    QTranslator qtTranslator;
    if (!IsEnglishInterface()
        && qtTranslator.load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qtbase"),
                             QStringLiteral("_"),
                             QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtTranslator);
    // A library server that wants a password the program lacks asks for it before any window
    // reads the library.
    if (!scripted && !app.IsConnected() && app.IsServerLibrary()) {
        splash->hide();
        LogInToServerLibrary(app);
    }

    // A scripted run (a picture taken and the program quits) never waits for a message box:
    // each message goes to the error output and the box is answered with its safe default.
    if (arguments.contains(QStringLiteral("--screenshot"))
        || arguments.contains(QStringLiteral("--grab")))
        TPrompts::setAnswerer([](const TPrompts::Prompt &prompt) {
            std::fprintf(stderr, "%s: %s\n", qPrintable(prompt.caption), qPrintable(prompt.text));
            return false;
        });

    TFrmDeSignMain mainWindow;
    installWeaveEditor(mainWindow);
    installYarnDesign(mainWindow);
    installTryOn(mainWindow);
    TSingleInstance instance;
    if (!scripted)
        instance.Listen(instanceName, [&mainWindow](const QStringList &files) {
            for (const QString &file : files) {
                mainWindow.NewInstance();
                mainWindow.OpenFabricFile(file);
            }
            mainWindow.raise();
            mainWindow.activateWindow();
        });
    mainWindow.show();
    splash.reset();
    // The commands a user gives are what a crash report tells first.
    TQarnaApplication::NoteCommandsOf(mainWindow);
    if (!scripted)
        QTimer::singleShot(0, &mainWindow, [&mainWindow, lastCrash] {
            if (!lastCrash.isEmpty())
                TPrompts::warning(&mainWindow, LanguageTexts().MessageCaption,
                                  Tx(QStringLiteral("上次运行没有正常结束。报告：%1\n请把它和 log 文件夹中的错误日志一起发给供应商。"))
                                      .arg(QDir::toNativeSeparators(lastCrash)));
            mainWindow.OfferRecovery();
        });

    if (!app.IsConnected() && !arguments.contains(QStringLiteral("--screenshot"))) {
        QTimer::singleShot(0, &mainWindow, [&] {
            QMessageBox::warning(&mainWindow, QApplication::applicationName(),
                                 Tx(QStringLiteral("无法打开数据库,库中的组织、布样和纱线暂不可用。\n%1\n"
                                                   "详情见工作区 log 文件夹中的错误日志。"))
                                     .arg(app.DbError));
        });
    }
    if (!app.ReadOnlyReason.isEmpty() && !arguments.contains(QStringLiteral("--screenshot"))) {
        QTimer::singleShot(0, &mainWindow, [&] {
            QMessageBox::warning(&mainWindow, QApplication::applicationName(), app.ReadOnlyReason);
        });
    }
    if (!applyStartupOptions(mainWindow, arguments)) {
        TCrashReport::EndSession();
        return 2;
    }
    scheduleScreenGrab(arguments);
    const int result = application.exec();
    // The pool's threads (picture work, autosaves) end with the program rather than after it.
    QThreadPool::globalInstance()->waitForDone();
    TCrashReport::EndSession();
    return result;
}
