// One design, one document: what the windows show, what a save stores and what undo gives back
// are the same thing. Each test walks a path a designer takes through the real windows.
#include "ui/design/designworkflow.h"

#include "core/app/crashreport.h"
#include "core/fabric/designdocument.h"
#include "ui/app/qarnaapplication.h"
#include "ui/design/frmauto.h"
#include "ui/design/frmfabricdensity.h"
#include "ui/design/frmopenyarn.h"
#include "ui/design/frmyarnchoise.h"
#include "ui/design/frmyarncolorpercent.h"
#include "ui/design/frmyarnsorder.h"
#include "ui/weaveeditor/frminputchuanzongorder.h"
#include "ui/weaveeditor/frmzzmain.h"

#include <QCloseEvent>
#include <QElapsedTimer>
#include <QProcess>
#include <QDir>
#include <QFileInfo>
#include <QScrollBar>
#include <QThreadPool>
#include <QTreeWidget>

#include <csignal>
#include <cstdio>
#include <signal.h>

using namespace qarna;
using namespace qarna::test;

namespace {

class DesignHistory : public DesignWorkflow
{
protected:
    TFrmYarnsOrder *arrangements()
    {
        trigger("ViewYarnOrder");
        return main->findChild<TFrmYarnsOrder *>(QStringLiteral("FrmYarnsOrder"));
    }
    // The library row of a fabric as a reader finds it.
    TBasicTex stored(int texId)
    {
        TBasicTex tex;
        EXPECT_TRUE(tex.LoadFromDb(texId, app->Q));
        return tex;
    }
    TDesignDocument &document() { return *main->ActiveDocument(); }
    // The window's picture equals what qarna-cli renders of the library fabric.
    void expectLibraryShowsTheWindow(int texId)
    {
        const QImage shown = picture();
        EXPECT_TRUE(sameCloth(cliRender({QStringLiteral("--fabric"), QString::number(texId)},
                                        shown.size()),
                              shown));
    }
};

} // namespace

