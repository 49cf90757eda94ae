/*
 * Turns the program's checking and documentation options into actions on the main window.
 * applyStartupOptions first checks every option and prints the reason for the first bad one. The
 * work itself runs from a zero-delay timer once the event loop starts: it opens a library fabric
 * and the positional files, switches workbench, opens a library yarn, arms the screenshot and then
 * opens the window named by --show through the command table kShownWindows. The screenshot timer
 * is armed before the shown window opens, so it still fires inside that window's modal loop, where
 * saveAndQuit composes both windows into one PNG and ends the program.
 */
#include "ui/app/startupoptions.h"

#include "core/app/interfacetexts.h"
#include "ui/app/uiobj.h"
#include "ui/design/frmdesignmain.h"

#include <QAction>
#include <QApplication>
#include <QPainter>
#include <QFileInfo>
#include <QTimer>

#include <cstdio>

namespace qarna {

namespace {

// Empty when the option is absent or is the last argument, so callers see both cases the same way.
QString optionValue(const QStringList &arguments, const QString &name)
{
    const qsizetype at = arguments.indexOf(name);
    return at >= 0 && at + 1 < arguments.size() ? arguments[at + 1] : QString();
}

void fail(const QString &text)
{
    std::fprintf(stderr, "%s\n", qPrintable(text));
}

// The windows and dialogs that --show opens: the workbench they belong to and the command that
// opens them, as a user would reach them.
struct TShownWindow
{
    // Compared with a widget's meta-object class name after visibleWindowOfClass adds the qarna::
    // prefix.
    const char *className;
    const char *switchCommand; // empty: fabric design
    // Looked up first among the main window's commands, then among its child actions by object
    // name.
    const char *command;
    // A command of the window that command opened, which opens this one (empty: none).
    const char *thenCommand = "";
};

// A row with a thenCommand reaches its window in two steps: command opens a window, and that
// window's own action thenCommand opens the target. For example, ViewColorSet followed by N1.
constexpr TShownWindow kShownWindows[] = {
    {"TFrmYarnsOrder", "", "ViewYarnOrder"},
    {"TFrmSaveFabric", "", "FileSaveAs"},
    {"TFrmZzShowWeaveE", "", "ViewOpenWeave"},
    {"TfrmWeaveStore", "", "ViewWeaveStore"},
    {"TFrmFabricdensity", "", "ViewFabricdensity"},
    {"TFrmInputYarnWidths", "", "viewYarnWidth"},
    {"TfrmYarnColorPercent", "", "ViewWYarnColor"},
    {"TFrmYarnChoise", "", "ViewYarnChange"},
    {"TFrmAuto", "", "ViewChangeColor"},
    {"TFrmAutogezi", "", "ViewChangeGexing"},
    {"TFrmYarnsOrderDouble", "", "ViewYarnOrderDouble"},
    {"TFrmYarnsOrderPro", "", "ViewYarnOrderPro"},
    {"TFrmSaveTuxing", "", "FileOpen"},
    {"TFrmFindFabric", "", "FileQuery"},
    {"TFormToolQuery", "", "FileOpenTechnic"},
    {"TfrmFabricStore", "", "ViewFabricStore"},
    {"TFrmProcessSheet", "", "ViewFabricFanyang"},
    {"TFrmColorSet", "", "ViewColorSet"},
    {"TFrmColorCardEx", "", "ViewColorCard"},
    {"TFrmSysSet", "", "HelpSysSet"},
    {"TFrmDbBack", "", "HelpDbBack"},
    {"TFrmRealisticSet", "", "EffectRealisticSet"},
    {"TFrmInPutChuanZongOrder", "SysWeaveDesign", "ActNumChuan"},
    {"TFrmZZInputChuanKou", "SysWeaveDesign", "ActChuanKou"},
    {"TFrmNoWenBan", "SysWeaveDesign", "ActNumWenBan"},
    {"TFrmZzCopySeries", "SysWeaveDesign", "ActCopySeries"},
    {"TFrmZzCopyhang", "SysWeaveDesign", "ActCopyRow"},
    {"TFrmZzCopyCol", "SysWeaveDesign", "ActCopyCol"},
    {"TFrmZZFrame", "SysWeaveDesign", "DelEfect3"},
    {"TFrmZZWenban", "SysWeaveDesign", "N3"},
    {"TFrmZZChuanZong", "SysWeaveDesign", "W1"},
    {"TFrmZZDoubleSet", "SysWeaveDesign", "N62"},
    {"TShowJOrder", "SysWeaveDesign", "N56"},
    {"TFrmOpenYarn", "SysYarnDesign", "actFileOpen"},
    {"TFrmPropertySetting", "SysModule", "ToolButton12"},
    {"TFrmSetAllPosition", "SysModule", "ToolButton6"},
    {"TFrmRegionFabrics", "SysModule", "ToolButton11"},
    {"TfrmOrvellePrSetDlgEx", "", "FilePrintArea"},
    {"TFrmHelp", "", "HelpContents"},
    {"TFrmColorLibrary", "", "ViewColorSet", "N1"},
    {"TFrmGetImageColor", "", "ViewColorSet", "N3"},
};

// The command of that name in a window open over the main window.
QAction *commandOfOpenWindows(const QWidget *mainWindow, const QString &name)
{
    // Searches only visible top-level windows other than the main one, so it finds actions inside
    // the dialog that the first command opened; the first window with a match wins, in the order
    // Qt lists them.
    for (QWidget *window : QApplication::topLevelWidgets())
        if (window != mainWindow && window->isVisible())
            if (auto *action = window->findChild<QAction *>(name))
                return action;
    return nullptr;
}

// No row has an empty class name, so an empty name never matches; this is how a bare --show gets
// rejected.
const TShownWindow *findShownWindow(const QString &name)
{
    for (const TShownWindow &window : kShownWindows)
        if (name == QLatin1String(window.className))
            return &window;
    return nullptr;
}

// The visible top-level window of that class, if one is open.
QWidget *visibleWindowOfClass(const QString &className)
{
    // Meta-object class names include the namespace, for example qarna::TFrmHelp, so a bare class
    // name would never match.
    const QString qualified = QStringLiteral("qarna::") + className;
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (widget->isVisible() && QLatin1String(widget->metaObject()->className()) == qualified)
            return widget;
    return nullptr;
}

// The main window with the shown window over it, where the screen has it (centred when it lies
// outside the main window): the same picture on every platform, also without a screen to grab.
QImage pictureWithWindow(TFrmDeSignMain &mainWindow, QWidget *window)
{
    // grab() renders the widgets themselves rather than reading the screen, so this needs no
    // visible display.
    QImage picture = mainWindow.grab().toImage();
    if (!window)
        return picture;
    const QImage top = window->grab().toImage();
    // Offset of the shown window from the main window's top-left corner. For example, a dialog at
    // global (500,300) over a main window at (100,100) lands at (400,200).
    QPoint at = window->mapToGlobal(QPoint(0, 0)) - mainWindow.mapToGlobal(QPoint(0, 0));
    // If any part would fall outside the picture, the window is centred instead: a 200×100 dialog
    // on an 800×600 picture goes to (399,299) − (99,49) = (300,250).
    if (!picture.rect().contains(QRect(at, top.size())))
        at = picture.rect().center() - top.rect().center();
    QPainter painter(&picture);
    painter.setPen(QColor(60, 60, 60));
    // A one-pixel dark outline drawn just around the pasted window.
    painter.drawRect(QRect(at - QPoint(1, 1), top.size() + QSize(1, 1)));
    painter.drawImage(at, top);
    return picture;
}

void saveAndQuit(TFrmDeSignMain &mainWindow, const QString &shown, const QString &file)
{
    // If the window named by --show is not visible when the timer fires, the run fails with exit
    // code 1 and no picture is written.
    QWidget *window = shown.isEmpty() ? nullptr : visibleWindowOfClass(shown);
    if (!shown.isEmpty() && !window) {
        fail(Tx(QStringLiteral("窗口 %1 没有打开")).arg(shown));
        QApplication::exit(1);
        return;
    }
    // The exit code is 0 only when the composed picture was actually written.
    const bool saved = !file.isEmpty() && pictureWithWindow(mainWindow, window).save(file, "PNG");
    if (!file.isEmpty() && !saved)
        fail(Tx(QStringLiteral("无法保存截图 %1")).arg(file));
    QApplication::exit(saved ? 0 : 1);
}

} // namespace

// Skips arguments[0] and the value after each option that takes one. So "prog --show TFrmHelp
// a.fab -x" yields only a.fab, and any other argument starting with '-' is dropped.
QStringList PositionalFiles(const QStringList &arguments)
{
    static const QStringList withValue{
        QStringLiteral("--workspace"), QStringLiteral("--open-fabric"), QStringLiteral("--workbench"),
        QStringLiteral("--screenshot"), QStringLiteral("--show"),       QStringLiteral("--language"),
        QStringLiteral("--open-yarn"),  QStringLiteral("--grab"),       QStringLiteral("--grab-delay")};
    QStringList files;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString &arg = arguments[i];
        if (withValue.contains(arg)) {
            ++i;
            continue;
        }
        if (!arg.startsWith(u'-'))
            files << arg;
    }
    return files;
}

