/*
 * Checks that, with the English language file installed, no window, dialog, workbench or help page
 * shows Chinese text, and that the chosen language is remembered for later starts. ChineseTexts
 * walks the widgets, menus and tool bars of a window that a user can see. It records each text
 * that still holds Chinese, or a listed wrong phrase, once library data names are removed. The
 * EnglishInterface fixture copies the shipped language file into the workspace and switches to
 * English before each test, then back to Chinese after it. It routes every prompt to an answerer
 * that records prompts with Chinese and answers no. The window and workbench tests build a fresh
 * main window with its plugins, open one target through the startup options, collect its texts and
 * report all failures at once. LanguageChoice reads the remembered language back from the
 * configuration file on disk.
 */
#include "core/app/inifile.h"
#include "core/app/interfacetexts.h"
#include "support/testlibrary.h"
#include "ui/app/frmhelp.h"
#include "ui/app/language.h"
#include "ui/app/startupoptions.h"
#include "ui/design/frmdesignmain.h"
#include "ui/tryon/tryonplugin.h"
#include "ui/weaveeditor/weaveeditorplugin.h"
#include "ui/widgets/prompts.h"
#include "ui/yarndesign/yarndesignplugin.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QSpinBox>
#include <QStatusBar>
#include <QTabBar>
#include <QTest>
#include <QTextBrowser>
#include <QSqlQuery>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>

#include <algorithm>
#include <memory>

using namespace qarna;
using namespace qarna::test;

namespace {

// The Chinese texts a user can see on a window: its title, what its visible parts show, the
// entries of its menus and tool bars and their tips. Cells of tables and lists are data.
class ChineseTexts
{
public:
    // Names of the library's weaves, fabrics, yarns, colours, chapters and models: data, shown
    // as stored in either language.
    QStringList dataNames;
    // Each entry is the object's class name, its object name, which part was checked and the full
    // text, with newlines written as \n so that one entry stays on one line of the failure report.
    // The tests fail when any entry is present.
    QStringList found;

    // Checks the root's title and the root itself, then every descendant that would be visible if
    // the root were shown. Hidden pages and widgets are skipped, so only what a user could see
    // counts. Menu and tool bar actions are reached through collectWidget.
    void collect(QWidget *root)
    {
        check(root, QStringLiteral("title"), root->windowTitle());
        collectWidget(root);
        for (QWidget *child : root->findChildren<QWidget *>())
            if (child->isVisibleTo(root))
                collectWidget(child);
    }

    // Tests a copy with every data name removed, so a library name stored in Chinese is not
    // reported, but it records the text as it was. An empty text is never reported.
    void check(const QObject *where, const QString &what, const QString &text)
    {
        QString shown = text;
        for (const QString &name : dataNames)
            shown.remove(name);
        // The misspellings and old product names English users once saw.
        static const QStringList misspelt {QStringLiteral("Fabiric"), QStringLiteral("Are your sure"),
                                           QStringLiteral("Orvelle"), QStringLiteral("Sure Quit")};
        // The listed phrases are matched in any case against the copy with data names removed, so
        // a wrong phrase inside a data name is not reported.
        const bool wrong = std::any_of(misspelt.begin(), misspelt.end(),
                                       [&](const QString &m) { return shown.contains(m, Qt::CaseInsensitive); });
        if (HasChineseText(shown) || wrong)
            found << QStringLiteral("%1 %2 %3: %4")
                         .arg(QString::fromLatin1(where->metaObject()->className()),
                              where->objectName(), what,
                              QString(text).replace(u'\n', QStringLiteral("\\n")));
    }

private:
    // Checks the text and tip of each visible, non-separator action and descends into its submenu,
    // naming the submenu as where. The depth limit stops after four nested menus, which also ends
    // a loop of menus that contain one another.
    void collectActions(const QObject *where, const QList<QAction *> &actions, int depth = 0)
    {
        for (QAction *action : actions) {
            if (!action->isVisible() || action->isSeparator())
                continue;
            check(where, QStringLiteral("action ") + action->objectName(), action->text());
            check(where, QStringLiteral("tip ") + action->objectName(), action->toolTip());
            if (action->menu() && depth < 4)
                collectActions(action->menu(), action->menu()->actions(), depth + 1);
        }
    }

