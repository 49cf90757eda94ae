#include "core/app/inifile.h"
#include "core/demo/demoworkspace.h"
#include "support/testsupport.h"
#include "ui/app/frmloading.h"
#include "ui/app/singleinstance.h"
#include "ui/design/frmdesignmain.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QScreen>
#include <QSignalSpy>
#include <QTimer>

#include <algorithm>

using namespace qarna;

TEST(TFrmLoading, IsABorderlessCentredSplashWithItsPicture)
{
    TFrmLoading splash;
    splash.showNow();
    EXPECT_EQ(splash.size(), QSize(500, 313));
    EXPECT_TRUE(splash.windowFlags() & Qt::FramelessWindowHint);
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_LE((splash.geometry().center() - screen.center()).manhattanLength(), 2);

    // The picture is really drawn: the splash is not one flat colour.
    const QImage shot = splash.grab().toImage();
    EXPECT_NE(shot.pixel(10, 10), shot.pixel(490, 300));
}

TEST(TFrmDeSignMain, CarriesTheApplicationTitle)
{
    TFrmDeSignMain window;
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Qarna织物设计系统"));
    EXPECT_NE(window.findChild<QWidget *>(QStringLiteral("MdiArea")), nullptr);
}

namespace {

struct ProgramRun
{
    int exitCode = -1;
    QString err;
};

ProgramRun runProgram(const QStringList &arguments)
{
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    program.setProcessEnvironment(env);
    program.start(QStringLiteral(QARNA_BIN_DIR "/qarna"), arguments);
    if (!program.waitForFinished(30000))
        program.kill();
    return {program.exitCode(), QString::fromUtf8(program.readAllStandardError())};
}

} // namespace

TEST(StartupOptions, ShowOpensANamedWindowOverTheMainWindow)
{
    qarna::test::TempWorkspace ws;
    qarna::initWorkspace(ws.path());
    const QString plain = ws.file(QStringLiteral("plain.png"));
    ASSERT_EQ(runProgram(
                  {QStringLiteral("--workspace"), ws.path(), QStringLiteral("--screenshot"), plain})
                  .exitCode,
              0);
    // A modeless window, a modal dialog of the main window, one of the weave editor and one of
    // the yarn designer.
    for (const char *name : {"TFrmYarnsOrder", "TfrmWeaveStore", "TFrmZZFrame", "TFrmOpenYarn"}) {
        SCOPED_TRACE(name);
        const QString shot = ws.file(QStringLiteral("%1.png").arg(QLatin1String(name)));
        const ProgramRun run
            = runProgram({QStringLiteral("--workspace"), ws.path(), QStringLiteral("--show"),
                          QLatin1String(name), QStringLiteral("--screenshot"), shot});
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        const QImage picture(shot);
        ASSERT_FALSE(picture.isNull());
        EXPECT_NE(picture, QImage(plain)) << "the window is drawn over the main window";
    }

    const ProgramRun unknown = runProgram({QStringLiteral("--workspace"), ws.path(),
                                           QStringLiteral("--show"), QStringLiteral("TFrmNoSuch")});
    EXPECT_EQ(unknown.exitCode, 2);
    EXPECT_TRUE(unknown.err.contains(QStringLiteral("TfrmWeaveStore")))
        << unknown.err.toStdString();
}

TEST(StartupOptions, YarnWorkbenchOpensWithALibraryYarn)
{
    qarna::test::TempWorkspace ws;
    qarna::initWorkspace(ws.path());
    const QString blank = ws.file(QStringLiteral("blank.png"));
    ProgramRun run = runProgram({QStringLiteral("--workspace"), ws.path(),
                                 QStringLiteral("--workbench"), QStringLiteral("yarn"),
                                 QStringLiteral("--screenshot"), blank});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_FALSE(run.err.contains(QStringLiteral("还不可用"))) << run.err.toStdString();
    const QString slub = ws.file(QStringLiteral("slub.png"));
    run = runProgram({QStringLiteral("--workspace"), ws.path(), QStringLiteral("--workbench"),
                      QStringLiteral("yarn"), QStringLiteral("--open-yarn"), QStringLiteral("3"),
                      QStringLiteral("--screenshot"), slub});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_FALSE(run.err.contains(QStringLiteral("无法打开纱线"))) << run.err.toStdString();
    EXPECT_NE(QImage(slub), QImage(blank));

    run = runProgram({QStringLiteral("--workspace"), ws.path(), QStringLiteral("--open-yarn"),
                      QStringLiteral("99"), QStringLiteral("--screenshot"), slub});
    EXPECT_TRUE(run.err.contains(QStringLiteral("无法打开纱线 99"))) << run.err.toStdString();
}

// A scripted run finishes whatever the workspace holds: a wrong print template setting costs
// nothing, and a library that cannot be opened is said on the error output, never in a box
// that nobody can answer.
TEST(StartupOptions, ScriptedRunsNeverWaitForAnAnswer)
{
    qarna::test::TempWorkspace ws;
    qarna::initWorkspace(ws.path());
    qarna::TIniFile(ws.file(QStringLiteral("Config/Config.inf")))
        .WriteInteger(QStringLiteral("SysSeting"), QStringLiteral("DefaultTemplate"), 9);
    const QString shot = ws.file(QStringLiteral("t.png"));
    const QStringList open {QStringLiteral("--workspace"),   ws.path(),
                            QStringLiteral("--open-fabric"), QStringLiteral("2"),
                            QStringLiteral("--screenshot"),  shot};
    ProgramRun run = runProgram(open);
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_FALSE(QImage(shot).isNull());

    QFile::remove(ws.file(QStringLiteral("db/db1.mdb")));
    run = runProgram(open);
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(QStringLiteral("数据库没有打开"))) << run.err.toStdString();
}

