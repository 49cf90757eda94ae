/*
 * Tests the main window's frame: switching workbenches, the quit question, the SystemType setting,
 * applying a language file, dumping captions, and handling an exception thrown from an event
 * handler. The workbench tests give the weave design entry of the main window's UIObj the factory
 * makeWorkbench, a small window with one Chinese menu and one tool. This lets the merging of menus
 * and tool bars be checked by title. PromptLog installs an answerer for its own lifetime and
 * records each prompt; tests put logs in separate blocks to change the answer between steps. The
 * language tests write a short English.ini into a temporary workspace and apply it to a main
 * window built with extra named widgets.
 */
#include "core/app/app.h"
#include "ui/app/jqmainform.h"
#include "ui/app/language.h"
#include "ui/app/qarnaapplication.h"
#include "ui/app/uiobj.h"
#include "ui/design/frmdesignmain.h"
#include "ui/yarndesign/yarndesignplugin.h"
#include "ui/widgets/prompts.h"
#include "core/app/localtext.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>

using namespace qarna;
using namespace qarna::test;

namespace {

// A minimal workbench window with its own menu and tool bar, as the weave editor has.
TJqMainForm *makeWorkbench()
{
    // FrmZZMain is the object name that UIObj's Find and Names report for this window. The menu
    // and tool bar are set on the public WorkMenu and ToolBand members, which the switch tests
    // then look for on the main window.
    auto *window = new TJqMainForm;
    window->setObjectName(QStringLiteral("FrmZZMain"));
    window->WorkMenu = new QMenuBar(window);
    QMenu *menu = window->WorkMenu->addMenu(QStringLiteral("组织"));
    menu->setObjectName(QStringLiteral("MenuWeave"));
    window->ToolBand = new QToolBar(window);
    window->ToolBand->addAction(QStringLiteral("画笔"));
    return window;
}

// Lists the titles of visible top-level menus only, so a menu hidden by a switch drops out of the
// comparison.
QStringList menuTitles(QMenuBar *bar)
{
    QStringList titles;
    for (QAction *action : bar->actions())
        if (action->isVisible())
            titles << action->text();
    return titles;
}

// Records the prompts of one test and answers questions as told.
class PromptLog
{
public:
    // The answer is fixed for the log's lifetime: true says yes to every question and false says
    // no.
    explicit PromptLog(bool answer = true)
    {
        TPrompts::setAnswerer([this, answer](const TPrompts::Prompt &p) {
            prompts.append(p);
            return answer;
        });
    }
    // Clearing the answerer in the destructor keeps a later prompt from calling into a destroyed
    // log through the captured this.
    ~PromptLog() { TPrompts::setAnswerer({}); }
    QList<TPrompts::Prompt> prompts;
};

} // namespace

// Switching to weave design must hide the fabric area, the status bar and the main tool bar, and
// add only the workbench's menu. After weave, fabric, weave, fabric the menus must equal the list
// taken at the start, so no menu is added twice or left behind.
TEST(Workbenches, SwitchingShowsOneWorkbenchAndMergesOnlyItsMenu)
{
    TFrmDeSignMain main;
    main.show();
    TUIObj &ui = main.Workbenches().UIObj();
    ui.WeaveDesign.create = makeWorkbench;
    int shown = 0;
    // Counts each time the workbench is shown. The two switches to weave design give 2, and Names
    // lists the workbench window once, so it is made only once.
    ui.WeaveDesign.shown = [&](TJqMainForm *) { ++shown; };
    const QStringList fabricMenus = menuTitles(main.menuBar());

    ui.ShowWeaveDesign();
    EXPECT_EQ(CurrentWorkbench(), wbWeaveDesign);
    TJqMainForm *weave = ui.Find(QStringLiteral("FrmZZMain"));
    ASSERT_NE(weave, nullptr);
    EXPECT_TRUE(weave->isVisible());
    EXPECT_FALSE(main.mdiArea()->isVisible());
    EXPECT_FALSE(main.statusBar()->isVisible());
    EXPECT_TRUE(menuTitles(main.menuBar()).contains(QStringLiteral("组织")));
    EXPECT_TRUE(weave->ToolBand->isVisible());
    EXPECT_FALSE(main.ToolBand->isVisible());

    ui.ShowFabricDesign();
    ui.ShowWeaveDesign();
    ui.ShowFabricDesign();
    EXPECT_EQ(CurrentWorkbench(), wbFabricDesign);
    EXPECT_FALSE(weave->isVisible());
    EXPECT_TRUE(main.mdiArea()->isVisible());
    EXPECT_TRUE(main.statusBar()->isVisible());
    EXPECT_EQ(menuTitles(main.menuBar()), fabricMenus);
    EXPECT_TRUE(main.ToolBand->isVisible());
    EXPECT_EQ(ui.Names(), QStringList({QStringLiteral("FrmDeSignMain"), QStringLiteral("FrmZZMain")}));
    EXPECT_EQ(shown, 2);
    // Updates must be enabled again after the switches, or the main window would stop repainting.
    EXPECT_TRUE(main.updatesEnabled());
}

