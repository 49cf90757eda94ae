/*
 * Drives the weave editor window through gtest, checking cell sizing and layout, status-bar text,
 * undo and redo steps, the copy and drafting dialogs, digital entries, lifting-sheet import and
 * page setup. The fixture installs answerers on TPrompts and TInputBox so that no modal prompt
 * blocks a test. Each answerer records the prompt text or input request and returns the fixture's
 * answer, input or saveChangesAnswer, which a test sets before it triggers an action. Mouse input
 * goes through helpers that turn a grid cell into widget pixels and send synthetic events straight
 * to the grid. Tests that need the library call connectLibrary first, which builds a workspace in
 * a temporary folder and connects a TApp to it.
 */
#include "core/app/app.h"
#include "core/app/database.h"
#include "core/demo/demoworkspace.h"
#include "core/fabric/caretaker.h"
#include "core/weave/loomdraft.h"
#include "support/testsupport.h"
#include "ui/weaveeditor/shownweave.h"
#include "ui/weaveeditor/frminputchuanzongorder.h"
#include "ui/weaveeditor/frmnowenban.h"
#include "ui/weaveeditor/frmzzchuanzong.h"
#include "ui/weaveeditor/frmzzcopycol.h"
#include "ui/weaveeditor/frmzzcopyhang.h"
#include "ui/weaveeditor/frmzzcopyseries.h"
#include "ui/weaveeditor/frmzzframe.h"
#include "ui/weaveeditor/frmzzwenban.h"
#include "ui/weaveeditor/frmzzmain.h"
#include "ui/weaveeditor/frmzzshowweavee.h"
#include "ui/weaveeditor/showjorder.h"
#include "ui/widgets/inputbox.h"
#include "ui/widgets/prompts.h"
#include "ui/widgets/weaveshow.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

using namespace qarna;
using namespace qarna::test;

namespace {

// Maps cell (x, y) to the pixel at its centre. Columns count from FirstCol to the right, and rows
// count from FirstRow upward from the bottom edge, because y grows up the grid. With RowWidth 10,
// FirstCol 0 and x 2, the x pixel is 2*10+5 = 25. With height 300, RowHeight 10, FirstRow 0 and y
// 0, the y pixel is 300-0-5 = 295.
QPoint centre(const TWeaveShow &grid, int x, int y)
{
    return {(x - grid.FirstCol) * grid.RowWidth() + grid.RowWidth() / 2,
            grid.height() - (y - grid.FirstRow) * grid.RowHeight() - grid.RowHeight() / 2};
}

// Sends a press and then a release at the cell centre. The release carries NoButton as the held
// buttons because the left button is up by then. sendEvent delivers synchronously, so the grid has
// handled both events before click returns.
void click(TWeaveShow &grid, int x, int y)
{
    const QPoint at = centre(grid, x, y);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), QPointF(grid.mapToGlobal(at)),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&grid, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(at), QPointF(grid.mapToGlobal(at)),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&grid, &release);
}

// A move with no button held, which the status bar tests use to make the editor report the grid
// and cell under the pointer.
void hover(TWeaveShow &grid, int x, int y)
{
    const QPoint at = centre(grid, x, y);
    QMouseEvent move(QEvent::MouseMove, QPointF(at), QPointF(grid.mapToGlobal(at)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&grid, &move);
}

class WeaveEditor : public ::testing::Test
{
protected:
    // Installs the answerers before the editor is built, so prompts raised while it is constructed
    // or shown are answered too. The window is resized, shown and given a round of events so that
    // layout has run before a test reads grid sizes.
    void SetUp() override
    {
        // Every plain prompt is logged and answered with answer; tests set it to false to decline
        // a question.
        TPrompts::setAnswerer([this](const TPrompts::Prompt &p) {
            prompts << p.text;
            return answer;
        });
        // Each input request logs its prompt and returns input; an empty optional acts as a
        // cancelled box.
        TInputBox::setAnswerer([this](const TInputBox::Request &r) -> std::optional<QString> {
            requests << r.prompt;
            return input;
        });
        // Unsaved changes are let go unless a test answers otherwise; other choices take their
        // default button.
        TPrompts::setChoiceAnswerer([this](const TPrompts::Prompt &p) {
            if (p.choices.contains(QStringLiteral("不保存"))) {
                saveQuestions << p.text;
                return saveChangesAnswer;
            }
            prompts << p.text;
            return p.defaultChoice;
        });
        // Built after the answerers, which capture this and return the fixture's fields.
        editor = std::make_unique<TFrmZZMain>();
        editor->resize(1200, 900);
        editor->show();
        QApplication::processEvents();
    }
    // The editor is destroyed first, while the answerers still point into this fixture. Each
    // answerer is then reset to empty so that later tests do not call into a finished fixture.
    void TearDown() override
    {
        editor.reset();
        TPrompts::setAnswerer({});
        TPrompts::setChoiceAnswerer({});
        TInputBox::setAnswerer({});
    }
    // Creates the workspace files in the temporary folder, opens a TApp on it and creates its data
    // module, so that library data such as the basic weaves can be loaded.
    void connectLibrary()
    {
        initWorkspace(ws.path());
        app = std::make_unique<TApp>(ws.path());
        app->DataModuleCreate();
        ASSERT_TRUE(app->IsConnected());
    }

    // Temporary folder that holds the workspace and every file the tests write.
    TempWorkspace ws;
    std::unique_ptr<TApp> app;
    std::unique_ptr<TFrmZZMain> editor;
    // Text of each plain prompt in order; tests compare whole lists to prove that exactly one
    // message was shown.
    QStringList prompts;
    QStringList requests;
    // Prompts that offer the 不保存 choice, kept apart from other prompts.
    QStringList saveQuestions;
    int saveChangesAnswer = 1; // 不保存
    bool answer = true;
    std::optional<QString> input;
};

} // namespace