    // Checks the one text each widget kind shows, trying the kinds in this order; a widget that
    // matches an earlier cast never reaches a later branch. Every widget's tooltip is checked
    // first. Editable combo boxes and header views without a model are left out.
    void collectWidget(QWidget *widget)
    {
        check(widget, QStringLiteral("tip"), widget->toolTip());
        if (auto *label = qobject_cast<QLabel *>(widget))
            check(widget, QStringLiteral("text"), label->text());
        else if (auto *button = qobject_cast<QAbstractButton *>(widget))
            check(widget, QStringLiteral("text"), button->text());
        else if (auto *group = qobject_cast<QGroupBox *>(widget))
            check(widget, QStringLiteral("title"), group->title());
        else if (auto *spin = qobject_cast<QSpinBox *>(widget))
            check(widget, QStringLiteral("prefix/suffix"), spin->prefix() + spin->suffix());
        else if (auto *spin = qobject_cast<QDoubleSpinBox *>(widget))
            check(widget, QStringLiteral("prefix/suffix"), spin->prefix() + spin->suffix());
        else if (auto *edit = qobject_cast<QLineEdit *>(widget)) {
            check(widget, QStringLiteral("placeholder"), edit->placeholderText());
            // What a window fills in itself (data names are left out above).
            check(widget, QStringLiteral("text"), edit->text());
        }
        else if (auto *combo = qobject_cast<QComboBox *>(widget); combo && !combo->isEditable())
            for (int i = 0; i < combo->count(); ++i)
                check(widget, QStringLiteral("choice"), combo->itemText(i));
        else if (auto *tabs = qobject_cast<QTabBar *>(widget))
            for (int i = 0; i < tabs->count(); ++i)
                check(widget, QStringLiteral("tab"), tabs->tabText(i));
        else if (auto *header = qobject_cast<QHeaderView *>(widget); header && header->model()) {
            // Only visible sections count. headerData with the header's own orientation gives
            // column titles for a horizontal header and row titles for a vertical one.
            for (int i = 0; i < header->count(); ++i)
                if (!header->isSectionHidden(i))
                    check(widget, QStringLiteral("header"),
                          header->model()->headerData(i, header->orientation()).toString());
        } else if (auto *bar = qobject_cast<QMenuBar *>(widget))
            collectActions(widget, bar->actions());
        else if (auto *tools = qobject_cast<QToolBar *>(widget))
            collectActions(widget, tools->actions());
        else if (auto *status = qobject_cast<QStatusBar *>(widget))
            check(widget, QStringLiteral("message"), status->currentMessage());
        else if (auto *browser = qobject_cast<QTextBrowser *>(widget))
            check(widget, QStringLiteral("page"), browser->toPlainText());
    }
};

// Each window of the program opened the way a user opens it, with the English interface.
class EnglishInterface : public LibraryTest
{
protected:
    // The shipped file must be in the workspace before the switch. ASSERT_FALSE confirms that
    // texts were actually loaded, since with none every window would report Chinese and hide the
    // real failures.
    void SetUp() override
    {
        LibraryTest::SetUp();
        ASSERT_TRUE(QFile::copy(shippedLanguageFile(), ws.file(QStringLiteral("English.ini"))));
        SetInterfaceLanguage(QStringLiteral("English"));
        ASSERT_FALSE(CurrentInterfaceTexts().IsEmpty());
        // Answering false declines every question, so no prompt waits for a user. Prompts with
        // Chinese are kept in messages and added to the failures of each test.
        TPrompts::setAnswerer([this](const TPrompts::Prompt &prompt) {
            if (HasChineseText(prompt.caption + prompt.text))
                messages << prompt.caption + QStringLiteral(": ") + prompt.text;
            return false;
        });
    }

    // Clears the answerer and restores Chinese, so later tests in the same process start from the
    // default language.
    void TearDown() override
    {
        TPrompts::setAnswerer({});
        SetInterfaceLanguage(QStringLiteral("Chinese"));
    }

    // Installs the weave editor, yarn design and try-on plugins so that their windows and
    // workbenches can be reached. The window is shown at 1280 by 800, the width the tool bar test
    // treats as the normal size.
    std::unique_ptr<TFrmDeSignMain> mainWindow()
    {
        auto main = std::make_unique<TFrmDeSignMain>();
        installWeaveEditor(*main);
        installYarnDesign(*main);
        installTryOn(*main);
        main->resize(1280, 800);
        main->show();
        return main;
    }

