/*
 * Drives the fabric design main window through its commands, dialogs and direct calls on a test
 * library, checking the active instance's weave, yarn orders, rendered picture and undo history.
 * Each test gets a freshly shown window from SetUp. Every prompt is answered yes and its text is
 * recorded in prompts, so a test can assert that no prompt appeared, or exactly which one did. The
 * tests are parameterized and registered through QARNA_ON_BOTH_ENGINES at the end.
 */
#include "core/app/app.h"
#include "core/app/workspace.h"
#include "core/fabric/caretaker.h"
#include "ui/app/uiobj.h"
#include "ui/design/frmdesignmain.h"
#include "ui/design/frmyarnsorder.h"
#include "ui/widgets/prompts.h"
#include "support/testlibrary.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QMdiArea>
#include <QPlainTextEdit>
#include <QPushButton>

using namespace qarna;
using namespace qarna::test;

namespace {

class DesignMain : public EngineLibraryTest
{
protected:
    void SetUp() override
    {
        LibraryTest::SetUp();
        // Stop if the library could not be prepared, so no window is built on top of a broken
        // library.
        if (HasFatalFailure())
            return;
        // Returning true confirms every prompt. Recording the text lets tests prove that a path
        // raised no prompt, or read the one it raised.
        TPrompts::setAnswerer([this](const TPrompts::Prompt &p) {
            prompts << p.text;
            return true;
        });
        main = std::make_unique<TFrmDeSignMain>();
        main->show();
    }
    void TearDown() override
    {
        // The window is destroyed before the answerer is cleared, so prompts raised while it
        // closes are still answered and recorded.
        main.reset();
        TPrompts::setAnswerer({});
    }
    // Dereferences without a check, so it needs an open design instance behind the window.
    TScChangeFabricShow &view() { return *main->FabricView(); }

    std::unique_ptr<TFrmDeSignMain> main;
    QStringList prompts;
};

} // namespace

TEST_P(DesignMain, StartsWithOneInstanceOnTheBaseWeave)
{
    ASSERT_EQ(main->Instances().size(), 1);
    TFrmAFabric *instance = main->ActiveInstance();
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(instance->Weaves().Weave.WeaveX, 2);  // weave 279, the plain weave
    EXPECT_EQ(instance->Weaves().Weave.Id, 0);       // counts as not taken from the library
    EXPECT_EQ(view().Tex.DensityX, 270);
    EXPECT_EQ(view().Tex.DensityY, 270);
    EXPECT_FALSE(main->SingleRepeatBox()->isChecked());
    EXPECT_TRUE(prompts.isEmpty());
}

TEST_P(DesignMain, EveryEditIsAHistoryStepAndDrawingIsNone)
{
    // The first argument picks the direction: "0" sets the warp and "1" the weft, as the undo
    // checks below show. Each call is one history step.
    main->SetYarnOrder({QStringLiteral("0"), {QStringLiteral("4A4B")}}, 1);
    main->SetYarnOrder({QStringLiteral("1"), {QStringLiteral("4A4B")}}, 1);
    // Rendering twice must add no step, so exactly two undos lead back to the start.
    main->command(QStringLiteral("ViewFabric"))->trigger();
    main->command(QStringLiteral("ViewFabric"))->trigger();
    EXPECT_FALSE(main->ActiveInstance()->Picture.isNull());

    // Drawing again is no step: one undo takes back the weft, the next the warp.
    QAction *undo = main->command(QStringLiteral("BtnUndo"));
    ASSERT_TRUE(undo->isEnabled());
    undo->trigger();
    EXPECT_EQ(view().Tex.WarpOrder, QStringLiteral("4A4B"));
    EXPECT_EQ(view().Tex.WeftOrder, QLatin1String(TFrmAFabric::kDefaultArrangement));
    undo->trigger();
    EXPECT_EQ(view().Tex.WarpOrder, QLatin1String(TFrmAFabric::kDefaultArrangement));
    EXPECT_FALSE(undo->isEnabled()) << "the new design is where its history starts";
    // Undoing every step returns the document to its unmodified state.
    EXPECT_FALSE(main->ActiveDocument()->IsModified());
    main->command(QStringLiteral("BtnRedo"))->trigger();
    main->command(QStringLiteral("BtnRedo"))->trigger();
    EXPECT_EQ(view().Tex.WarpOrder, QStringLiteral("4A4B"));
    EXPECT_EQ(view().Tex.WeftOrder, QStringLiteral("4A4B"));
    // After both redos the history is at its end, so redo is disabled.
    EXPECT_FALSE(main->command(QStringLiteral("BtnRedo"))->isEnabled());
}

TEST_P(DesignMain, ArrangementWindowAppliesEachDirection)
{
    main->command(QStringLiteral("ViewYarnOrder"))->trigger();
    auto *dialog = main->findChild<TFrmYarnsOrder *>(QStringLiteral("FrmYarnsOrder"));
    ASSERT_NE(dialog, nullptr);
    dialog->EdtJorder->setPlainText(QStringLiteral("6A2C"));
    dialog->EdtWorder->setPlainText(QStringLiteral("6A2D"));
    // LayerKind is set away from 0 so the test can see that applying the warp order resets it.
    view().Tex.LayerKind = 2;
    dialog->Button1->click();
    EXPECT_EQ(view().Tex.WarpOrder, QStringLiteral("6A2C"));
    EXPECT_EQ(view().Tex.LayerKind, 0);
    dialog->Button2->click();
    EXPECT_TRUE(prompts.isEmpty()) << prompts.join(u'|').toStdString();
    EXPECT_EQ(view().Tex.WeftOrder, QStringLiteral("6A2D")) << dialog->EdtWorder->toPlainText().toStdString();
    // "6A2D" is 6 yarns plus 2 yarns, so a repeat has 8; the warp "6A2C" also gives 8.
    EXPECT_EQ(view().Tex.WarpCount, 8);
    EXPECT_EQ(view().Tex.WeftCount, 8);
    EXPECT_FALSE(main->ActiveInstance()->Picture.isNull());
}