// The cases show that requested sizes are clamped to 3..10: 2 and -5 become 3, and 11 becomes 10.
// The weave and lifting grids take the same size.
TEST_F(WeaveEditor, CellSizeClampsAndResizeKeepsTwentyFourShafts)
{
    struct Case
    {
        // Size passed to SetCellSize.
        int requested;
        int expected;
    } cases[] = {{2, 3}, {-5, 3}, {11, 10}, {7, 7}, {10, 10}};
    for (const Case &c : cases) {
        editor->SetCellSize(c.requested);
        EXPECT_EQ(editor->CellSize, c.expected) << c.requested;
        EXPECT_EQ(editor->Weave().RowWidth, c.expected);
        EXPECT_EQ(editor->WenBan().RowHeight, c.expected);
    }
    // The last case left the size at 10, and ActBig still leaves 10.
    editor->action(QStringLiteral("ActBig"))->trigger();
    EXPECT_EQ(editor->CellSize, 10);

    for (QSize size : {QSize(800, 600), QSize(1500, 1000), QSize(640, 480)}) {
        editor->resize(size);
        QApplication::processEvents();
        // ViewCols is read after processEvents so it reflects the new size. The weave and drafting
        // grids share this column count so that ends line up, while the lifting and drafting grids
        // keep 24 shafts and the reed grid keeps 2 rows.
        const int cols = editor->ViewCols;
        EXPECT_EQ(editor->WenBanGrid->Col, 24);
        EXPECT_EQ(editor->ChuanZongGrid->Row, 24);
        EXPECT_EQ(editor->ChuanKouGrid->Row, 2);
        EXPECT_EQ(editor->WeaveGrid->Col, cols);
        EXPECT_EQ(editor->ChuanZongGrid->Col, cols);
        EXPECT_EQ(editor->WeaveGrid->Row, editor->ViewRows);
        // Everything fits inside the panel.
        EXPECT_LE(editor->WeaveGrid->geometry().right(), editor->PanelMain->width());
        EXPECT_LE(editor->ChuanKouGrid->geometry().bottom(), editor->PanelMain->height());
    }
    // A panel wider than 512 columns shows 512 at most and the scroll bar stays valid.
    editor->SetCellSize(3);
    editor->resize(3000, 700);
    QApplication::processEvents();
    // At cell size 3, a 3000 pixel panel would hold far more than 512 columns, so the count is
    // capped at 512. With all 512 shown, the scroll bar has nothing to scroll and its maximum is
    // 0.
    EXPECT_EQ(editor->ViewCols, 512);
    EXPECT_EQ(editor->ScrollW->maximum(), 0);
}

// Status panels are indexed from 0: panel 3 names the grid under the pointer, panel 1 gives the
// cell one-based (cell 2,3 reads 3,4) and panel 2 gives the repeat sizes.
TEST_F(WeaveEditor, StatusBarFollowsThePointer)
{
    hover(*editor->ChuanZongGrid, 2, 3);
    EXPECT_EQ(editor->StatusPanels[3]->text(), QStringLiteral("鼠标所在位置：穿综图"));
    EXPECT_EQ(editor->StatusPanels[1]->text(), QStringLiteral("经：3,纬：4"));
    // A fresh editor's weave is 4 by 4, as panel 2 reports.
    hover(*editor->WeaveGrid, 0, 0);
    EXPECT_EQ(editor->StatusPanels[3]->text(), QStringLiteral("鼠标所在位置：组织图"));
    EXPECT_EQ(editor->StatusPanels[2]->text(), QStringLiteral("经循环=4,纬循环=4"));
}