// A fabric file given on the command line (as the desktop passes it on a double click) opens:
// the screenshot shows its cloth.
TEST(StartupOptions, OpensAFabricFileGivenOnTheCommandLine)
{
    qarna::test::TempWorkspace ws;
    initWorkspace(ws.path());
    const QString fab = ws.file(QStringLiteral("red.fab"));
    qarna::test::writeBytes(fab, R"({"format": "qarna-fabric", "version": 1,
        "record": {"TexName": "红布", "WarpOrder": "1A", "WeftOrder": "1A", "DensityX": 300,
                   "DensityY": 300, "YarnColors": "255p0p0p0p0p0p0p0p0p0p0p0p0p0p0"},
        "weave": {"WeaveX": 2, "WeaveY": 2, "WeaveString": "1001"}})");
    const QString shot = ws.file(QStringLiteral("shot.png"));
    const ProgramRun run
        = runProgram({QStringLiteral("--workspace"), ws.path(), fab, QStringLiteral("--screenshot"), shot});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QImage picture(shot);
    ASSERT_FALSE(picture.isNull());
    const QRgb cloth = picture.pixel(200, 300);
    EXPECT_GT(qRed(cloth), 200);
    EXPECT_LT(qGreen(cloth), 60);
    EXPECT_LT(qBlue(cloth), 60);
}

// A second start with a file hands the file to the program already running on the workspace
// and ends; with none running, nothing takes it.
TEST(StartupOptions, ASecondStartHandsItsFilesToTheRunningProgram)
{
    qarna::test::TempWorkspace ws;
    const QString name = TSingleInstance::ServerName(ws.path());
    EXPECT_FALSE(TSingleInstance::HandOver(name, {QStringLiteral("/x.fab")}));
    TSingleInstance running;
    QStringList handed;
    ASSERT_TRUE(running.Listen(name, [&handed](const QStringList &files) { handed = files; }));

    QProcess second;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    second.setProcessEnvironment(env);
    second.setWorkingDirectory(ws.path());
    second.start(QStringLiteral(QARNA_BIN_DIR "/qarna"),
                 {QStringLiteral("--workspace"), ws.path(), QStringLiteral("a.fab"), QStringLiteral("b.wea")});
    QSignalSpy finished(&second, &QProcess::finished);
    ASSERT_TRUE(finished.wait(30000)) << "the second start did not end";
    EXPECT_EQ(second.exitCode(), 0) << second.readAllStandardError().toStdString();
    EXPECT_EQ(handed, QStringList({QDir(ws.path()).filePath(QStringLiteral("a.fab")),
                                   QDir(ws.path()).filePath(QStringLiteral("b.wea"))}));
}

// Opening handed files may show a message (a missing file, a broken one): the message's own
// event loop runs after the socket's handler has returned, so every hand-over is taken and the
// program stays up, whatever the socket does meanwhile.
TEST(StartupOptions, HandedFilesAreOpenedAfterTheSocketHandlerReturns)
{
    qarna::test::TempWorkspace ws;
    const QString name = TSingleInstance::ServerName(ws.path());
    TSingleInstance running;
    QStringList handed;
    int depth = 0;
    int deepest = 0;
    ASSERT_TRUE(running.Listen(name, [&](const QStringList &files) {
        handed += files;
        // A message box: a nested event loop while the user reads it.
        ++depth;
        deepest = std::max(deepest, depth);
        QEventLoop message;
        QTimer::singleShot(300, &message, &QEventLoop::quit);
        message.exec();
        // What the box's loop may also do: objects whose deletion was asked for go now.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        --depth;
    }));
    const QStringList files = {QStringLiteral("/nowhere/missing.fab"),
                               ws.file(QStringLiteral("broken.wea")),
                               ws.file(QStringLiteral("good.fab"))};
    qarna::test::writeBytes(files[1], "garbage");
    // Each file from a second start of the program, as a file manager hands it over, while the
    // message of the one before may still be up.
    for (const QString &file : files) {
        QProcess second;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        second.setProcessEnvironment(env);
        second.start(QStringLiteral(QARNA_BIN_DIR "/qarna"), {QStringLiteral("--workspace"), ws.path(), file});
        QElapsedTimer started;
        started.start();
        while (second.state() != QProcess::NotRunning && started.elapsed() < 60000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        if (second.state() != QProcess::NotRunning) {
            second.kill();
            second.waitForFinished();
            FAIL() << "the second start did not end: " << file.toStdString();
        }
        EXPECT_EQ(second.exitCode(), 0) << second.readAllStandardError().toStdString();
    }
    QElapsedTimer waited;
    waited.start();
    while (handed.size() < files.size() && waited.elapsed() < 10000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    EXPECT_EQ(handed, files);
    EXPECT_GE(deepest, 1);
}