TEST_P(DesignMain, FabricSurvivesTheLibraryAndAFabricFile)
{
    main->SetFabricById(2, 0);
    const QImage shown = main->ActiveInstance()->Picture;
    ASSERT_FALSE(shown.isNull());
    EXPECT_EQ(main->ActiveInstance()->parentWidget()->windowTitle(), view().Tex.TexName + QStringLiteral("[*]"));
    EXPECT_FALSE(main->ActiveInstance()->parentWidget()->isWindowModified());

    // Saving as a new record gives the design a fresh TexId, which is expected to be above 7. The
    // same design is then written to a fabric file.
    ASSERT_TRUE(main->SaveFabric(true, QStringLiteral("SX-9001 复制"), QStringLiteral("3")));
    const int copy = view().Tex.TexId;
    EXPECT_GT(copy, 7);
    const QString file = ws.file(QStringLiteral("copy.fab"));
    ASSERT_TRUE(main->SaveFabricFile(file));

    // Reloading the copy by id into a fresh instance must reproduce both the name and the exact
    // picture.
    main->NewInstance();
    main->SetFabricById(copy, 0);
    EXPECT_EQ(view().Tex.TexName, QStringLiteral("SX-9001 复制"));
    EXPECT_EQ(main->ActiveInstance()->Picture, shown);

    main->NewInstance();
    ASSERT_TRUE(main->OpenFabricFile(file));
    EXPECT_EQ(main->ActiveInstance()->Picture, shown);
    EXPECT_TRUE(prompts.isEmpty()) << prompts.join(u'|').toStdString();
}

TEST_P(DesignMain, FailedSaveSaysSoAndKeepsTheDesign)
{
    main->SetFabricById(1, 0);
    const TBasicTex before = view().Tex;
    // Dropping the table makes the database write fail partway through the save.
    app->Cmd.exec(QStringLiteral("drop table texYarns"));
    EXPECT_FALSE(main->SaveFabric(true, QStringLiteral("新样"), QString()));
    ASSERT_EQ(prompts.size(), 1);
    EXPECT_TRUE(prompts[0].startsWith(QStringLiteral("保存记录出错")));
    // The in-memory design must compare equal to its state before the failed save.
    EXPECT_EQ(view().Tex, before);
}

TEST_P(DesignMain, EffectsWorkOnThePictureOnly)
{
    main->SetFabricById(1, 0);
    const QImage sharp = main->ActiveInstance()->Picture;
    // An effect changes only the shown picture. Applying it twice changes the picture twice, but
    // it adds no history step and no modification.
    main->command(QStringLiteral("EffectFuzz2"))->trigger();
    const QImage once = main->ActiveInstance()->Picture;
    EXPECT_NE(once, sharp);
    main->command(QStringLiteral("EffectFuzz2"))->trigger();
    EXPECT_NE(main->ActiveInstance()->Picture, once);
    EXPECT_FALSE(main->ActiveDocument()->CanUndo());
    EXPECT_FALSE(main->ActiveDocument()->IsModified());
    // Rendering again is sharp again (each rendering asks for at least the shown size, so the
    // picture may hold one repeat more).
    main->command(QStringLiteral("ViewFabric"))->trigger();
    EXPECT_EQ(main->ActiveInstance()->Picture.copy(sharp.rect()), sharp);
}

TEST_P(DesignMain, CommandsWithoutAnInstance)
{
    // Closing every subwindow leaves no design instance.
    main->mdiArea()->closeAllSubWindows();
    EXPECT_TRUE(main->Instances().isEmpty());
    // A rendering command with no instance does nothing and opens none.
    main->command(QStringLiteral("ViewTrueFabrice"))->trigger();
    EXPECT_TRUE(main->Instances().isEmpty());
    EXPECT_TRUE(main->GetWarpOrder().isEmpty());
    main->SetYarnOrder({QStringLiteral("0"), {QStringLiteral("2A")}}, 0);  // wrong flag
    EXPECT_TRUE(main->Instances().isEmpty());
    // With flag 1, setting an order when nothing is open creates an instance to hold it.
    main->SetYarnOrder({QStringLiteral("0"), {QStringLiteral("2A")}}, 1);
    EXPECT_EQ(main->Instances().size(), 1);
    EXPECT_EQ(main->GetWarpOrder(), QStringLiteral("2A"));
}

TEST_P(DesignMain, InstancesCloseOnlyInFabricDesign)
{
    TUIObj &ui = main->Workbenches().UIObj();
    ASSERT_EQ(main->Instances().size(), 1);
    // Outside fabric design, instances refuse to close, and so does the main window, silently and
    // without any prompt.
    SetCurrentWorkbench(wbWeaveDesign);
    main->mdiArea()->closeAllSubWindows();
    EXPECT_EQ(main->Instances().size(), 1);
    EXPECT_FALSE(main->close());
    EXPECT_TRUE(prompts.isEmpty());
    ui.ShowFabricDesign();
    main->mdiArea()->closeAllSubWindows();
    // Processing events lets the closing subwindows finish before instances are counted.
    QCoreApplication::processEvents();
    EXPECT_TRUE(main->Instances().isEmpty());
}

QARNA_ON_BOTH_ENGINES(DesignMain);