// Each click is one undo step: two undos take back the weave click and the second lifting click,
// and they leave the first lifting click.
TEST_F(WeaveEditor, EachEditIsAStepAndUndoRestoresItAtItsOwnSize)
{
    // NewWeave starts an unmodified document; Qt shows the [*] placeholder in the title as a mark
    // only while isWindowModified is true.
    editor->NewWeave();
    EXPECT_EQ(editor->windowTitle(), QStringLiteral("新建组织 - Qarna织物设计系统[*]"));
    EXPECT_FALSE(editor->isWindowModified());

    click(*editor->WenBanGrid, 0, 0);
    click(*editor->WenBanGrid, 1, 1);
    click(*editor->WeaveGrid, 2, 2);
    EXPECT_TRUE(editor->isWindowModified());
    editor->Undo();
    editor->Undo();
    EXPECT_EQ(editor->WenBan().Cells[0][0], 1);
    EXPECT_EQ(editor->WenBan().Cells[1][1], 0);
    EXPECT_EQ(editor->Weave().Cells[2][2], 0);
    editor->Redo();
    EXPECT_EQ(editor->WenBan().Cells[1][1], 1);
    // A new edit after undo drops the undone one: redo has nothing to bring back.
    click(*editor->WeaveGrid, 3, 3);
    EXPECT_FALSE(editor->action(QStringLiteral("ActRedo"))->isEnabled());
    editor->Redo();
    EXPECT_EQ(editor->Weave().Cells[2][2], 0);

    // A step taken before a size change comes back at its own size.
    editor->Weave().WeaveY = 2;
    editor->Relayout();
    editor->CommitEdit();
    editor->Undo();
    EXPECT_EQ(editor->Weave().WeaveY, 4);
    EXPECT_EQ(editor->WenBan().WeaveY, 4);
    EXPECT_EQ(editor->Weave().Cells[3][3], 1);
    EXPECT_EQ(editor->WenBan().Cells[1][1], 1);
    editor->Redo();
    EXPECT_EQ(editor->Weave().WeaveY, 2);
}

// The editor edits the TWeaveDatas passed to SetWeaves in place: a click shows up in fabric, and
// NewWeave clears fabric's cells and resets its caption.
TEST_F(WeaveEditor, GridsShowTheMatricesTheyAreHanded)
{
    TWeaveDatas fabric;
    fabric.Weave.WeaveX = 2;
    fabric.Weave.WeaveY = 2;
    fabric.Weave.WeaveCaption = QStringLiteral("平纹");
    editor->SetWeaves(fabric);
    EXPECT_EQ(editor->windowTitle(), QStringLiteral("平纹 - Qarna织物设计系统[*]"));
    click(*editor->WeaveGrid, 1, 0);
    EXPECT_EQ(fabric.Weave.Cells[1][0], 1);
    EXPECT_EQ(fabric.WenBan.WeaveY, 2); // the lifting plan follows the picks
    editor->NewWeave();
    EXPECT_EQ(fabric.Weave.Cells[1][0], 0);
    EXPECT_EQ(fabric.Weave.WeaveCaption, QStringLiteral("新建组织"));
}

// With 4 ends, actShunChuan drafts straight, putting end x on shaft x. ActMakeZuzhi then derives
// the weave from the drafting and lifting plan, so lifting cells (0,0) and (1,1) give weave cells
// (0,0) and (1,1) and leave (1,0) empty.
TEST_F(WeaveEditor, ThreadingStylesAndDerivationsAreStepsOfTheirOwn)
{
    editor->NewWeave();
    editor->Weave().WeaveX = 4;
    editor->Relayout();
    editor->CommitEdit();
    editor->action(QStringLiteral("actShunChuan"))->trigger();
    for (int x = 0; x < 4; ++x)
        EXPECT_EQ(editor->ChuanZong().Cells[x][x], 1);
    // Lifting cells set directly record no step of their own, so the next undo takes them back
    // together with the derived weave.
    editor->WenBan().Cells[0][0] = 1;
    editor->WenBan().Cells[1][1] = 1;
    editor->action(QStringLiteral("ActMakeZuzhi"))->trigger();
    EXPECT_EQ(editor->Weave().Cells[0][0], 1);
    EXPECT_EQ(editor->Weave().Cells[1][1], 1);
    EXPECT_EQ(editor->Weave().Cells[1][0], 0);
    // Undo takes back the derived weave (with the lifting cells set with it), then the drafting.
    editor->Undo();
    EXPECT_EQ(editor->Weave().Cells[0][0], 0);
    EXPECT_EQ(editor->ChuanZong().Cells[1][1], 1);
    editor->Undo();
    EXPECT_EQ(editor->ChuanZong().Cells[1][1], 0);
}

// A non-numeric answer to the shaft-count request gives one refusal message, and the request is
// asked only once.
TEST_F(WeaveEditor, AutoDraftRefusesAWordAndCancelledPromptStillDerivesLifting)
{
    editor->NewWeave();
    editor->Weave().WeaveX = 2;
    editor->Weave().WeaveY = 2;
    editor->Weave().Cells[0][0] = 1;
    editor->Weave().Cells[1][1] = 1;
    editor->Relayout();
    input = QStringLiteral("abc");
    editor->action(QStringLiteral("actAutoChuan"))->trigger();
    EXPECT_EQ(prompts, QStringList {QStringLiteral("纹板数必须为数字！")});
    EXPECT_EQ(requests, QStringList {QStringLiteral("请输入平纹纹板数 ")});

    // Cancelled: the lifting plan comes from the drafting that is there.
    input.reset();
    editor->ChuanZong().Cells[0][0] = 1;
    editor->ChuanZong().Cells[1][1] = 1;
    editor->action(QStringLiteral("actMakeWenbanChuanZong"))->trigger();
    EXPECT_EQ(editor->WenBan().Cells[0][0], 1);
    EXPECT_EQ(editor->WenBan().Cells[1][1], 1);

    // A numeric answer lets automatic drafting run, which fills NoZong with a drafting code.
    input = QStringLiteral("2");
    editor->action(QStringLiteral("actAutoChuan"))->trigger();
    EXPECT_FALSE(editor->Weave().NoZong.isEmpty());
}

