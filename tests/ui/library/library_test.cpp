// The fabric library's windows through the main window: the chapter browser, the number search,
// the order data query and the chapter maintenance.
#include "core/app/app.h"
#include "support/testlibrary.h"
#include "ui/design/frmdesignmain.h"
#include "ui/library/formtoolquery.h"
#include "ui/library/frmfabricstore.h"
#include "ui/library/frmfindfabric.h"
#include "ui/library/frmsavetuxing.h"
#include "ui/widgets/inputbox.h"
#include "ui/widgets/prompts.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSqlQuery>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

using namespace qarna;
using namespace qarna::test;

namespace {

// Fixture for the library windows: each test gets a shown main window over the test library, and
// every prompt and input box is answered from the fixture's fields rather than by a user.
class LibraryWindows : public EngineLibraryTest
{
protected:
    void SetUp() override
    {
        // If the library setup failed fatally, nothing else is built; main stays null, so
        // TearDown's reset does nothing.
        LibraryTest::SetUp();
        if (HasFatalFailure())
            return;
        // Every prompt's text is recorded in order, and each is answered with the current value of
        // answer, so a test can refuse one prompt and accept the next by flipping the field
        // between steps.
        TPrompts::setAnswerer([this](const TPrompts::Prompt &p) {
            prompts << p.text;
            return answer;
        });
        // The input box hands back whatever typed holds at that moment, so a test sets it before
        // triggering a command that asks for text.
        TInputBox::setAnswerer([this](const TInputBox::Request &) { return typed; });
        main = std::make_unique<TFrmDeSignMain>();
        main->resize(1280, 720);
        main->show();
        QApplication::processEvents();
    }
    void TearDown() override
    {
        // The window is destroyed before the answerers are cleared, so prompts raised while it
        // closes still reach the lambdas; clearing them afterwards keeps later tests from calling
        // into this fixture's captured this.
        main.reset();
        TPrompts::setAnswerer({});
        TInputBox::setAnswerer({});
    }
    // A missing or disabled command fails the test, but ASSERT only leaves this helper, so the
    // calling test goes on and checks its own results.
    void trigger(const char *name)
    {
        QAction *action = main->command(QLatin1String(name));
        ASSERT_NE(action, nullptr) << name;
        ASSERT_TRUE(action->isEnabled()) << name;
        // processEvents lets the work queued by the command run before the caller inspects the
        // windows.
        action->trigger();
        QApplication::processEvents();
    }
    // Copies of a demo fabric into chapter 2; the last one's sample picture is not a picture.
    void addFabrics(int count)
    {
        // Names are padded to four digits: a count of 2 inserts ZZ-0000 and ZZ-0001.
        for (int i = 0; i < count; ++i) {
            const QString name = QStringLiteral("ZZ-%1").arg(i, 4, 10, QChar(u'0'));
            // Each row copies fabric 4's weave, yarns, densities and sample picture, and puts the
            // copy in set '2'.
            execBound(app->Q,
                      QStringLiteral("insert into textitle (texname, WeaveId, jingsha, weisha, shaxiancolor, "
                                     "yuekuID, DensityX, DensityY, yangpin) select ?, WeaveId, jingsha, "
                                     "weisha, shaxiancolor, '2', DensityX, DensityY, yangpin from textitle "
                                     "where texid = 4"),
                      {name});
            // Only the final copy has its sample replaced by five bytes that are not an image, so
            // the grid's placeholder path can be checked.
            if (i + 1 == count)
                execBound(app->Q, QStringLiteral("update textitle set yangpin = ? where texname = ?"),
                          {QByteArray("\x01\x02\x03\x04\x05"), name});
        }
    }
    // Returns null when FileOpen made no browser; otherwise it selects the combo entry by index
    // and clicks Button2 to load that chapter.
    TFrmSaveTuxing *openBrowser(int chapter)
    {
        trigger("FileOpen");
        auto *browser = main->findChild<TFrmSaveTuxing *>();
        if (!browser)
            return nullptr;
        browser->ComboBox1->setCurrentIndex(chapter);
        browser->Button2->click();
        QApplication::processEvents();
        return browser;
    }
    void pressCell(TFrmSaveTuxing &browser, int cell, Qt::MouseButton button)
    {
        // Clicks the middle of the cell's picture rectangle, so the hit lands on that cell
        // whatever its position in the grid.
        QTest::mouseClick(browser.Samples, button, Qt::NoModifier,
                          browser.Samples->PictureRect(cell).center());
        QApplication::processEvents();
    }