TEST(Workbenches, UnknownNamesAndMissingWorkbenchesChangeNothing)
{
    TFrmDeSignMain main;
    main.show();
    TUIObj &ui = main.Workbenches().UIObj();
    // Neither an unknown name nor a try-on switch without a factory changes the workbench or adds
    // a window name.
    ui.Activate(QStringLiteral("FrmNoSuchWindow"));
    ui.ShowTryOn();  // no try-on window can be made yet
    EXPECT_EQ(CurrentWorkbench(), wbFabricDesign);
    EXPECT_TRUE(main.mdiArea()->isVisible());
    EXPECT_EQ(ui.Names(), QStringList{QStringLiteral("FrmDeSignMain")});
}

TEST(MainWindow, QuitQuestionOnlyInFabricDesign)
{
    TFrmDeSignMain main;
    main.show();
    // The subwindow gives fabric design an open design when the quit question is tested.
    main.mdiArea()->addSubWindow(new QLabel(QStringLiteral("设计实例")))->show();
    TUIObj &ui = main.Workbenches().UIObj();
    ui.WeaveDesign.create = makeWorkbench;
    {
        PromptLog log(true);
        ui.ShowWeaveDesign();
        // The close is refused even though this log would answer yes, and no question is recorded.
        EXPECT_FALSE(main.close());
        EXPECT_TRUE(log.prompts.isEmpty());
    }
    ui.ShowFabricDesign();
    {
        PromptLog log(false);
        // In fabric design the question is asked once, and the no answer refuses the close.
        EXPECT_FALSE(main.close());
        ASSERT_EQ(log.prompts.size(), 1);
        EXPECT_EQ(log.prompts[0].text, QStringLiteral("您确定要退出吗？"));
        EXPECT_EQ(log.prompts[0].caption, QStringLiteral("Qarna织物设计系统"));
    }
    PromptLog yes(true);
    // Only the final yes lets the window close.
    EXPECT_TRUE(main.close());
}

TEST(MainWindow, SystemTypeFourHidesDesignCommands)
{
    TempWorkspace ws;
    // The configuration is written before TApp loads it, so the main window is built with
    // SystemType 4 already in effect; the file uses \r\n line ends.
    writeBytes(ws.file(QStringLiteral("Config/Config.inf")), "[UserSet]\r\nSystemType=4\r\n");
    TApp app(ws.path());
    app.LoadSettings();
    TFrmDeSignMain main;
    installYarnDesign(main);
    main.show();
    // Five commands must be hidden, while SysModule stays visible.
    for (const char *name : {"SysWeaveDesign", "SysFabricDesign", "HelpSysSet", "HelpDbBack",
                             "SysYarnDesign"})
        EXPECT_FALSE(main.command(QString::fromLatin1(name))->isVisible()) << name;
    EXPECT_TRUE(main.command(QStringLiteral("SysModule"))->isVisible());
}

// Only English, once surrounding spaces are trimmed, applies the file; English1 and lowercase
// english leave every Chinese text as it was built.
TEST(Language, EnglishAppliesTheFileAndOtherNamesChangeNothing)
{
    TempWorkspace ws;
    writeBytes(ws.file(QStringLiteral("English.ini")),
               "[TFrmDeSignMain]\r\nTFrmDeSignMain.Caption=Qarna Design\r\nFileNew.Caption=New\r\n"
               "MenuFile.Caption=File\r\nLblTip.Caption=Tip\r\nBtnOk.Caption=OK\r\nBtnOk.Hint=Accept\r\n"
               "ChkOne.Caption=One repeat\r\n");
    TApp app(ws.path());
    // LanguageTexts is shared state. It is saved first and restored before each case and at the
    // end, so a case that applied English cannot leak into the next case or into other tests.
    const TLanguageTexts saved = LanguageTexts();

    struct Case
    {
        QString language;
        bool applies;
    } cases[] = {{QStringLiteral("  English "), true}, {QStringLiteral("English1"), false},
                 {QStringLiteral("english"), false}};
    for (const Case &c : cases) {
        LanguageTexts() = saved;
        TFrmDeSignMain main;
        auto *label = new QLabel(QStringLiteral("提示"), &main);
        label->setObjectName(QStringLiteral("LblTip"));
        // LblDensity has no key in the file, so it keeps its Chinese text even when English
        // applies.
        auto *untranslated = new QLabel(QStringLiteral("经密"), &main);
        untranslated->setObjectName(QStringLiteral("LblDensity"));
        auto *button = new QPushButton(QStringLiteral("确定"), &main);
        button->setObjectName(QStringLiteral("BtnOk"));
        auto *check = new QCheckBox(QStringLiteral("单循环"), &main);
        check->setObjectName(QStringLiteral("ChkOne"));

        ApplyLanguage(c.language, QStringLiteral("TFrmDeSignMain"), &main);
        // Picks the English expectation when the case applies and the Chinese one otherwise, e.g.
        // for English1 the title must remain the Chinese caption.
        const auto text = [&](const QString &english, const QString &chinese) {
            return c.applies ? english : chinese;
        };
        EXPECT_EQ(main.windowTitle(), text(QStringLiteral("Qarna Design"),
                                           QStringLiteral("Qarna织物设计系统")));
        EXPECT_EQ(main.command(QStringLiteral("FileNew"))->text(),
                  text(QStringLiteral("New"), QStringLiteral("新建")));
        EXPECT_EQ(main.findChild<QMenu *>(QStringLiteral("MenuFile"))->title(),
                  text(QStringLiteral("File"), QStringLiteral("文件")));
        EXPECT_EQ(label->text(), text(QStringLiteral("Tip"), QStringLiteral("提示")));
        EXPECT_EQ(untranslated->text(), QStringLiteral("经密"));
        EXPECT_EQ(button->text(), text(QStringLiteral("OK"), QStringLiteral("确定")));
        // The Hint key sets the tooltip. Without English the button has no tooltip, so the
        // expected value is empty.
        EXPECT_EQ(button->toolTip(), text(QStringLiteral("Accept"), QString()));
        EXPECT_EQ(check->text(), text(QStringLiteral("One repeat"), QStringLiteral("单循环")));
        // The written file has no keys for these two texts, yet applying English must still set
        // them to English.
        EXPECT_EQ(LanguageTexts().QuitQuestion,
                  text(QStringLiteral("Are you sure you want to quit?"), QStringLiteral("您确定要退出吗？")));
        EXPECT_EQ(LanguageTexts().MessageCaption,
                  text(QStringLiteral("Qarna Fabric Design System"), QStringLiteral("Qarna织物设计系统")));
    }
    LanguageTexts() = saved;
}