// Each case names an action, its caption, shortcut text and visibility. An empty shortcut string
// makes an empty QKeySequence, so those actions must carry no shortcut.
TEST_F(WeaveEditor, MenusAndCommandsCarryTheirCaptionsAndShortcuts)
{
    struct Case
    {
        const char *name;
        const char16_t *caption;
        const char *shortcut;
        bool visible;
    } cases[] = {{"DelNew", u"新建", "Ctrl+N", true},
                 {"actDrawArea", u"选区", "Ctrl+A", true},
                 {"actCopyAreaEx", u"连续复制(↑)", "Ctrl+L", true},
                 {"actClearArea", u"清除选区内容", "Del", true},
                 {"DelExit", u"退出(&X)", "", false},
                 {"N3", u"输入纹板数(&W)", "", false},
                 {"ActMakeChuanZong", u"组织图,纹版图-＞穿综图", "", true}};
    for (const Case &c : cases) {
        QAction *action = editor->action(QString::fromLatin1(c.name));
        ASSERT_NE(action, nullptr) << c.name;
        EXPECT_EQ(action->text(), QString::fromUtf16(c.caption));
        EXPECT_EQ(action->shortcut(), QKeySequence(QString::fromLatin1(c.shortcut))) << c.name;
        EXPECT_EQ(action->isVisible(), c.visible) << c.name;
    }
    QStringList menus;
    // Only visible top-level menus are listed, in menu-bar order.
    for (QAction *menu : editor->WorkMenu->actions())
        if (menu->isVisible())
            menus << menu->text();
    EXPECT_EQ(menus,
              (QStringList {QStringLiteral("文件(&F)"), QStringLiteral("编辑(&E)"),
                            QStringLiteral("视图(&V)"), QStringLiteral("转换(&D)")}));
    // The editor never closes on request.
    editor->action(QStringLiteral("DelExit"))->trigger();
    EXPECT_TRUE(editor->isVisible());
}

// Row copy opens on the lifting plan. In the lifting plan Cells is indexed [shaft][pick].
TEST_F(WeaveEditor, RowAndColumnCopy)
{
    editor->action(QStringLiteral("ActCopyRow"))->trigger();
    TFrmZzCopyhang *rows = editor->RowCopyWindow();
    ASSERT_NE(rows, nullptr);
    EXPECT_TRUE(rows->RadWenBan->isChecked());
    TWeaveData &lifting = editor->WenBan();
    lifting.WeaveX = 4;
    for (int y = 0; y < 4; ++y)
        lifting.Cells[y][y] = 1; // row y marks shaft y + 1
    auto set = [](QSpinBox *a, QSpinBox *b, QSpinBox *c, QSpinBox *d, std::array<int, 4> v) {
        a->setValue(v[0]);
        b->setValue(v[1]);
        c->setValue(v[2]);
        d->setValue(v[3]);
    };
    set(rows->egx, rows->Egy, rows->SWidth, rows->SRepeat, {1, 6, 4, 20});
    // A block of 4 rows starting at row 1 is copied from row 6 on. Rows 6 to 25 are checked, and
    // row r carries the shaft of source row (r-6) mod 4: row 11, for example, gets index 1, which
    // is shaft 2.
    QTest::mouseClick(rows->BtnOk, Qt::LeftButton);
    for (int row = 6; row <= 25; ++row)
        EXPECT_EQ(lifting.Cells[(row - 6) % 4][row - 1], 1) << row;
    EXPECT_TRUE(rows->isVisible()); // stays open

    // Overlapping: every row 1..4 ends as the old row 1.
    lifting.Clear();
    lifting.Cells[0][0] = 1;
    lifting.Cells[1][1] = 1;
    set(rows->egx, rows->Egy, rows->SWidth, rows->SRepeat, {1, 2, 2, 3});
    rows->OkClick();
    for (int row = 0; row < 4; ++row) {
        EXPECT_EQ(lifting.Cells[0][row], 1) << row;
        EXPECT_EQ(lifting.Cells[1][row], 0) << row;
    }
    // Targets beyond the allocation are clipped.
    set(rows->egx, rows->Egy, rows->SWidth, rows->SRepeat, {1, 120, 1, 4096});
    // Target rows start at 120 and run past the plan's 128 picks. Index 127 is still written and
    // the rest is dropped without an error.
    rows->OkClick();
    EXPECT_EQ(lifting.Cells[0][127], 1);

    editor->action(QStringLiteral("ActCopyCol"))->trigger();
    TFrmZzCopyCol *cols = editor->ColumnCopyWindow();
    EXPECT_TRUE(cols->RadWeave->isChecked());
    TWeaveData &weave = editor->Weave();
    weave.Clear();
    weave.Cells[0][1] = 1;
    set(cols->egx, cols->Egy, cols->SWidth, cols->SRepeat, {1, 500, 1, 100});
    // Copying end 1 from end 500 onward for 100 repeats reaches index 511, the last weave column,
    // and fills end 500 (index 499) on the way.
    cols->OkClick();
    EXPECT_EQ(weave.Cells[511][1], 1);
    EXPECT_EQ(weave.Cells[499][1], 1);
}