    // Opens the window as "--show" does and collects what it shows; false when it never opened.
    bool openAndCollect(TFrmDeSignMain &main, const QString &className, ChineseTexts &texts)
    {
        // Top-level windows are matched by their full class name, e.g. the class name TFrmHelp
        // matches a window whose meta class is qarna::TFrmHelp.
        const QString qualified = QStringLiteral("qarna::") + className;
        bool opened = false;
        QEventLoop loop;
        QTimer poll;
        poll.setInterval(20);
        // Polling every 20 ms finds the window even if it opens while applyStartupOptions is still
        // running its own event loop. The opened flag keeps a second match in the same tick from
        // collecting again.
        QObject::connect(&poll, &QTimer::timeout, [&] {
            for (QWidget *window : QApplication::topLevelWidgets())
                if (!opened && window->isVisible()
                    && QLatin1String(window->metaObject()->className()) == qualified) {
                    opened = true;
                    texts.collect(window);
                    // Closes it and the window it was opened from.
                    for (QWidget *other : QApplication::topLevelWidgets())
                        if (other != &main && other->isVisible())
                            other->close();
                    loop.quit();
                }
        });
        poll.start();
        // The loop quits after five seconds anyway, so a window that never opens yields false
        // instead of blocking the test.
        QTimer::singleShot(5000, &loop, &QEventLoop::quit);
        // When the startup options are rejected, the loop never runs and both timers end with this
        // frame.
        if (!applyStartupOptions(main, {QStringLiteral("qarna"), QStringLiteral("--show"), className}))
            return false;
        loop.exec();
        return opened;
    }

    // Lets the work started by a switch or an opened design settle.
    static void settle(int ms)
    {
        // Keeps processing events in slices of at most 20 ms until ms have passed, so timers and
        // queued work started by a switch get to run. It returns no earlier than ms.
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < ms)
            QApplication::processEvents(QEventLoop::AllEvents, 20);
    }

    // Longest first, so a name is removed before a shorter name inside it.
    QStringList libraryNames()
    {
        // Reads seven name columns from the library. A value with commas holds several names, each
        // trimmed and kept unless empty, e.g. "A, B" gives A and B. A failing query is reported
        // and the remaining columns are still read.
        QStringList names;
        QSqlQuery query(app->Connection1);
        for (const char *sql :
             {"SELECT texname FROM textitle", "SELECT shaxianname FROM textitle",
              "SELECT WeaveCaption FROM Weaves", "SELECT YarnName FROM YarnData",
              "SELECT ModelName FROM ModelEx", "SELECT Chapter FROM KuSet", "SELECT name FROM ColorLib"}) {
            EXPECT_TRUE(query.exec(QLatin1String(sql))) << sql;
            while (query.next())
                for (const QString &name : query.value(0).toString().split(u','))
                    if (!name.trimmed().isEmpty())
                        names << name.trimmed();
        }
        // Sorting by length alone leaves the order of equal-length names unspecified. That does
        // not matter, since one of two equal-length names can only contain the other if they are
        // equal.
        std::sort(names.begin(), names.end(),
                  [](const QString &a, const QString &b) { return a.size() > b.size(); });
        return names;
    }

    // Prompts with Chinese, gathered over the whole test by the answerer set in SetUp.
    QStringList messages;
};

// Each window named by ShowableWindowNames is opened from its own fresh main window, and the data
// names are read again for each one.
TEST_F(EnglishInterface, EveryWindowAndDialogShowsNoChinese)
{
    QStringList failures;
    for (const QString &name : ShowableWindowNames()) {
        auto main = mainWindow();
        ChineseTexts texts;
        texts.dataNames = libraryNames();
        // A window that never opens counts as a failure of its own, and anything collected is
        // still reported under its name.
        if (!openAndCollect(*main, name, texts))
            failures << name + QStringLiteral(" did not open");
        for (const QString &text : texts.found)
            failures << name + QStringLiteral(" | ") + text;
    }
    failures << messages;
    EXPECT_TRUE(failures.isEmpty()) << failures.size() << " Chinese texts:\n"
                                    << failures.join(u'\n').toStdString();
}