TEST(Language, DumpedCaptionsReadBackAsALanguageFile)
{
    TFrmDeSignMain main;
    QStringList lines;
    // DumpCaptions writes key=text lines in the same format a language file is read in.
    DumpCaptions(lines, &main);
    EXPECT_TRUE(lines.contains(QStringLiteral("FileNew.Caption=新建")));
    EXPECT_TRUE(lines.contains(QStringLiteral("MenuView.Caption=视图")));

    // Every caption of the window has its English text in the shipped file.
    const QString shipped = shippedLanguageFile();
    const QString english = decodeText(readBytes(shipped));
    ASSERT_FALSE(english.isEmpty());
    for (const QString &line : lines) {
        const QString key = line.section(u'=', 0, 0);
        if (key.endsWith(QLatin1String(".Caption"))) {
            // Requiring a newline before the key and = after it keeps a longer key that merely
            // ends with this one from counting as a match.
            EXPECT_TRUE(english.contains(u'\n' + key + u'=')) << key.toStdString();
        }
    }
}

namespace {

class Thrower : public QObject
{
public:
    // Throws only for User events; any other event goes to QObject::event, so a second event can
    // show that delivery still works.
    bool event(QEvent *e) override
    {
        if (e->type() == QEvent::User)
            throw std::runtime_error("boom");
        return QObject::event(e);
    }
};

} // namespace

// The running application must be TQarnaApplication. The throw is caught during dispatch:
// sendEvent returns false and the test goes on.
TEST(Application, ExceptionInAnEventIsLoggedAndAnswered)
{
    ASSERT_NE(qobject_cast<TQarnaApplication *>(QCoreApplication::instance()), nullptr);
    TempWorkspace ws;
    TApp app(ws.path());
    PromptLog log;
    Thrower thrower;
    QEvent event(QEvent::User);
    EXPECT_FALSE(QCoreApplication::sendEvent(&thrower, &event));
    // Said after the handler that failed has returned, with what went wrong.
    EXPECT_TRUE(log.prompts.isEmpty());
    // The prompt is queued and appears only once processEvents runs.
    QCoreApplication::processEvents();
    ASSERT_EQ(log.prompts.size(), 1);
    EXPECT_TRUE(log.prompts[0].text.startsWith(QStringLiteral("未知错误,重新启动软件如还有问题,请联系供应商！")))
        << log.prompts[0].text.toStdString();
    EXPECT_TRUE(log.prompts[0].text.contains(QStringLiteral("boom")));

    const QDir logDir(ws.file(QStringLiteral("log")));
    const QStringList files = logDir.entryList(QDir::Files);
    // Exactly one file appears in the workspace's log folder, and it holds the exception's type
    // and message.
    ASSERT_EQ(files.size(), 1);
    const QString line = decodeText(readBytes(logDir.filePath(files[0])));
    EXPECT_TRUE(line.contains(QStringLiteral("AppException QObject.UnKnow [] Exception:std::runtime_error Msg:boom")))
        << line.toStdString();

    // The program goes on: the next event is delivered normally.
    QEvent next(QEvent::None);
    // The None event is handled without throwing, and no further prompt follows.
    QCoreApplication::sendEvent(&thrower, &next);
    EXPECT_EQ(log.prompts.size(), 1);
}