// Series copy opens on the lifting plan in the weft direction; this test switches it to the weave
// and the warp.
TEST_F(WeaveEditor, SeriesCopyRepeatsABlockAndTakesTheSelection)
{
    editor->action(QStringLiteral("ActCopySeries"))->trigger();
    TFrmZzCopySeries *series = editor->SeriesCopyWindow();
    ASSERT_NE(series, nullptr);
    EXPECT_TRUE(series->RadWenBan->isChecked());
    EXPECT_TRUE(series->RadWei->isChecked());
    TWeaveData &weave = editor->Weave();
    weave.Cells[0][0] = 1;
    weave.Cells[1][1] = 2;
    series->RadWeave->setChecked(true);
    series->RadJing->setChecked(true);
    series->Egx->setValue(2);
    series->EgY->setValue(2);
    series->SRepeat->setValue(3);
    // Ends 1..2 (Egx 2) are repeated three times along the warp, so the pair lands at indices 0-1,
    // 2-3 and 4-5, and index 6 stays empty. The value 2 copied into Cells[2t+1][1] shows that cell
    // values are copied as they are.
    series->OkClick();
    for (int t = 0; t < 3; ++t) {
        EXPECT_EQ(weave.Cells[2 * t][0], 1) << t;
        EXPECT_EQ(weave.Cells[2 * t + 1][1], 2) << t;
    }
    EXPECT_EQ(weave.Cells[6][0], 0);

    // Prefilled from the lifting plan's selection.
    editor->WenBanGrid->Selection = {3, 5, 1, 2};
    editor->SetActiveGrid(editor->WenBanGrid);
    editor->action(QStringLiteral("actCopyAreaEx"))->trigger();
    EXPECT_EQ(series->Bgx->value(), 2);
    EXPECT_EQ(series->Egx->value(), 4);
    EXPECT_EQ(series->BgY->value(), 3);
    EXPECT_EQ(series->EgY->value(), 6);
    EXPECT_TRUE(series->RadWenBan->isChecked());
}

// Setting 8 shafts in the drafting dialog also makes the lifting plan 8 wide. The lifting dialog
// opens showing that width, and changing it to 6 leaves the drafting at 8 shafts.
TEST_F(WeaveEditor, ShaftAndLiftingColumnDialogs)
{
    TFrmZZChuanZong shafts(*editor);
    shafts.egx->setValue(8);
    shafts.OkClick();
    EXPECT_EQ(editor->ChuanZong().WeaveY, 8);
    EXPECT_EQ(editor->WenBan().WeaveX, 8);
    TFrmZZWenban lifting(*editor);
    EXPECT_EQ(lifting.egX->value(), 8);
    lifting.egX->setValue(6);
    lifting.OkClick();
    EXPECT_EQ(editor->WenBan().WeaveX, 6);
    EXPECT_EQ(editor->ChuanZong().WeaveY, 8);
}

// Needs the library: the combo lists basic weaves after a first item that only resizes.
TEST_F(WeaveEditor, LoomParametersResizeAndFillWithABasicWeave)
{
    connectLibrary();
    TFrmZZFrame dialog(*editor);
    ASSERT_GT(dialog.CmbWeave->count(), 1);
    EXPECT_EQ(dialog.CmbWeave->itemText(0), QStringLiteral("组织操作"));
    // Only resizing.
    const int ends = editor->Weave().WeaveX;
    const int shafts = editor->ChuanZong().WeaveY;
    // egx sets the ends, egy the picks and egz the shafts; the lifting plan takes the shafts as
    // its width and the picks as its height.
    dialog.egx->setValue(6);
    dialog.egy->setValue(4);
    dialog.egz->setValue(5);
    dialog.OkClick();
    EXPECT_EQ(editor->Weave().WeaveX, 6);
    EXPECT_EQ(editor->ChuanZong().WeaveY, 5);
    EXPECT_EQ(editor->WenBan().WeaveX, 5);
    EXPECT_EQ(editor->WenBan().WeaveY, 4);
    // The new sizes are one step: undo gives back the sizes before.
    editor->Undo();
    EXPECT_EQ(editor->Weave().WeaveX, ends);
    EXPECT_EQ(editor->ChuanZong().WeaveY, shafts);
    editor->Redo();
    EXPECT_EQ(editor->Weave().WeaveX, 6);

    // A 2 x 2 basic weave tiles three by two times.
    TFrmZZFrame fill(*editor);
    TWeaveData pattern;
    int item = 1;
    for (; item < fill.CmbWeave->count(); ++item) {
        ASSERT_TRUE(pattern.LoadFromWeaveData(app->Q, fill.CmbWeave->itemData(item).toInt()));
        if (pattern.WeaveX == 2 && pattern.WeaveY == 2)
            break;
    }
    ASSERT_LT(item, fill.CmbWeave->count()) << "no 2 x 2 basic weave";
    fill.CmbWeave->setCurrentIndex(item);
    fill.OkClick();
    for (int x = 0; x < 6; ++x)
        for (int y = 0; y < 4; ++y)
            EXPECT_EQ(editor->Weave().Cells[x][y], pattern.Cells[x % 2][y % 2]) << x << y;
}

