// A weave of the editor's own with unsaved changes outlives a crash: it is autosaved, offered
// back at the next start as the editor showed it, and its file goes once it is saved or let go.
#include "ui/design/designworkflow.h"

#include "core/app/app.h"
#include "core/fabric/designdocument.h"
#include "support/testsupport.h"
#include "ui/weaveeditor/shownweave.h"

#include <QDir>
#include <QThreadPool>

#include <array>

using namespace qarna;
using namespace qarna::test;

namespace {

class WeaveAutosave : public DesignWorkflow
{
protected:
    // The editor's own weave shown and edited through its grids and its digital entries: cells,
    // drafting, reed and lifting plan, sizes. The commands that show the editor open a design
    // first, so the workbench is switched to directly, with every design closed.
    void editOwnWeave()
    {
        trigger("SysFabricDesign");
        closeEveryInstance();
        main->Workbenches().ShowWeaveDesign();
        QApplication::processEvents();
        ASSERT_TRUE(editor->ShowsOwnWeave());
        ASSERT_TRUE(editor->isVisible());
        editor->ApplyDigitalDrafting(QStringLiteral("2(1,2,3,4)"), QStringLiteral("2"));
        editor->ApplyDigitalLifting(QStringLiteral("1,3\r\n\r\n2\r\n4\r\n1\r\n2"));
        clickWeaveCell(1, 0);
        clickWeaveCell(6, 5);
        // As the window lays itself out again (it evens the lifting plan's picks with the
        // weave's, keeping the cells beyond them).
        editor->Relayout();
        ASSERT_TRUE(editor->IsWeaveModified());
    }
    QStringList autosaved(const QString &pattern = QStringLiteral("*")) const
    {
        return QDir(TFrmDeSignMain::AutosaveFolder()).entryList({pattern}, QDir::Files);
    }
    void autosaveNow()
    {
        main->AutosaveNow();
        QThreadPool::globalInstance()->waitForDone();
    }
};

std::array<QImage, 4> gridPictures(TFrmZZMain &editor)
{
    return {editor.WeaveGrid->Picture(), editor.ChuanZongGrid->Picture(),
            editor.WenBanGrid->Picture(), editor.ChuanKouGrid->Picture()};
}

} // namespace

// The next start after a crash offers the weave with the designs (a damaged file among them is
// said and dropped); 恢复设计 shows it in the weave editor, equal to what was shown and unsaved.
TEST_F(WeaveAutosave, TheOwnWeaveComesBackInTheWeaveEditorAsShown)
{
    editOwnWeave();
    const QString state = shownState(*editor);
    const TWeaveData weave = editor->Weave();
    const auto pictures = gridPictures(*editor);
    autosaveNow();
    ASSERT_EQ(autosaved().size(), 1);
    ASSERT_EQ(autosaved(QStringLiteral("*.wea")).size(), 1);
    writeBytes(QDir(TFrmDeSignMain::AutosaveFolder()).filePath(QStringLiteral("damaged.wea")),
               "no weave file\n");

    // The session that wrote it is gone without a word; the next one starts.
    TFrmDeSignMain next;
    TFrmZZMain *nextEditor = installWeaveEditor(next);
    next.resize(1280, 720);
    next.show();
    QApplication::processEvents();
    choice = 0; // 恢复设计
    prompts.clear();
    EXPECT_EQ(next.OfferRecovery(), 1);
    ASSERT_EQ(prompts.size(), 1) << prompts.join(u'\n').toStdString();
    EXPECT_TRUE(prompts[0].contains(QStringLiteral("有 2 个"))) << prompts[0].toStdString();
    EXPECT_TRUE(next.statusBar()->currentMessage().contains(QStringLiteral("无法恢复")))
        << next.statusBar()->currentMessage().toStdString();
    QApplication::processEvents();

    EXPECT_EQ(CurrentWorkbench(), int(wbWeaveDesign));
    EXPECT_TRUE(nextEditor->isVisible());
    EXPECT_EQ(shownState(*nextEditor), state);
    EXPECT_EQ(nextEditor->Weave().WeaveCaption, weave.WeaveCaption);
    EXPECT_EQ(nextEditor->Weave().NoZong, weave.NoZong);
    EXPECT_EQ(nextEditor->Weave().NoKou, weave.NoKou);
    EXPECT_EQ(nextEditor->Weave().NoWenBan, weave.NoWenBan);
    EXPECT_EQ(gridPictures(*nextEditor), pictures);
    EXPECT_TRUE(nextEditor->IsWeaveModified());
    EXPECT_TRUE(nextEditor->isWindowModified()) << "recovered work is unsaved work";
    EXPECT_TRUE(next.windowTitle().endsWith(QStringLiteral("[*]")));
    EXPECT_TRUE(next.isWindowModified());
    // It came back on a design of its own, which asks before its work is lost.
    ASSERT_NE(next.ActiveInstance(), nullptr);
    EXPECT_TRUE(next.ActiveInstance()->Document().IsModified());
    EXPECT_TRUE(autosaved().isEmpty());
    if (qEnvironmentVariableIsSet("QARNA_GRAB_RECOVERED"))
        next.grab().save(qEnvironmentVariable("QARNA_GRAB_RECOVERED"));
}

TEST_F(WeaveAutosave, GivingUpRemovesTheFileAndOpensNothing)
{
    editOwnWeave();
    autosaveNow();
    ASSERT_EQ(autosaved().size(), 1);

    TFrmDeSignMain next;
    TFrmZZMain *nextEditor = installWeaveEditor(next);
    next.show();
    QApplication::processEvents();
    const int designs = next.Instances().size();
    choice = 1; // 放弃
    EXPECT_EQ(next.OfferRecovery(), 0);
    EXPECT_TRUE(autosaved().isEmpty());
    EXPECT_EQ(next.Instances().size(), designs);
    EXPECT_FALSE(nextEditor->IsWeaveModified());
}

// The file lives exactly as long as the own weave has unsaved changes; a normal quit, its
// questions answered, leaves nothing.
TEST_F(WeaveAutosave, SavingOrLettingTheWeaveGoRemovesItsFile)
{
    struct Case
    {
        const char *name;
        std::function<void()> act;
    };
    const std::vector<Case> cases {
        {"saved to the library",
         [this] {
             typed = QStringLiteral("自动保存的组织");
             EXPECT_TRUE(editor->SaveWeave(true));
         }},
        {"a new weave, changes let go",
         [this] {
             choice = 1; // 不保存
             editor->NewWeave();
         }},
        {"a design takes its place", [this] { trigger("SysWeaveDesign"); }},
        {"undone back to as it was", [this] {
             for (int i = 0; i < 10 && editor->IsWeaveModified(); ++i)
                 trigger("ActUndo");
             main->AutosaveNow();
         }},
        {"the program quits", [this] {
             choice = 1; // 不保存
             EXPECT_TRUE(main->close());
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        editOwnWeave();
        autosaveNow();
        ASSERT_EQ(autosaved(QStringLiteral("*.wea")).size(), 1);
        c.act();
        QThreadPool::globalInstance()->waitForDone();
        EXPECT_TRUE(autosaved().isEmpty()) << autosaved().join(u' ').toStdString();
    }
}
