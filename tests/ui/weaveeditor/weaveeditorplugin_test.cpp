/*
 * Drives the weave editor as the design main window installs it. The editor's four grids must
 * point straight at the active design's weave data, SysWeaveDesign must switch to the weave
 * workbench and add its menus, and a mouse press on a grid must change the design's cells.
 * SysFabricDesign must hide the editor again. The workspace is seeded and connected first, and
 * every prompt is answered yes so no dialog blocks the run.
 */
#include "core/app/app.h"
#include "core/demo/demoworkspace.h"
#include "support/testsupport.h"
#include "ui/app/uiobj.h"
#include "ui/design/frmafabric.h"
#include "ui/design/frmdesignmain.h"
#include "ui/weaveeditor/frmzzmain.h"
#include "ui/weaveeditor/frmzzshowweavee.h"
#include "ui/weaveeditor/weaveeditorplugin.h"
#include "ui/widgets/prompts.h"
#include "ui/widgets/weaveshow.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenuBar>
#include <QMouseEvent>

using namespace qarna;
using namespace qarna::test;

TEST(WeaveEditorPlugin, SwitchShowsTheActiveFabricsWeaveAndEditsIt)
{
    TempWorkspace ws;
    initWorkspace(ws.path());
    TApp app(ws.path());
    app.DataModuleCreate();
    ASSERT_TRUE(app.IsConnected());
    // Every prompt is answered yes; the answerer is cleared after the main window is gone so later
    // tests do not inherit it.
    TPrompts::setAnswerer([](const TPrompts::Prompt &) { return true; });
    {
        TFrmDeSignMain main;
        TFrmZZMain *editor = installWeaveEditor(main);
        main.resize(1400, 900);
        main.show();
        QApplication::processEvents();
        ASSERT_NE(main.ActiveInstance(), nullptr);
        TWeaveDatas &weaves = main.ActiveInstance()->Weaves();
        // These compare pointers, not contents: the grid edits the design's own TWeaveDatas in
        // place, and the cell check below depends on that.
        EXPECT_EQ(editor->WeaveGrid->WeaveData(), &weaves.Weave);
        EXPECT_EQ(editor->WenBanGrid->WeaveData(), &weaves.WenBan);
        EXPECT_EQ(editor->ChuanZongGrid->WeaveData(), &weaves.ChuanZong);
        EXPECT_EQ(editor->ChuanKouGrid->WeaveData(), &weaves.ChuanKou);

        QAction *weaveDesign = main.command(QStringLiteral("SysWeaveDesign"));
        ASSERT_TRUE(weaveDesign->isEnabled());
        weaveDesign->trigger();
        QApplication::processEvents();
        EXPECT_TRUE(editor->isVisible());
        EXPECT_EQ(CurrentWorkbench(), int(wbWeaveDesign));
        QStringList menus;
        for (QAction *menu : main.menuBar()->actions())
            menus << menu->text();
        EXPECT_TRUE(menus.contains(QStringLiteral("转换(&D)")));

        const quint8 before = weaves.Weave.Cells[0][0];
        TWeaveShow &grid = *editor->WeaveGrid;
        // Five pixels in from the bottom-left corner, where the grid draws matrix cell (0, 0),
        // since rows count up from the bottom edge.
        const QPoint at(5, grid.height() - 5);
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), QPointF(grid.mapToGlobal(at)),
                          Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        // sendEvent delivers the press synchronously, so the cell has already changed when the
        // next line reads it.
        QApplication::sendEvent(&grid, &press);
        EXPECT_NE(weaves.Weave.Cells[0][0], before);

        if (qEnvironmentVariableIsSet("QARNA_GRAB_EDITOR"))
            main.grab().save(qEnvironmentVariable("QARNA_GRAB_EDITOR"));

        // The library commands of the main window are live.
        EXPECT_TRUE(main.command(QStringLiteral("ViewOpenWeave"))->isEnabled());
        EXPECT_TRUE(main.command(QStringLiteral("ViewWeaveStore"))->isEnabled());
        main.command(QStringLiteral("SysFabricDesign"))->trigger();
        EXPECT_FALSE(editor->isVisible());
    }
    TPrompts::setAnswerer({});
}