// The code 2(1,2,3,4) repeats shafts 1..4 twice across the 8 ends, so end 6 (index 5) goes on
// shaft 2. Both codes are stored on the weave exactly as entered.
TEST_F(WeaveEditor, DigitalEntries)
{
    editor->NewWeave();
    editor->Weave().WeaveX = 8;
    editor->Relayout();
    editor->ApplyDigitalDrafting(QStringLiteral("2(1,2,3,4)"), QStringLiteral("2"));
    EXPECT_EQ(editor->ChuanZong().Cells[0][0], 1);
    EXPECT_EQ(editor->ChuanZong().Cells[5][1], 1);
    EXPECT_EQ(editor->Weave().NoZong, QStringLiteral("2(1,2,3,4)"));
    EXPECT_EQ(editor->Weave().NoKou, QStringLiteral("2"));

    // The lifting plan is not cleared: picks without a line keep their cells.
    editor->WenBan().Cells[3][5] = 1;
    editor->ApplyDigitalLifting(QStringLiteral("1,3\r\n\r\n2"));
    EXPECT_EQ(editor->WenBan().Cells[0][0], 1);
    EXPECT_EQ(editor->WenBan().Cells[2][0], 1);
    EXPECT_EQ(editor->WenBan().Cells[1][2], 1);
    EXPECT_EQ(editor->WenBan().Cells[3][5], 1);
    EXPECT_EQ(editor->Weave().NoWenBan, QStringLiteral("1,3\r\n\r\n2"));

    // SetText drops trailing spaces and tabs on each line and joins the lines with CRLF.
    TFrmNoWenBan dialog;
    dialog.SetText(QStringLiteral("1,2\t \n3  "));
    EXPECT_EQ(dialog.Text(), QStringLiteral("1,2\r\n3"));
}