TEST_F(EnglishInterface, EveryWorkbenchShowsNoChinese)
{
    QStringList failures;
    // Only the fabric workbench is given a design to open, number 1, so the fabric workbench is
    // checked with a design open. The other workbenches are checked as they start.
    for (const char *workbench : {"fabric", "weave", "yarn", "tryon"}) {
        auto main = mainWindow();
        QStringList arguments{QStringLiteral("qarna"), QStringLiteral("--workbench"),
                              QLatin1String(workbench)};
        if (QLatin1String(workbench) == QLatin1String("fabric"))
            arguments << QStringLiteral("--open-fabric") << QStringLiteral("1");
        ASSERT_TRUE(applyStartupOptions(*main, arguments));
        // 600 ms lets the switch and the opening settle before texts are collected from the main
        // window and everything visible beneath it.
        settle(600);
        ChineseTexts texts;
        texts.dataNames = libraryNames();
        texts.collect(main.get());
        for (const QString &text : texts.found)
            failures << QLatin1String(workbench) + QStringLiteral(" | ") + text;
    }
    failures << messages;
    EXPECT_TRUE(failures.isEmpty()) << failures.size() << " Chinese texts:\n"
                                    << failures.join(u'\n').toStdString();
}

// English names are the longer ones: at 1280 pixels every tool of the fabric tool bar is still on
// the bar, none behind its extension button; a wide window shows the names again.
TEST_F(EnglishInterface, EveryFabricToolIsOnTheBarAt1280Pixels)
{
    auto main = mainWindow();
    // At 1280 and 1024 every tool must stay on the bar. Only at 2400 must the buttons show text
    // under the icon, so widening after narrowing has to bring the names back.
    for (const int width : {1280, 1024, 2400}) {
        SCOPED_TRACE(width);
        main->resize(width, 800);
        settle(100);
        QToolBar *bar = main->ToolBand;
        ASSERT_NE(bar, nullptr);
        // qt_toolbar_ext_button is Qt's name for the button that holds tools that do not fit. If
        // it is absent or hidden, nothing overflowed.
        const QWidget *extension = bar->findChild<QToolButton *>(QStringLiteral("qt_toolbar_ext_button"));
        EXPECT_TRUE(extension == nullptr || !extension->isVisible());
        for (QAction *action : bar->actions()) {
            if (!action->isVisible() || action->isSeparator())
                continue;
            const QWidget *shown = bar->widgetForAction(action);
            ASSERT_NE(shown, nullptr) << action->objectName().toStdString();
            // A tool counts as on the bar only when its button is visible and lies wholly inside
            // the bar's rectangle.
            EXPECT_TRUE(shown->isVisible() && bar->rect().contains(shown->geometry()))
                << action->objectName().toStdString() << " is not on the bar";
        }
        EXPECT_EQ(bar->toolButtonStyle() == Qt::ToolButtonTextUnderIcon, width == 2400);
    }
}

TEST_F(EnglishInterface, TheHelpWindowShowsTheEnglishGuideAndFollowsItsLinks)
{
    // The manual folder points at the docs in the source tree only while the command opens the
    // window. It is then reset, so later tests use the default folder.
    TFrmHelp::SetManualFolder(QStringLiteral(QARNA_TEST_DATA "/../../docs/manual"));
    auto main = mainWindow();
    main->command(QStringLiteral("HelpContents"))->trigger();
    TFrmHelp::SetManualFolder({});
    auto *help = main->findChild<TFrmHelp *>();
    ASSERT_NE(help, nullptr);
    ASSERT_TRUE(help->isVisible());
    // With English active, the help window starts at en/index.md rather than at the Chinese
    // contents.
    EXPECT_TRUE(help->HelpBrowser->source().path().endsWith(QLatin1String("/en/index.md")));
    EXPECT_TRUE(help->HelpBrowser->toPlainText().contains(QLatin1String("User's Guide")));
    ChineseTexts texts;
    texts.collect(help);
    EXPECT_TRUE(texts.found.isEmpty()) << texts.found.join(u'\n').toStdString();

    // A click on a link of the contents opens its page; Back returns to the contents.
    QTextBrowser *browser = help->HelpBrowser;
    // find returns a cursor that selects the first occurrence, or a null cursor when the text is
    // absent.
    const QTextCursor link = browser->document()->find(QStringLiteral("Weave design"));
    ASSERT_FALSE(link.isNull());
    QTextCursor inside(browser->document());
    // Two characters in puts the click point inside the link rather than on its edge.
    // ensureCursorVisible scrolls it into view, so cursorRect gives viewport coordinates that the
    // click can hit.
    inside.setPosition(link.selectionStart() + 2);
    browser->setTextCursor(inside);
    browser->ensureCursorVisible();
    const QPoint at = browser->cursorRect(inside).center();
    QTest::mouseClick(browser->viewport(), Qt::LeftButton, {}, at);
    EXPECT_TRUE(browser->toPlainText().startsWith(QLatin1String("Weave design")))
        << browser->toPlainText().left(80).toStdString();
    // Following the link must have enabled Back; clicking it must bring the contents back,
    // beginning with the guide's English title.
    ASSERT_TRUE(help->BtnBack->isEnabled());
    help->BtnBack->click();
    EXPECT_TRUE(browser->toPlainText().startsWith(QLatin1String("Qarna Fabric Design System: User's Guide")));
}

} // namespace