// Same order as kShownWindows; used to list the choices in the --show error message.
QStringList ShowableWindowNames()
{
    QStringList names;
    for (const TShownWindow &window : kShownWindows)
        names << QLatin1String(window.className);
    return names;
}

bool applyStartupOptions(TFrmDeSignMain &mainWindow, const QStringList &arguments)
{
    const QString fabric = optionValue(arguments, QStringLiteral("--open-fabric"));
    const QString workbench = optionValue(arguments, QStringLiteral("--workbench"));
    const QString screenshot = optionValue(arguments, QStringLiteral("--screenshot"));
    const QString shown = optionValue(arguments, QStringLiteral("--show"));
    const QString yarn = optionValue(arguments, QStringLiteral("--open-yarn"));
    bool ok = true;
    // An empty string makes toInt clear ok and return 0, so fabricId is 0 when the option is
    // absent, and only a value that is present gets checked.
    const int fabricId = fabric.toInt(&ok);
    if (!fabric.isEmpty() && (!ok || fabricId < 1)) {
        fail(Tx(QStringLiteral("--open-fabric 需要布样编号")));
        return false;
    }
    // ok is reused; by the same rule, yarnId is 0 when --open-yarn is absent.
    const int yarnId = yarn.toInt(&ok);
    if (!yarn.isEmpty() && (!ok || yarnId < 1)) {
        fail(Tx(QStringLiteral("--open-yarn 需要纱线编号")));
        return false;
    }
    // Maps each --workbench word to the main-window command that switches to that workbench.
    static const QHash<QString, QString> switches{
        {QStringLiteral("fabric"), QStringLiteral("SysFabricDesign")},
        {QStringLiteral("weave"), QStringLiteral("SysWeaveDesign")},
        {QStringLiteral("yarn"), QStringLiteral("SysYarnDesign")},
        {QStringLiteral("tryon"), QStringLiteral("SysModule")}};
    if (!workbench.isEmpty() && !switches.contains(workbench)) {
        fail(Tx(QStringLiteral("--workbench 只能是 fabric、weave、yarn 或 tryon")));
        return false;
    }
    // Tested on the bare option, so "--show" given as the last argument (an empty name) is
    // rejected rather than ignored.
    if (arguments.contains(QStringLiteral("--show")) && !findShownWindow(shown)) {
        fail(Tx(QStringLiteral("--show 不认识窗口 \"%1\"。可以打开的窗口: %2"))
                 .arg(shown, ShowableWindowNames().join(QStringLiteral(", "))));
        return false;
    }
    // Every option value is captured by value below. Only the main window is captured by
    // reference, and it is also the timer's context, so the lambda never runs after it is
    // destroyed.
    const QStringList files = PositionalFiles(arguments);
    QTimer::singleShot(0, &mainWindow, [&mainWindow, fabricId, workbench, screenshot, shown,
                                         yarnId, files] {
        if (fabricId > 0)
            mainWindow.SetFabricById(fabricId, 0);
        // Fabric and weave files given to the program (as the desktop does on a double click),
        // each in a design of its own.
        for (qsizetype i = 0; i < files.size(); ++i) {
            // The first file reuses the current design unless a library fabric already filled it.
            // So "--open-fabric 5 a.fab b.fab" calls NewInstance twice and ends with three
            // designs.
            if (i > 0 || fabricId > 0)
                mainWindow.NewInstance();
            mainWindow.OpenFabricFile(QFileInfo(files[i]).absoluteFilePath());
        }
        if (!workbench.isEmpty()) {
            // A missing or disabled switch command only prints a message; the remaining steps
            // still run, and true has already been returned.
            QAction *action = mainWindow.command(switches.value(workbench));
            if (action && action->isEnabled())
                action->trigger();
            else
                fail(Tx(QStringLiteral("工作台 %1 还不可用")).arg(workbench));
        }
        // A library yarn opens in the yarn design workbench, which the switch makes on first use.
        if (yarnId > 0) {
            // Skipped when yarn design is already current, so the switch is not triggered a second
            // time.
            if (QAction *action = mainWindow.command(QStringLiteral("SysYarnDesign"));
                action && action->isEnabled() && CurrentWorkbench() != wbYarnDesign)
                action->trigger();
            // Found by object name and called through the meta-object system. A missing widget, a
            // failed call to an invokable OpenYarnById(int) returning bool, or a false result all
            // print the same message.
            auto *designer = mainWindow.findChild<QWidget *>(QStringLiteral("FrmYarnDesignMain"));
            bool opened = false;
            if (!designer
                || !QMetaObject::invokeMethod(designer, "OpenYarnById", Q_RETURN_ARG(bool, opened),
                                              Q_ARG(int, yarnId))
                || !opened)
                fail(Tx(QStringLiteral("无法打开纱线 %1")).arg(yarnId));
        }
        // Let layouts and the pictures settle before the picture is taken. The timer also fires
        // inside the modal loop of a dialog opened below.
        if (!screenshot.isEmpty())
            QTimer::singleShot(400, &mainWindow, [&mainWindow, screenshot, shown] {
                // Runs after 400 ms, possibly inside a modal dialog's loop, and ends the program
                // whether or not the picture was saved.
                saveAndQuit(mainWindow, shown, screenshot);
            });
        if (const TShownWindow *window = findShownWindow(shown)) {
            // The workbench is switched first, so the command looked up next can belong to that
            // workbench's menus.
            if (*window->switchCommand)
                mainWindow.command(QLatin1String(window->switchCommand))->trigger();
            QAction *open = mainWindow.command(QLatin1String(window->command));
            if (!open) // a command of the current workbench's own menus
                open = mainWindow.findChild<QAction *>(QLatin1String(window->command));
            // The second window opens from the first, which may be modal: the timer fires inside
            // its loop.
            if (*window->thenCommand)
                QTimer::singleShot(150, &mainWindow, [&mainWindow, then = QLatin1String(window->thenCommand)] {
                    // Searches only windows other than the main one, so the first window must be
                    // visible within 150 ms; otherwise nothing is triggered, and a screenshot then
                    // fails on the missing window.
                    if (QAction *action = commandOfOpenWindows(&mainWindow, then))
                        action->trigger();
                });
            // Triggered last: if it opens a modal dialog, trigger() does not return until the
            // dialog closes, and the timers armed above fire inside its loop.
            if (open)
                open->trigger();
        }
    });
    // True means only that the options were valid; failures during the deferred steps just print
    // messages.
    return true;
}

} // namespace qarna