    std::unique_ptr<TFrmDeSignMain> main;
    QStringList prompts;
    // Read by the prompt answerer on each prompt; true means yes.
    bool answer = true;
    // Empty until a test sets it; the input box answerer returns it unchanged.
    std::optional<QString> typed;
};

// Schedules fill for the next event loop turn, which runs inside the modal dialog's own loop, so
// it must be called before the command that opens the dialog.
template<typename Dialog>
void onDialog(const std::function<void(Dialog &)> &fill)
{
    QTimer::singleShot(0, [fill] {
        // If no modal dialog is active, ASSERT leaves only this lambda and fill is never run.
        auto *dialog = qobject_cast<Dialog *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        fill(*dialog);
        // The dialog is rejected if fill left it open, so its modal loop ends and the triggering
        // call returns instead of hanging.
        if (dialog->isVisible())
            dialog->reject();
    });
}

} // namespace

TEST_P(LibraryWindows, BrowserLaysOutAChapterAndOpensAFabric)
{
    // Two copies added to chapter 2 give eight fabrics there; only ZZ-0001 has the unreadable
    // picture.
    addFabrics(2); // chapter 2: eight fabrics, the last without a readable picture
    TFrmSaveTuxing *browser = openBrowser(1);
    ASSERT_NE(browser, nullptr);
    TSampleGrid &grid = *browser->Samples;
    ASSERT_EQ(grid.Count(), 8);
    // Cells are 100 pixels square and step 150 pixels, five to a row; cell 6 is row 1, column 1,
    // at x = 50 + 150 = 200 and y = 20 + 150 = 170.
    EXPECT_EQ(grid.PictureRect(0), QRect(50, 20, 100, 100));
    EXPECT_EQ(grid.PictureRect(4), QRect(650, 20, 100, 100));
    EXPECT_EQ(grid.PictureRect(5), QRect(50, 170, 100, 100));
    EXPECT_EQ(grid.PictureRect(6), QRect(200, 170, 100, 100));
    EXPECT_EQ(grid.PictureRect(7), QRect(350, 170, 100, 100));
    grid.grab(); // paints every cell in view
    EXPECT_FALSE(grid.ShowsPlaceholder(0));
    EXPECT_TRUE(grid.HasPicture(5));
    EXPECT_TRUE(grid.ShowsPlaceholder(7));

    browser->cmbOrder->setCurrentIndex(3); // 编号逆序
    browser->Button2->click();
    // In descending number order, ZZ-0001 sorts before the SX- demo numbers and before ZZ-0000.
    EXPECT_EQ(grid.Fabrics().first().TexName, QStringLiteral("ZZ-0001"));

    // A left click opens the fabric in the design window and closes the browser.
    const int id = grid.Fabrics().value(2).TexId;
    pressCell(*browser, 2, Qt::LeftButton);
    EXPECT_FALSE(browser->isVisible());
    ASSERT_NE(main->FabricView(), nullptr);
    EXPECT_EQ(main->FabricView()->Tex.TexId, id);
}

TEST_P(LibraryWindows, BrowserRenamesAndDeletesFromItsMenu)
{
    TFrmSaveTuxing *browser = openBrowser(0);
    ASSERT_NE(browser, nullptr);
    TSampleGrid &grid = *browser->Samples;
    ASSERT_EQ(grid.Count(), 3);
    // A right click on cell 1 shows the menu and records that cell's fabric, id 2, as the one the
    // menu acts on.
    pressCell(*browser, 1, Qt::RightButton);
    EXPECT_TRUE(browser->PopupMenu1->isVisible());
    EXPECT_EQ(browser->PickedId, 2);
    browser->PopupMenu1->hide();

    typed = QStringLiteral("SX-2102B 改名");
    // N3 renames the picked fabric to the typed text, both in the grid and in textitle.
    browser->PopupMenu1->findChild<QAction *>(QStringLiteral("N3"))->trigger();
    EXPECT_EQ(grid.Fabrics()[1].TexName, QStringLiteral("SX-2102B 改名"));
    EXPECT_EQ(countOf(QStringLiteral("select count(*) from textitle where texname = 'SX-2102B 改名'")), 1);

    // An empty number is refused: nothing stored, the label stays.
    typed = QStringLiteral("  ");
    browser->PopupMenu1->findChild<QAction *>(QStringLiteral("N3"))->trigger();
    EXPECT_TRUE(prompts.join(u'|').contains(QStringLiteral("样品名称不能为空"))) << prompts.join(u'|').toStdString();
    EXPECT_EQ(grid.Fabrics()[1].TexName, QStringLiteral("SX-2102B 改名"));

    // Deleting asks first; no keeps the fabric, yes removes it with its yarn assignment.
    ASSERT_TRUE(app->Q.exec(QStringLiteral("insert into texYarns (texId, YarnNo, YarnId) values (2, '0', 1)")));
    // With the answer set to no, N1 leaves all three fabrics.
    answer = false;
    browser->PopupMenu1->findChild<QAction *>(QStringLiteral("N1"))->trigger();
    EXPECT_EQ(grid.Count(), 3);
    answer = true;
    prompts.clear();
    // Picks cell 1 again with a fresh right click, and clears prompts beforehand so the delete's
    // question is the first one recorded.
    pressCell(*browser, 1, Qt::RightButton);
    browser->PopupMenu1->hide();
    browser->PopupMenu1->findChild<QAction *>(QStringLiteral("N1"))->trigger();
    EXPECT_EQ(prompts.value(0), QStringLiteral("确定要删除小样吗？"));
    EXPECT_EQ(grid.Count(), 2);
    EXPECT_EQ(countOf(QStringLiteral("select count(*) from textitle where texid = 2")), 0);
    EXPECT_EQ(countOf(QStringLiteral("select count(*) from texYarns where texId = 2")), 0);
}