// A refused arrangement never reaches the design, so Ctrl+S cannot store it: the library row
// stays as it was and still draws.
TEST_F(DesignHistory, RefusedArrangementIsNeverSaved)
{
    const struct
    {
        bool warp;
        const char *text;
    } cases[] = {{true, ""}, {false, "5000A"}, {true, "3(1A2B"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        main->SetFabricById(4, 0);
        const TBasicTex before = stored(4);
        TFrmYarnsOrder *window = arrangements();
        ASSERT_NE(window, nullptr);
        prompts.clear();
        (c.warp ? window->EdtJorder : window->EdtWorder)->setPlainText(QString::fromUtf8(c.text));
        (c.warp ? window->Button1 : window->Button2)->click();
        ASSERT_EQ(prompts.size(), 1) << "refused in words";
        EXPECT_TRUE(prompts[0].contains(QStringLiteral("无法模拟织物"))) << prompts[0].toStdString();
        EXPECT_FALSE(document().IsModified());
        QTest::mouseClick(main->ActiveInstance()->Image1(), Qt::LeftButton);
        trigger("FileSave");
        const TBasicTex after = stored(4);
        EXPECT_EQ(after.WarpOrder, before.WarpOrder);
        EXPECT_EQ(after.WeftOrder, before.WeftOrder);
        expectLibraryShowsTheWindow(4);
        window->close();
    }
}

// A new edit after undo drops the undone one: undo never brings back what was taken back.
TEST_F(DesignHistory, UndoAfterANewEditGoesBackToWhatWasShown)
{
    TFrmYarnsOrder *window = arrangements();
    ASSERT_EQ(view().Tex.WarpOrder, QStringLiteral("8A4B2D4B"));
    window->EdtJorder->setPlainText(QStringLiteral("20A20B"));
    window->Button1->click();
    trigger("BtnUndo");
    EXPECT_EQ(view().Tex.WarpOrder, QStringLiteral("8A4B2D4B"));
    EXPECT_EQ(window->EdtJorder->toPlainText(), QStringLiteral("8A4B2D4B"));
    window->EdtJorder->setPlainText(QStringLiteral("20A20C"));
    window->Button1->click();
    trigger("BtnUndo");
    EXPECT_EQ(view().Tex.WarpOrder, QStringLiteral("8A4B2D4B"));
    EXPECT_FALSE(main->command(QStringLiteral("BtnUndo"))->isEnabled());
    trigger("BtnRedo");
    EXPECT_EQ(view().Tex.WarpOrder, QStringLiteral("20A20C"));
}

// A weave edit made in 组织设计 is a step of the design: undo and redo in 面料设计 take it back
// and bring it back, in both windows.
TEST_F(DesignHistory, WeaveEditInTheWeaveEditorIsAStepOfTheDesign)
{
    main->SetFabricById(1, 0);
    const QImage original = picture();
    trigger("SysWeaveDesign");
    const quint8 before = editor->Weave().Cells[1][0];
    clickWeaveCell(1, 0);
    ASSERT_NE(editor->Weave().Cells[1][0], before);
    EXPECT_TRUE(main->ActiveInstance()->isWindowModified());
    trigger("SysFabricDesign");
    const QImage edited = picture();
    ASSERT_FALSE(sameCloth(edited, original));

    trigger("BtnUndo");
    EXPECT_TRUE(sameCloth(picture(), original));
    EXPECT_EQ(editor->Weave().Cells[1][0], before);
    trigger("BtnRedo");
    EXPECT_TRUE(sameCloth(picture(), edited));
    EXPECT_NE(editor->Weave().Cells[1][0], before);

    // Undo in the weave editor is the design's undo.
    trigger("SysWeaveDesign");
    trigger("ActUndo");
    trigger("SysFabricDesign");
    EXPECT_TRUE(sameCloth(picture(), original));
    EXPECT_FALSE(main->ActiveInstance()->isWindowModified());
}

// 经纬密度 is one step; an emptied field is asked for again instead of taken as a value.
TEST_F(DesignHistory, DensityIsAStepAndAnEmptyFieldIsRefused)
{
    main->SetFabricById(3, 0);
    const int warp = view().Tex.DensityX;
    const int weft = view().Tex.DensityY;
    ASSERT_NE(warp, 300);
    onDialog<TFrmFabricdensity>([](TFrmFabricdensity &d) {
        d.RadioButton1->setChecked(true);
        typeInto(d.edit3, QStringLiteral("300"));
        typeInto(d.edit4, QStringLiteral("300"));
        d.Button1->click();
    });
    trigger("ViewFabricdensity");
    EXPECT_EQ(view().Tex.DensityX, 300);
    trigger("BtnUndo");
    EXPECT_EQ(view().Tex.DensityX, warp);
    EXPECT_EQ(view().Tex.DensityY, weft);
    EXPECT_EQ(view().Tex.TexId, 3) << "undo never goes past the opened fabric";
    trigger("BtnRedo");
    EXPECT_EQ(view().Tex.DensityX, 300);

    prompts.clear();
    bool stayedOpen = false;
    onDialog<TFrmFabricdensity>([&stayedOpen](TFrmFabricdensity &d) {
        d.RadioButton1->setChecked(true);
        d.edit3->findChild<QLineEdit *>()->clear();
        d.Button1->click();
        stayedOpen = d.isVisible();
    });
    trigger("ViewFabricdensity");
    EXPECT_TRUE(stayedOpen);
    // (A small screen also hears the dialog's advice on the resolution.)
    ASSERT_FALSE(prompts.isEmpty());
    EXPECT_TRUE(prompts.last().contains(QStringLiteral("请输入经纱密度")))
        << prompts.join(u'|').toStdString();
    EXPECT_EQ(view().Tex.DensityX, 300);
}

// 纱线选择 then undo gives back the yarn exactly as it was (plain, at its width), and a save
// stores that, not the fancy yarn.
TEST_F(DesignHistory, UndoOfAYarnChoiceRestoresTheYarnAndTheSaveStoresIt)
{
    main->SetFabricById(3, 0);
    const QImage plain = picture();
    const QString widths = view().GetYarnWidths();
    onDialog<TFrmYarnChoise>([](TFrmYarnChoise &d) {
        QTreeWidgetItem *rowA = d.lvYarnInfo->topLevelItem(0);
        d.lvYarnInfo->setCurrentItem(rowA);
        QTimer::singleShot(0, [] {
            auto *search = qobject_cast<TFrmOpenYarn *>(QApplication::activeModalWidget());
            ASSERT_NE(search, nullptr);
            search->Button1->click();
            search->PickRow(0);
        });
        const QRect at = d.lvYarnInfo->visualItemRect(rowA);
        QTest::mouseClick(d.lvYarnInfo->viewport(), Qt::LeftButton, {}, at.center());
        QTest::mouseDClick(d.lvYarnInfo->viewport(), Qt::LeftButton, {}, at.center());
        d.btn1->click();
    });
    trigger("ViewYarnChange");
    ASSERT_TRUE(view().IsFancyYarn(0));
    ASSERT_FALSE(sameCloth(picture(), plain));

    trigger("BtnUndo");
    EXPECT_FALSE(view().IsFancyYarn(0));
    EXPECT_EQ(view().TexYarns.YarnAt(0), -1);
    EXPECT_EQ(view().GetYarnWidths(), widths);
    EXPECT_TRUE(sameCloth(picture(), plain));
    trigger("FileSave");
    EXPECT_EQ(countOf(QStringLiteral("select count(*) from texYarns where texId = 3")), 0);
    expectLibraryShowsTheWindow(3);
}

// Opening a fabric is the bottom of its history: nothing to undo, and the title says so.
TEST_F(DesignHistory, OpeningAFabricIsTheBottomOfItsHistory)
{
    TFrmYarnsOrder *window = arrangements();
    window->EdtJorder->setPlainText(QStringLiteral("4A4B"));
    window->Button1->click();
    main->NewInstance();
    main->SetFabricById(2, 0);
    EXPECT_FALSE(main->command(QStringLiteral("BtnUndo"))->isEnabled());
    const TBasicTex opened = view().Tex;
    trigger("BtnUndo");
    EXPECT_EQ(view().Tex.WarpOrder, opened.WarpOrder);
    EXPECT_EQ(main->ActiveInstance()->windowTitle(), opened.TexName + QStringLiteral("[*]"));
    EXPECT_FALSE(main->ActiveInstance()->isWindowModified());
}

// 纬纱显色度 is saved with the fabric: reopened and rendered as the window showed it.
TEST_F(DesignHistory, WeftCoverIsSavedAndReopened)
{
    main->SetFabricById(2, 0);
    onDialog<TfrmYarnColorPercent>([](TfrmYarnColorPercent &d) {
        d.ScrollBar1->setValue(40);
        d.accept();
    });
    trigger("ViewWYarnColor");
    ASSERT_EQ(view().WeftCover, 40);
    EXPECT_TRUE(main->ActiveInstance()->isWindowModified());
    trigger("FileSave");
    EXPECT_FALSE(main->ActiveInstance()->isWindowModified());
    const QImage shown = picture();
    expectLibraryShowsTheWindow(2);
    closeEveryInstance();
    main->NewInstance();
    main->SetFabricById(2, 0);
    EXPECT_EQ(view().WeftCover, 40);
    EXPECT_TRUE(sameCloth(picture(), shown));
}

// Closing a changed design, quitting with changed designs and opening another weave over a
// changed one ask 保存 / 不保存 / 取消, and each answer does what it says.
TEST_F(DesignHistory, UnsavedWorkIsAskedAboutWithEachAnswer)
{
    const auto changeWarp = [this](const QString &text) {
        main->SetYarnOrder({QStringLiteral("0"), {text}}, 1);
    };
    // Closing: 取消 keeps the design, 不保存 closes it, 保存 stores it and closes.
    main->SetFabricById(2, 0);
    changeWarp(QStringLiteral("6A6B"));
    prompts.clear();
    choice = 2;
    main->ActiveInstance()->parentWidget()->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(main->Instances().size(), 1);
    ASSERT_EQ(prompts.size(), 1);
    EXPECT_TRUE(prompts[0].contains(QStringLiteral("有未保存的修改")));
    choice = 0;
    main->ActiveInstance()->parentWidget()->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(main->Instances().isEmpty());
    EXPECT_EQ(stored(2).WarpOrder, QStringLiteral("6A6B"));
    main->NewInstance();
    changeWarp(QStringLiteral("3A3B"));
    choice = 1;
    main->ActiveInstance()->parentWidget()->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(main->Instances().isEmpty());

    // Quitting with two changed designs: one question each; 取消 on the second stops the quit.
    main->NewInstance();
    changeWarp(QStringLiteral("2A2B"));
    main->NewInstance();
    changeWarp(QStringLiteral("5A5B"));
    prompts.clear();
    int asked = 0;
    TPrompts::setChoiceAnswerer([&](const TPrompts::Prompt &p) {
        prompts << p.text;
        return ++asked == 1 ? 1 : 2;
    });
    QCloseEvent quit;
    QApplication::sendEvent(main.get(), &quit);
    EXPECT_FALSE(quit.isAccepted());
    EXPECT_EQ(asked, 2);
    TPrompts::setChoiceAnswerer([&](const TPrompts::Prompt &p) {
        prompts << p.text;
        return 1;
    });
    QCloseEvent again;
    QApplication::sendEvent(main.get(), &again);
    EXPECT_TRUE(again.isAccepted());

    // Another weave over a changed one in 组织设计: the weave editor asks, 取消 keeps it.
    main->NewInstance();
    trigger("SysWeaveDesign");
    clickWeaveCell(1, 0);
    ASSERT_TRUE(editor->IsWeaveModified());
    const QString edited = editor->Weave().TextOf(4, 4);
    TPrompts::setChoiceAnswerer([&](const TPrompts::Prompt &p) {
        prompts << p.text;
        return 2;
    });
    prompts.clear();
    editor->OpenWeaveById(view().Tex.WeaveId > 0 ? view().Tex.WeaveId : 279);
    ASSERT_EQ(prompts.size(), 1);
    EXPECT_TRUE(prompts[0].contains(QStringLiteral("组织"))) << prompts[0].toStdString();
    EXPECT_EQ(editor->Weave().TextOf(4, 4), edited);
    TPrompts::setChoiceAnswerer([&](const TPrompts::Prompt &p) {
        prompts << p.text;
        return 1;
    });
    editor->NewWeave();
    EXPECT_FALSE(editor->IsWeaveModified());
    EXPECT_NE(editor->Weave().TextOf(4, 4), edited);
    // The replaced weave is a step of the design: undo brings the edited one back.
    trigger("ActUndo");
    EXPECT_EQ(editor->Weave().TextOf(4, 4), edited);
    trigger("SysFabricDesign");
}

// Saving under the name of another library fabric asks 覆盖 / 另存为 / 取消 instead of making a
// second fabric of that name.
TEST_F(DesignHistory, SavingUnderAnotherFabricsNameAsks)
{
    const QString taken = stored(2).TexName;
    main->SetYarnOrder({QStringLiteral("0"), {QStringLiteral("7A7B")}}, 1);
    const int fabrics = countOf(QStringLiteral("select count(*) from textitle"));
    choice = 2; // 取消
    prompts.clear();
    EXPECT_FALSE(main->SaveFabric(true, taken, QString()));
    ASSERT_EQ(prompts.size(), 1);
    EXPECT_TRUE(prompts[0].contains(QStringLiteral("库中已有名为“%1”的布样").arg(taken)));
    EXPECT_EQ(countOf(QStringLiteral("select count(*) from textitle")), fabrics);
    EXPECT_TRUE(main->ActiveInstance()->isWindowModified());

    choice = 0; // 覆盖
    EXPECT_TRUE(main->SaveFabric(true, taken, QString()));
    EXPECT_EQ(countOf(QStringLiteral("select count(*) from textitle")), fabrics);
    EXPECT_EQ(view().Tex.TexId, 2);
    EXPECT_EQ(stored(2).WarpOrder, QStringLiteral("7A7B"));
    EXPECT_FALSE(main->ActiveInstance()->isWindowModified());
    expectLibraryShowsTheWindow(2);
}

// A running 自动配色 belongs to the design it started on: it stops when another design is
// shown, and the tool windows of a workbench hide with it.
TEST_F(DesignHistory, AutomaticColouringAndToolWindowsStayWithTheirDesign)
{
    main->SetFabricById(2, 0);
    TFrmAFabric *first = main->ActiveInstance();
    trigger("ViewChangeColor");
    auto *colouring = main->findChild<TFrmAuto *>();
    ASSERT_NE(colouring, nullptr);
    colouring->Button2->click();
    ASSERT_TRUE(colouring->Running());
    main->NewInstance();
    const QString colours = view().GetYarnColors();
    EXPECT_FALSE(colouring->Running());
    colouring->Tick();
    EXPECT_EQ(view().GetYarnColors(), colours) << "the new design is never coloured";
    EXPECT_FALSE(main->ActiveDocument()->IsModified());
    EXPECT_FALSE(first->Document().IsModified());

    // Started again on the design shown, then another workbench: the run stops, the window hides.
    colouring->show();
    colouring->Button2->click();
    trigger("SysWeaveDesign");
    EXPECT_FALSE(colouring->Running());
    EXPECT_FALSE(colouring->isVisible());

    editor->action(QStringLiteral("ActNumChuan"))->trigger();
    auto *drafting = editor->DigitalDraftingWindow();
    ASSERT_NE(drafting, nullptr);
    ASSERT_TRUE(drafting->isVisible());
    trigger("SysFabricDesign");
    EXPECT_FALSE(drafting->isVisible());
}

// In the weave editor a digital drafting that changes the sizes, undone step by step, gives
// back each earlier loom draft at its own size.
TEST_F(DesignHistory, WeaveEditorUndoRestoresEachStepAtItsOwnSize)
{
    main->SetFabricById(2, 0);
    trigger("SysWeaveDesign");
    const TWeaveDatas original = main->ActiveInstance()->Weaves();
    editor->ApplyDigitalDrafting(QStringLiteral("4,3,2,6"), QString());
    ASSERT_NE(editor->ChuanZong().TextOf(editor->ChuanZong().WeaveX, editor->ChuanZong().WeaveY),
              original.ChuanZong.TextOf(original.ChuanZong.WeaveX, original.ChuanZong.WeaveY));
    for (int i = 0; i < 4; ++i)
        trigger("ActUndo");
    const TWeaveDatas &shown = main->ActiveInstance()->Weaves();
    EXPECT_EQ(shown.StateText(), original.StateText());
    // End 1 is drawn on one shaft only.
    int shafts = 0;
    for (int y = 0; y < shown.ChuanZong.WeaveY; ++y)
        shafts += shown.ChuanZong.Cell(0, y) != 0;
    EXPECT_EQ(shafts, 1);
    trigger("SysFabricDesign");
}

// The whole path: open, edit, undo, save, close, reopen; the window, the library and
// qarna-cli render show the same cloth at each end.
TEST_F(DesignHistory, OpenEditUndoSaveCloseReopenShowsOneCloth)
{
    main->SetFabricById(5, 0);
    TFrmYarnsOrder *window = arrangements();
    window->EdtJorder->setPlainText(QStringLiteral("12A4C2D"));
    window->Button1->click();
    window->EdtWorder->setPlainText(QStringLiteral("6B6C"));
    window->Button2->click();
    trigger("BtnUndo");
    const QImage shown = picture();
    trigger("FileSave");
    expectLibraryShowsTheWindow(5);
    closeEveryInstance();
    main->NewInstance();
    main->SetFabricById(5, 0);
    EXPECT_EQ(view().Tex.WarpOrder, QStringLiteral("12A4C2D"));
    EXPECT_TRUE(sameCloth(picture(), shown));
}

// A new design on the basic weave is saved with that weave row, not a copy of it; a changed
// weave gets a row of its own, with its preview picture.
TEST_F(DesignHistory, SavedWeaveRowsAreNewOnlyWhenTheWeaveIsAndHaveTheirPreview)
{
    const int weaves = countOf(QStringLiteral("select count(*) from Weaves"));
    ASSERT_TRUE(main->SaveFabric(true, QStringLiteral("新设计 A"), QString()));
    EXPECT_EQ(countOf(QStringLiteral("select count(*) from Weaves")), weaves);
    EXPECT_EQ(view().Tex.WeaveId, app->BaseWeaveId);

    main->NewInstance();
    trigger("SysWeaveDesign");
    clickWeaveCell(1, 0);
    trigger("SysFabricDesign");
    ASSERT_TRUE(main->SaveFabric(true, QStringLiteral("新设计 B"), QString()));
    EXPECT_EQ(countOf(QStringLiteral("select count(*) from Weaves")), weaves + 1);
    execBound(app->Q, QStringLiteral("select ShowFilePath from Weaves where id = ?"),
              {view().Tex.WeaveId});
    ASSERT_TRUE(app->Q.next());
    const QString preview = app->Q.value(0).toString();
    app->Q.finish();
    ASSERT_FALSE(preview.isEmpty());
    EXPECT_TRUE(QFileInfo::exists(app->AppPath + QStringLiteral("WeaveImage/") + preview));
}

// The program that is killed below: it opens a library fabric, edits its weft arrangement
// through the arrangement window, keeps the picture it shows beside the workspace, autosaves
// and waits. It runs only as the child of the test after it.
TEST_F(DesignHistory, DISABLED_ProgramKilledAfterAnEdit)
{
    const QString target = qEnvironmentVariable("QARNA_KILLED_WORKSPACE");
    if (target.isEmpty())
        GTEST_SKIP() << "run by ACrashLeavesAReportAndTheAutosavedDesignIsRecovered";
    main.reset();
    app.reset();
    app = std::make_unique<TApp>(target);
    app->DataModuleCreate();
    TCrashReport::Install(QDir(target).filePath(QStringLiteral("log")), QStringLiteral("test"));
    main = std::make_unique<TFrmDeSignMain>();
    editor = installWeaveEditor(*main);
    TQarnaApplication::NoteCommandsOf(*main);
    main->resize(1280, 720);
    main->show();
    main->SetFabricById(2, 0);
    TFrmYarnsOrder *window = arrangements();
    ASSERT_NE(window, nullptr);
    window->EdtWorder->setPlainText(QStringLiteral("9A3B"));
    window->Button2->click();
    ASSERT_EQ(view().Tex.WeftOrder, QStringLiteral("9A3B"));
    ASSERT_TRUE(picture().save(QDir(target).filePath(QStringLiteral("shown.png"))));
    main->AutosaveNow();
    QThreadPool::globalInstance()->waitForDone();
    std::printf("READY\n");
    std::fflush(stdout);
    QEventLoop().exec(); // until killed
}

// A program killed with SIGSEGV after an edit leaves a report, and the next start offers the
// autosaved design back, equal to what the window showed, when the user answers 恢复设计.
TEST_F(DesignHistory, ACrashLeavesAReportAndTheAutosavedDesignIsRecovered)
{
    QProcess killed;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QARNA_KILLED_WORKSPACE"), ws.path());
    killed.setProcessEnvironment(environment);
    killed.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    killed.start(QCoreApplication::applicationFilePath(),
                 {QStringLiteral("--gtest_also_run_disabled_tests"),
                  QStringLiteral("--gtest_filter=DesignHistory.DISABLED_ProgramKilledAfterAnEdit")});
    QByteArray said;
    QElapsedTimer waited;
    waited.start();
    while (!said.contains("READY") && killed.state() != QProcess::NotRunning && waited.elapsed() < 120000)
        if (killed.waitForReadyRead(1000))
            said += killed.readAllStandardOutput();
    ASSERT_TRUE(said.contains("READY")) << said.toStdString();
    ::kill(pid_t(killed.processId()), SIGSEGV);
    ASSERT_TRUE(killed.waitForFinished(60000));
    EXPECT_EQ(killed.exitStatus(), QProcess::CrashExit);
    const QDir autosave(TFrmDeSignMain::AutosaveFolder());
    ASSERT_EQ(autosave.entryList({QStringLiteral("*.fab")}, QDir::Files).size(), 1);

    // The next start: the report of the session that crashed, with its signal and last command.
    const QString report = TCrashReport::Install(ws.file(QStringLiteral("log")), QStringLiteral("test"));
    TCrashReport::EndSession();
    ASSERT_FALSE(report.isEmpty());
    const QString text = QString::fromUtf8(readBytes(report));
    EXPECT_TRUE(text.contains(QStringLiteral("SIGSEGV"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("ViewYarnOrder"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("stack:"))) << text.toStdString();

    main.reset();
    main = std::make_unique<TFrmDeSignMain>();
    editor = installWeaveEditor(*main);
    main->resize(1280, 720);
    main->show();
    QApplication::processEvents();
    choice = 0; // 恢复设计
    prompts.clear();
    EXPECT_EQ(main->OfferRecovery(), 1);
    ASSERT_EQ(prompts.size(), 1);
    EXPECT_TRUE(prompts[0].contains(QStringLiteral("自动保存"))) << prompts[0].toStdString();
    EXPECT_EQ(view().Tex.WeftOrder, QStringLiteral("9A3B"));
    EXPECT_EQ(view().Tex.TexId, 2) << "it saves where it came from";
    EXPECT_TRUE(main->ActiveInstance()->isWindowModified()) << "recovered work is unsaved work";
    EXPECT_TRUE(sameCloth(picture(), QImage(ws.file(QStringLiteral("shown.png")))));
    EXPECT_TRUE(autosave.entryList({QStringLiteral("*.fab")}, QDir::Files).isEmpty());
    // Saved now, it is the library's fabric 2 as the killed window showed it.
    choice = 1;
    EXPECT_TRUE(main->SaveFabric(false));
    EXPECT_EQ(stored(2).WeftOrder, QStringLiteral("9A3B"));
    expectLibraryShowsTheWindow(2);
}

// The back of a layered fabric is its back layer as seen from its own side: the window keeps it
// as a back picture, so that it is drawn again as the back, and it is what the library draws.
TEST_F(DesignHistory, TheBackOfALayeredFabricStaysABackPicture)
{
    main->SetFabricById(6, 0);
    ASSERT_NE(view().Tex.LayerKind, 0);
    QAction *back = main->findChild<QAction *>(QStringLiteral("PopupBack"));
    ASSERT_NE(back, nullptr);
    back->trigger();
    EXPECT_EQ(main->ActiveInstance()->PictureKind, pkBack);
    const QImage shown = picture();
    EXPECT_TRUE(sameCloth(cliRender({QStringLiteral("--fabric"), QStringLiteral("6"), QStringLiteral("--side"),
                                     QStringLiteral("back")},
                                    shown.size()),
                          shown));
}