// A lifting sheet replaces the lifting plan and keeps the drafting: the weave is made anew from
// both, one step; ends on shafts the sheet lacks are only cut when the user says so.
TEST_F(WeaveEditor, LiftingSheetKeepsTheDraftingAndAsksBeforeCutting)
{
    // A 2/2 twill of 8 ends and 8 picks drafted straight on 8 shafts.
    editor->NewWeave();
    editor->Weave().WeaveX = 8;
    editor->Weave().WeaveY = 8;
    editor->Relayout();
    editor->CommitEdit();
    editor->ApplyDigitalDrafting(QStringLiteral("1,2,3,4,5,6,7,8"), QString());
    QStringList lines;
    for (int p = 0; p < 8; ++p)
        lines << QStringLiteral("%1,%2").arg(p + 1).arg((p + 1) % 8 + 1);
    editor->ApplyDigitalLifting(lines.join(u'\n'));
    editor->action(QStringLiteral("ActMakeZuzhi"))->trigger();
    ASSERT_EQ(editor->Weave().Cells[1][0], 1);
    // Snapshot of what the editor shows; later comparisons prove that a refused read or an undo
    // leaves everything as it was.
    const QString twill = shownState(*editor);

    // Four shafts over six picks: refused by the user first, then taken.
    const QString sheet = ws.file(QStringLiteral("four.csv"));
    // Six rows of four columns: each row is a pick and each column one of shafts 1..4.
    writeBytes(sheet, "1,1,0,0\n0,1,1,0\n0,0,1,1\n1,0,0,1\n1,0,1,0\n0,1,0,1\n");
    answer = false;
    // With answer false the cutting question is declined, so the read returns false and the twill
    // stays.
    EXPECT_FALSE(editor->ReadLiftingFile(sheet));
    ASSERT_EQ(prompts.size(), 1);
    EXPECT_EQ(prompts[0],
              QStringLiteral("纹板只有 4 页综，穿综图用到第 8 页综。读入后第 5 到 8 页综上的"
                             "穿综将被删去，是否继续？"));
    EXPECT_EQ(shownState(*editor), twill);
    answer = true;
    ASSERT_TRUE(editor->ReadLiftingFile(sheet));
    const int rows[6][4]
        = {{1, 1, 0, 0}, {0, 1, 1, 0}, {0, 0, 1, 1}, {1, 0, 0, 1}, {1, 0, 1, 0}, {0, 1, 0, 1}};
    EXPECT_EQ(editor->ChuanZong().WeaveY, 4);
    EXPECT_EQ(editor->WenBan().WeaveX, 4);
    EXPECT_EQ(editor->Weave().WeaveX, 8);
    EXPECT_EQ(editor->Weave().WeaveY, 6);
    // Ends 5..8 were on shafts the sheet lacks, so their drafting is cut and their weave columns
    // are empty. Ends 1..4 take their shaft's value on each row of the sheet.
    for (int e = 0; e < 8; ++e) {
        EXPECT_EQ(editor->ChuanZong().Cells[e][e], e < 4 ? 1 : 0) << e;
        for (int p = 0; p < 6; ++p)
            EXPECT_EQ(editor->Weave().Cells[e][p], e < 4 ? rows[p][e] : 0) << e << ',' << p;
    }
    // The file written names the drafting that is left.
    const QString wea = ws.file(QStringLiteral("cut.wea"));
    ASSERT_TRUE(editor->SaveWeaveFile(wea));
    // Line ends are made LF so that the check holds for either ending. The threading section must
    // list only ends 1..4, each on its own shaft, followed by a blank line and the next section.
    const QString written
        = QString::fromUtf8(readBytes(wea)).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    const qsizetype threading = written.indexOf(QStringLiteral("[THREADING]"));
    ASSERT_GE(threading, 0);
    EXPECT_TRUE(
        written.mid(threading).startsWith(QStringLiteral("[THREADING]\n1=1\n2=2\n3=3\n4=4\n\n[")))
        << written.mid(threading, 80).toStdString();
    // One step: undo brings the twill back whole.
    editor->Undo();
    EXPECT_EQ(shownState(*editor), twill);

    // A sheet of as many shafts asks nothing; the weave is the drafting times the sheet.
    prompts.clear();
    const QString eight = ws.file(QStringLiteral("eight.csv"));
    // The first line holds text, not numbers, and is not counted as a pick. The two picks lift
    // shaft 8 and then shaft 1, and with straight drafting end e follows shaft e+1.
    writeBytes(eight, "综1,综2,综3,综4,综5,综6,综7,综8\n0,0,0,0,0,0,0,1\n1,0,0,0,0,0,0,0\n");
    ASSERT_TRUE(editor->ReadLiftingFile(eight));
    EXPECT_TRUE(prompts.isEmpty()) << prompts.join(u'|').toStdString();
    EXPECT_EQ(editor->ChuanZong().WeaveY, 8);
    EXPECT_EQ(editor->Weave().WeaveY, 2);
    for (int e = 0; e < 8; ++e) {
        EXPECT_EQ(editor->Weave().Cells[e][0], e == 7 ? 1 : 0) << e;
        EXPECT_EQ(editor->Weave().Cells[e][1], e == 0 ? 1 : 0) << e;
    }

    // Every number beyond the limits is refused with its line, and nothing changes.
    struct Bad
    {
        // The four bad sheets are a sheet with nothing lifted, a lift in column 30 past 24 shafts,
        // a value other than 0 or 1, and 129 rows after a header, past the 128-row limit. The line
        // number in each message counts the header.
        QByteArray csv;
        const char16_t *message;
    } bad[] = {
        {"0,0,0\n0,0\n", u"表格中没有提起任何综框"},
        {"1,0\n" + QByteArray("0,").repeated(29) + "1\n",
         u"第 2 行：第 30 列提起综框，最多只能有 24 页综"},
        {"1,0\n0,2\n", u"第 2 行：第 2 列的“2”应为 0 或 1"},
        {"R,S\n" + QByteArray("1\n").repeated(129), u"第 130 行：纹板最多只能读入 128 行"},
    };
    const QString shown = shownState(*editor);
    for (const Bad &b : bad) {
        prompts.clear();
        writeBytes(ws.file(QStringLiteral("bad.csv")), b.csv);
        EXPECT_FALSE(editor->ReadLiftingFile(ws.file(QStringLiteral("bad.csv"))));
        ASSERT_EQ(prompts.size(), 1);
        EXPECT_EQ(prompts[0],
                  QStringLiteral("读取Excel纹板出错：") + QString::fromUtf16(b.message));
        EXPECT_EQ(shownState(*editor), shown);
    }
}

// 数字纹板 refuses an entry with a line it cannot take, naming the line, and changes nothing.
TEST_F(WeaveEditor, DigitalLiftingRefusesABadLineWhole)
{
    editor->NewWeave();
    editor->ApplyDigitalLifting(QStringLiteral("1,2"));
    const QString shown = shownState(*editor);
    for (const QString &entry : {QStringLiteral("1\n2,30"), QStringLiteral("3\nabc")}) {
        prompts.clear();
        // The lifting dialog is modal, so a zero-delay timer fills it once its event loop runs.
        // The timer enters the text, presses OK and then closes the dialog, which lets trigger
        // return.
        QTimer::singleShot(0, [&entry] {
            auto *dialog = qobject_cast<TFrmNoWenBan *>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            dialog->SynEdit1->setPlainText(entry);
            dialog->BtnOk->click();
            dialog->BtnClose->click();
        });
        editor->action(QStringLiteral("ActNumWenBan"))->trigger();
        ASSERT_EQ(prompts.size(), 1) << entry.toStdString();
        EXPECT_TRUE(prompts[0].startsWith(QStringLiteral("数字纹板有误：第 2 行：“")))
            << prompts[0].toStdString();
        EXPECT_EQ(shownState(*editor), shown);
        // NoWenBan keeps the last accepted entry, 1,2.
        EXPECT_EQ(editor->Weave().NoWenBan, QStringLiteral("1,2"));
    }
}