namespace {

class LanguageChoice : public LibraryTest
{
protected:
    // Reads UserSet/Language from the configuration file on disk rather than from memory, so the
    // tests see what a next start would read. An absent key gives an empty string.
    QString rememberedLanguage() const
    {
        return TIniFile(app->ConfigFile()).ReadString(QStringLiteral("UserSet"), QStringLiteral("Language"), {});
    }
};

} // namespace

// "--language" chooses this start's language and is remembered for the next starts, which then
// need no option.
TEST_F(LanguageChoice, TheCommandLineLanguageIsRememberedForTheNextStart)
{
    // With no option and nothing remembered, the language is Chinese.
    EXPECT_EQ(StartLanguage({QStringLiteral("qarna")}, *app), QStringLiteral("Chinese"));
    EXPECT_EQ(StartLanguage({QStringLiteral("qarna"), QStringLiteral("--language"), QStringLiteral("English")},
                            *app),
              QStringLiteral("English"));
    EXPECT_EQ(rememberedLanguage(), QStringLiteral("English"));

    // The application object is rebuilt from the same workspace and its settings are reloaded, as
    // a new start would do. The bare command line must then give the remembered English.
    app.reset();
    app = std::make_unique<TApp>(ws.path());
    app->LoadSettings();
    EXPECT_EQ(StartLanguage({QStringLiteral("qarna")}, *app), QStringLiteral("English"));

    // The old built-in name of Chinese is remembered as Chinese.
    EXPECT_EQ(StartLanguage({QStringLiteral("qarna"), QStringLiteral("--language"), QStringLiteral("English1")},
                            *app),
              QStringLiteral("English1"));
    // The option's value is still returned unchanged for this start; only the remembered value
    // differs from it.
    EXPECT_EQ(rememberedLanguage(), QStringLiteral("Chinese"));
}

// Help → Language switches the remembered language and says when it shows.
TEST_F(LanguageChoice, TheHelpMenuSwitchesTheRememberedLanguage)
{
    // The answerer records every prompt text and answers yes. After the first switch exactly one
    // prompt is expected, and it must mention the next start.
    QStringList said;
    TPrompts::setAnswerer([&said](const TPrompts::Prompt &prompt) {
        said << prompt.text;
        return true;
    });
    {
        // Each main window lives in its own block, so it is destroyed before the configuration is
        // read. The second window is built after the first one's switch was written.
        TFrmDeSignMain main;
        EXPECT_TRUE(main.command(QStringLiteral("HelpLanguageChinese"))->isChecked());
        main.command(QStringLiteral("HelpLanguageEnglish"))->trigger();
        EXPECT_TRUE(main.command(QStringLiteral("HelpLanguageEnglish"))->isChecked());
    }
    EXPECT_EQ(rememberedLanguage(), QStringLiteral("English"));
    ASSERT_EQ(said.size(), 1);
    EXPECT_TRUE(said[0].contains(QLatin1String("next start")));
    {
        TFrmDeSignMain main; // the next start shows the choice
        EXPECT_TRUE(main.command(QStringLiteral("HelpLanguageEnglish"))->isChecked());
        main.command(QStringLiteral("HelpLanguageChinese"))->trigger();
    }
    EXPECT_EQ(rememberedLanguage(), QStringLiteral("Chinese"));
    TPrompts::setAnswerer({});
}