// A thousand fabrics in a chapter: the pictures in view are read, the others wait; the wheel
// scrolls by its delta.
TEST_P(LibraryWindows, BrowserReadsOnlyThePicturesInView)
{
    // A thousand copies plus the six demo fabrics make the 1006 fabrics counted in chapter 2.
    addFabrics(1000);
    TFrmSaveTuxing *browser = openBrowser(1);
    ASSERT_NE(browser, nullptr);
    ASSERT_EQ(browser->Samples->Count(), 1006);
    // A synchronous repaint paints only the visible cells, so at least one picture but no more
    // than 30 should have been read.
    browser->ScrollBox1->viewport()->repaint();
    const int loaded = browser->Samples->LoadedCount();
    EXPECT_GT(loaded, 0);
    EXPECT_LE(loaded, 30);

    QWidget *viewport = browser->ScrollBox1->viewport();
    // One notch down has an angle delta of -120, and the scroll bar is expected to move by that
    // same 120.
    QWheelEvent wheel(QPointF(100, 100), viewport->mapToGlobal(QPointF(100, 100)), QPoint(),
                      QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(viewport, &wheel);
    EXPECT_EQ(browser->ScrollBox1->verticalScrollBar()->value(), 120);
}

TEST_P(LibraryWindows, SearchByNumberOpensTheChosenRow)
{
    // The search dialog opens with its text field already filled; a blank search lists all nine
    // fabrics by id, and the second search leaves one row to open.
    onDialog<TFrmFindFabric>([](TFrmFindFabric &search) {
        EXPECT_EQ(search.Edit1->text(), QStringLiteral("彩格"));
        search.Edit1->clear();
        search.Button1->click();
        EXPECT_EQ(search.DBGrid1->rowCount(), 9); // blank: every fabric, by id
        EXPECT_EQ(search.DBGrid1->item(0, 1)->text(), QStringLiteral("1"));
        search.Edit1->setText(QStringLiteral("牛津"));
        search.Button1->click();
        ASSERT_EQ(search.DBGrid1->rowCount(), 1);
        // Opening the row asks to confirm; the fixture answers yes, so fabric 4 loads.
        search.OpenRow(0);
    });
    trigger("FileQuery");
    EXPECT_EQ(prompts.value(0), QStringLiteral("真的要加载\"SX-2104 牛津纺\"吗？"));
    ASSERT_NE(main->FabricView(), nullptr);
    EXPECT_EQ(main->FabricView()->Tex.TexId, 4);
}

TEST_P(LibraryWindows, OrderDataQueryListsTheDemoFabricsAndOpensOne)
{
    trigger("FileOpenTechnic");
    // QPointer becomes null once the window is deleted, which the test checks after opening a row.
    QPointer<TFormToolQuery> query = main->findChild<TFormToolQuery *>();
    ASSERT_NE(query, nullptr);
    ASSERT_TRUE(query->isVisible());
    EXPECT_EQ(query->advFabric->item(0, 2)->text(), QStringLiteral("SX-2109 竹节段染格"));
    EXPECT_EQ(query->advFabric->item(8, 9)->text(), QStringLiteral("1"));

    // Typed in lower case, the customer number shows in upper case, and the query then matches the
    // single order KH-2605.
    QTest::keyClicks(query->edtCustomNo, QStringLiteral("kh-2605"));
    EXPECT_EQ(query->edtCustomNo->text(), QStringLiteral("KH-2605"));
    query->BTNquery->click();
    ASSERT_EQ(query->advFabric->rowCount(), 1);
    EXPECT_EQ(query->advFabric->item(0, 1)->text(), QStringLiteral("1"));
    query->OpenRow(0);
    EXPECT_EQ(prompts.value(0), QStringLiteral("确定加载\"SX-2105 斜纹格\"吗？"));
    // The query window deletes itself later; flushing the deferred deletes makes that happen
    // before the pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(query.isNull());
    EXPECT_EQ(main->FabricView()->Tex.TexId, 5);
}

TEST_P(LibraryWindows, ChapterMaintenanceAddsRenamesAndSaysWhatTheDatabaseRefused)
{
    onDialog<TfrmFabricStore>([this](TfrmFabricStore &store) {
        store.btnAdd->click();
        store.teName->setText(QStringLiteral("秋冬新品"));
        store.btnSave->click();
        EXPECT_EQ(store.teName->text(), QStringLiteral("秋冬新品"));
        EXPECT_TRUE(App->KuSetNames.contains(QStringLiteral("秋冬新品")));

        // The database now refuses updates to KuSet with that message; the rename must show the
        // message and leave editing, so btnAdd is enabled again.
        refuseWrites(QStringLiteral("update"), QStringLiteral("KuSet"), QStringLiteral("库名称已被锁定"));
        store.btnEdit->click();
        store.teName->setText(QStringLiteral("春夏新品"));
        store.btnSave->click();
        EXPECT_TRUE(prompts.join(u'|').contains(QStringLiteral("库名称已被锁定")))
            << prompts.join(u'|').toStdString();
        EXPECT_TRUE(store.btnAdd->isEnabled());
    });
    trigger("ViewFabricStore");
    // After the dialog closes, the added set is stored and the refused rename is not.
    EXPECT_EQ(countOf(QStringLiteral("select count(*) from KuSet where Chapter = '秋冬新品'")), 1);
    EXPECT_EQ(countOf(QStringLiteral("select count(*) from KuSet where Chapter = '春夏新品'")), 0);
}

// A set that holds fabrics is never deleted, a nameless one never made; every delete asks.
TEST_P(LibraryWindows, ChapterMaintenanceKeepsSetsInUseAndRefusesANamelessOne)
{
    // Sets are counted first, so the end can show that nothing was added or deleted.
    const int sets = countOf(QStringLiteral("select count(*) from KuSet"));
    onDialog<TfrmFabricStore>([this](TfrmFabricStore &store) {
        store.btnAdd->click();
        store.teName->setText(QStringLiteral("   "));
        store.btnSave->click();
        ASSERT_FALSE(prompts.isEmpty());
        EXPECT_TRUE(prompts.last().contains(QStringLiteral("名称不能为空")));
        // A blank name keeps the dialog in editing mode, so btnCancel is needed before a row can
        // be chosen.
        EXPECT_TRUE(store.btnSave->isEnabled()) << "still editing";
        store.btnCancel->click();

        // Set 2 holds demo fabrics: refused, naming them.
        store.SelectRow(1);
        ASSERT_EQ(store.teCode->text(), QStringLiteral("2"));
        prompts.clear();
        store.btnDel->click();
        // The delete makes exactly one prompt, the refusal; the fixture's yes answer has nothing
        // to confirm here.
        ASSERT_EQ(prompts.size(), 1);
        EXPECT_TRUE(prompts[0].contains(QStringLiteral("不能删除"))) << prompts[0].toStdString();
        EXPECT_TRUE(prompts[0].contains(QStringLiteral("SX-"))) << prompts[0].toStdString();
    });
    trigger("ViewFabricStore");
    EXPECT_EQ(countOf(QStringLiteral("select count(*) from KuSet")), sets);
    EXPECT_EQ(countOf(QStringLiteral("select count(*) from KuSet where trim(Chapter) = ''")), 0);
}

// Fabrics saved with （不分库）, or in a set that is gone, are found under （不分库）.
TEST_P(LibraryWindows, BrowserFindsFabricsOfNoSet)
{
    // Fabric 3 has no set and fabric 5 has set 999, which does not exist; both must show under the
    // last combo entry.
    execBound(app->Q, QStringLiteral("update textitle set yuekuID = '' where texid = 3"));
    execBound(app->Q, QStringLiteral("update textitle set yuekuID = '999' where texid = 5"));
    trigger("FileOpen");
    auto *browser = main->findChild<TFrmSaveTuxing *>();
    ASSERT_NE(browser, nullptr);
    const int last = browser->ComboBox1->count() - 1;
    EXPECT_EQ(browser->ComboBox1->itemText(last), QStringLiteral("（不分库）"));
    browser->ComboBox1->setCurrentIndex(last);
    browser->Button2->click();
    QList<int> ids;
    for (const TChapterFabric &fabric : browser->Samples->Fabrics())
        ids.append(fabric.TexId);
    EXPECT_EQ(ids, QList<int>({3, 5}));
}

QARNA_ON_BOTH_ENGINES(LibraryWindows);