TEST_F(WeaveEditor, DigitalDraftingWindowCountsFiltersAndExtracts)
{
    // WarpOrder is replaced by a fixed arrangement so that the window's counts do not depend on a
    // design.
    editor->WarpOrder = [] { return QStringLiteral("4A4B"); };
    editor->Weave().NoZong = QStringLiteral("1,2");
    editor->action(QStringLiteral("ActNumChuan"))->trigger();
    TFrmInPutChuanZongOrder *window = editor->DigitalDraftingWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->Edit1->toPlainText(), QStringLiteral("1,2"));
    EXPECT_EQ(window->Memo1->toPlainText(), QStringLiteral("4A4B"));

    // Button4 counts the threads in the whole arrangement, 4+4 = 8. After characters 2..4 ("4B")
    // are selected, the popup's N1 counts only the selection, giving 4.
    window->Button4->click();
    EXPECT_EQ(window->Label7->text(), QStringLiteral("8"));
    QTextCursor cursor = window->Memo1->textCursor();
    cursor.setPosition(2);
    cursor.setPosition(4, QTextCursor::KeepAnchor);
    window->Memo1->setTextCursor(cursor);
    window->PopupMenu1->findChild<QAction *>(QStringLiteral("N1"))->trigger();
    EXPECT_EQ(window->Label7->text(), QStringLiteral("4"));

    window->Edit1->clear();
    window->Edit1->setFocus();
    // Typed input is filtered: in the drafting field a dot becomes a comma and letters are
    // dropped. The reed field keeps only digits, * and commas, so 2*a3.( becomes 2*3,.
    QTest::keyClicks(window->Edit1, QStringLiteral("1.2.3x"));
    EXPECT_EQ(window->Edit1->toPlainText(), QStringLiteral("1,2,3"));
    window->EdtNoKou->clear();
    QTest::keyClicks(window->EdtNoKou, QStringLiteral("2*a3.("));
    EXPECT_EQ(window->EdtNoKou->text(), QStringLiteral("2*3,"));

    // Button1 counts the ends in the code: blank text gives an empty label, and 2(1,2),3, gives
    // 2*2+1 = 5.
    window->Edit1->setPlainText(QStringLiteral("   "));
    window->Button1->click();
    EXPECT_EQ(window->Label9->text(), QString());
    window->Edit1->setPlainText(QStringLiteral("2(1,2),3,"));
    window->Button1->click();
    EXPECT_EQ(window->Label9->text(), QStringLiteral("5"));

    // Extraction: nothing marked gives an empty text; a straight draft compresses.
    editor->NewWeave();
    // Button7 extracts a code from the editor's current drafting; an empty drafting gives empty
    // text.
    window->Button7->click();
    EXPECT_EQ(window->Edit1->toPlainText(), QString());
    editor->Weave().WeaveX = 12;
    editor->Relayout();
    // Twelve ends on shafts 1..4 in turn give a code that starts with a repeat group.
    for (int x = 0; x < 12; ++x)
        editor->ChuanZong().Cells[x][x % 4] = 1;
    window->Button7->click();
    EXPECT_TRUE(window->Edit1->toPlainText().startsWith(QStringLiteral("2(1,2,3,4)")));
    window->SetReed(QStringLiteral("2"));
    // que applies the code with reed 2 to the editor; NoZong then holds the same text, with no
    // empty element before a closing bracket.
    window->que->click();
    EXPECT_FALSE(window->Edit1->toPlainText().contains(QStringLiteral(",)")));
    EXPECT_EQ(editor->Weave().NoZong, window->Edit1->toPlainText());
    // Applying the extracted code gives the same drafting back.
    for (int x = 0; x < 12; ++x)
        for (int y = 0; y < 4; ++y)
            EXPECT_EQ(editor->ChuanZong().Cells[x][y], y == x % 4 ? 1 : 0) << x << y;
}

TEST_F(WeaveEditor, ArrangementViewerCountsTheSelection)
{
    editor->WarpOrder = [] { return QStringLiteral("4A4B"); };
    editor->WeftOrder = [] { return QStringLiteral("2C"); };
    // N57 loads the weft arrangement and N56 the warp arrangement into the same viewer.
    editor->action(QStringLiteral("N57"))->trigger();
    TShowJOrder *viewer = editor->OrderViewer();
    ASSERT_NE(viewer, nullptr);
    EXPECT_EQ(viewer->Memo1->toPlainText(), QStringLiteral("2C"));
    editor->action(QStringLiteral("N56"))->trigger();
    EXPECT_EQ(viewer->Memo1->toPlainText(), QStringLiteral("4A4B"));
    viewer->Button4->click();
    EXPECT_EQ(viewer->Label7->text(), QStringLiteral("8"));
    // CountThreads gives an empty string for blank text and otherwise the thread total.
    EXPECT_EQ(CountThreads(QStringLiteral(" ")), QString());
    EXPECT_EQ(CountThreads(QStringLiteral("4B")), QStringLiteral("4"));
}

TEST_F(WeaveEditor, PageSetupWithoutPrinterSaysSo)
{
    // The message appears only when no printer is installed, so the test is skipped on machines
    // that have one.
    if (!QPrinterInfo::availablePrinters().isEmpty())
        GTEST_SKIP() << "a printer is installed";
    editor->action(QStringLiteral("DelPrintSet"))->trigger();
    EXPECT_EQ(prompts, QStringList {QStringLiteral("请首先安装打印机")});
}
