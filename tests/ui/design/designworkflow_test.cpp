// The designer's most used paths through the real windows: the main window with its design
// instances and the installed weave editor, driven by their commands and mouse events.
#include "ui/design/designworkflow.h"

#include "core/fabric/basictex.h"
#include "core/app/app.h"
#include "core/app/database.h"
#include "core/fabric/caretaker.h"
#include "core/fabric/fabriccalculator.h"
#include "core/fabric/yarnediting.h"
#include "support/testlibrary.h"
#include "ui/app/uiobj.h"
#include "ui/design/frmafabric.h"
#include "ui/design/frmauto.h"
#include "ui/design/frmautogezi.h"
#include "ui/design/frmdesignmain.h"
#include "ui/design/frmfabricdensity.h"
#include "ui/design/frminputyarnwidths.h"
#include "ui/design/frmopenyarn.h"
#include "ui/design/frmyarnchoise.h"
#include "ui/design/frmyarncolorpercent.h"
#include "ui/design/frmsavefabric.h"
#include "ui/design/frmyarnsorder.h"
#include "ui/design/frmyarnsorderdouble.h"
#include "ui/design/frmyarnsorderpro.h"
#include "ui/weaveeditor/frmzzmain.h"
#include "ui/weaveeditor/weaveeditorplugin.h"
#include "ui/widgets/inputbox.h"
#include "ui/widgets/obzoom.h"
#include "ui/widgets/prompts.h"
#include "ui/widgets/weaveshow.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QMenu>
#include <QSqlQuery>
#include <QTabBar>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QCheckBox>
#include <QScrollBar>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>
#include <QTableView>
#include <QTreeWidget>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>

using namespace qarna;
using namespace qarna::test;


TEST_F(DesignWorkflow, ClosingEveryDesignThenSwitchingNeverUsesAFreedWeave)
{
    main->NewInstance();
    TFrmAFabric *first = main->Instances().first();
    // Closing one of two designs hands the editor the other one.
    first->parentWidget()->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(main->Instances().size(), 1);
    EXPECT_EQ(editor->WeaveGrid->WeaveData(), &main->ActiveInstance()->Weaves().Weave);

    closeEveryInstance();
    ASSERT_TRUE(main->Instances().isEmpty());
    EXPECT_TRUE(editor->ShowsOwnWeave());
    EXPECT_FALSE(main->command(QStringLiteral("BtnUndo"))->isEnabled());
    EXPECT_FALSE(main->command(QStringLiteral("BtnRedo"))->isEnabled());
    EXPECT_FALSE(main->command(QStringLiteral("BtnZoom"))->isEnabled());
    EXPECT_EQ(main->statusBar()->findChildren<QLabel *>()[1]->text(),
              QStringLiteral("经纱排列根数：0"));

    // 组织设计 with no design open makes one first and edits its weave.
    trigger("SysWeaveDesign");
    ASSERT_EQ(main->Instances().size(), 1);
    EXPECT_EQ(editor->WeaveGrid->WeaveData(), &main->ActiveInstance()->Weaves().Weave);
    for (int i = 0; i < 10; ++i) {
        trigger(i % 2 ? "SysWeaveDesign" : "SysFabricDesign");
        if (i == 4)
            closeEveryInstance();
    }
    EXPECT_EQ(CurrentWorkbench(), int(wbWeaveDesign));
    EXPECT_EQ(editor->WeaveGrid->WeaveData(), &main->ActiveInstance()->Weaves().Weave);
}

TEST_F(DesignWorkflow, ReadingAWeaveWithNoDesignOpenMakesOneFirst)
{
    closeEveryInstance();
    QTimer::singleShot(0, [] {
        if (QWidget *library = QApplication::activeModalWidget())
            library->close();
    });
    trigger("ViewOpenWeave");
    EXPECT_EQ(main->Instances().size(), 1);
}

TEST_P(LibraryDesignWorkflow, SaveStoresTheWeaveTheWindowShows)
{
    main->SetFabricById(2, 0);
    const int libraryWeave = view().Tex.WeaveId;
    const QString storedBefore = weaveString(libraryWeave);
    trigger("SysWeaveDesign");
    const quint8 before = editor->Weave().Cells[0][0];
    clickWeaveCell(0, 0);
    ASSERT_NE(editor->Weave().Cells[0][0], before);
    trigger("SysFabricDesign");
    const QImage shown = picture();

    saveAsThroughTheDialog(QStringLiteral("SX-9002 改组织"));
    const int saved = view().Tex.TexId;
    ASSERT_GT(saved, 8);
    EXPECT_EQ(weaveString(libraryWeave), storedBefore) << "the library weave must stay as it was";
    EXPECT_NE(view().Tex.WeaveId, libraryWeave);
    EXPECT_EQ(countOf(QStringLiteral("select WeaveId from textitle where texid = %1").arg(saved)),
              view().Tex.WeaveId);

    EXPECT_TRUE(sameCloth(
        cliRender({QStringLiteral("--fabric"), QString::number(saved)}, shown.size()), shown));
    main->NewInstance();
    main->SetFabricById(saved, 0);
    EXPECT_TRUE(sameCloth(picture(), shown));

    // Saving again without a change writes no further weave row.
    const int weaves = countOf(QStringLiteral("select count(*) from Weaves"));
    trigger("FileSave");
    EXPECT_EQ(countOf(QStringLiteral("select count(*) from Weaves")), weaves);
    EXPECT_TRUE(prompts.isEmpty()) << prompts.join(u'|').toStdString();
}

TEST_P(LibraryDesignWorkflow, WeaveEditorAsksBeforeOverwritingAWeaveOtherFabricsUse)
{
    struct Case
    {
        int fabric; // opened first; its weave is edited and saved with Ctrl+S
        int answer; // 覆盖, 另存为, 取消
        bool asked;
        bool libraryRowChanges;
        int newRows;
    };
    const Case cases[] = {
        {6, 1, true, false, 1}, // 双层平纹 is also used by fabric 7: the safe default
        {6, 2, true, false, 0}, {6, 0, true, true, 0},
        {2, 1, false, true, 0}, // only this fabric uses 2/2斜纹: updated in place
        {1, 1, true, false, 1}, // 平纹 is the basic weave of every new design
    };
    typed = QStringLiteral("改过的组织");
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "fabric " << c.fabric << " answer " << c.answer);
        prompts.clear();
        choice = c.answer;
        // Each case in a design of its own: the last one's edit is not asked about here.
        main->NewInstance();
        main->SetFabricById(c.fabric, 0);
        const int weaveId = view().Tex.WeaveId;
        const QString before = weaveString(weaveId);
        const int rows = countOf(QStringLiteral("select count(*) from Weaves"));
        trigger("SysWeaveDesign");
        clickWeaveCell(1, 1);
        trigger("DelSaveAS");
        trigger("SysFabricDesign");
        EXPECT_EQ(!prompts.isEmpty(), c.asked) << prompts.join(u'|').toStdString();
        if (c.asked && c.fabric == 6) {
            EXPECT_EQ(prompts.value(0),
                      QStringLiteral("组织「双层平纹」被 1 个面料使用，是否覆盖？"));
        }
        EXPECT_EQ(weaveString(weaveId) != before, c.libraryRowChanges);
        EXPECT_EQ(countOf(QStringLiteral("select count(*) from Weaves")), rows + c.newRows);
        if (c.libraryRowChanges) // put the demo library back for the next case
            execBound(app->Q, QStringLiteral("update Weaves set WeaveString = ? where id = ?"),
                      {before, weaveId});
    }
}

TEST_P(LibraryDesignWorkflow, OpenedFabricFileShowsAndSavesItsFancyYarns)
{
    const QString file = ws.file(QStringLiteral("fancy.fab"));
    QProcess cli;
    cli.start(QStringLiteral(QARNA_BIN_DIR "/qarna-cli"),
              {QStringLiteral("--workspace"), ws.path(), QStringLiteral("fab"),
               QStringLiteral("export"), QStringLiteral("--fabric"), QStringLiteral("8"),
               QStringLiteral("-o"), file});
    ASSERT_TRUE(cli.waitForFinished(60000));
    ASSERT_EQ(cli.exitCode(), 0);

    main->SetFabricById(8, 0);
    const QImage library = picture();
    main->NewInstance();
    ASSERT_TRUE(main->OpenFabricFile(file));
    const QImage opened = picture();
    EXPECT_TRUE(sameCloth(opened, library)) << "the file's fancy yarns are drawn as in the library";
    EXPECT_TRUE(sameCloth(cliRender({QStringLiteral("--file"), file}, opened.size()), opened));

    const int yarns = countOf(QStringLiteral("select count(*) from YarnData"));
    saveAsThroughTheDialog(QStringLiteral("SX-9003 花式纱文件"));
    const int saved = view().Tex.TexId;
    ASSERT_GT(saved, 8);
    EXPECT_EQ(countOf(QStringLiteral("select count(*) from texYarns where texId = %1").arg(saved)),
              2);
    EXPECT_EQ(countOf(QStringLiteral("select count(*) from YarnData")), yarns + 2);
    main->NewInstance();
    main->SetFabricById(saved, 0);
    EXPECT_TRUE(sameCloth(picture(), opened));
    EXPECT_TRUE(prompts.isEmpty()) << prompts.join(u'|').toStdString();
}

TEST_F(DesignWorkflow, ZoomStretchesTheTopLeftQuarter)
{
    // A picture whose pixels name their own place shows exactly which part was stretched.
    QImage place(400, 300, QImage::Format_RGB888);
    for (int y = 0; y < place.height(); ++y)
        for (int x = 0; x < place.width(); ++x)
            place.setPixel(x, y, qRgb(x % 256, y % 256, (x / 256) * 16 + (y / 256)));
    main->ActiveInstance()->ShowPicture(place, pkFace);
    trigger("BtnZoom");
    const QImage zoomed = picture();
    ASSERT_EQ(zoomed.size(), place.size());
    EXPECT_EQ(zoomed.pixel(399, 299), place.pixel(199, 149));
    EXPECT_EQ(zoomed.pixel(200, 150), place.pixel(100, 75));
}

TEST_F(DesignWorkflow, FrameKeepsItsSizeAndBarsTheirCheckMarks)
{
    main->SetFabricById(2, 0);
    const QSize frame = main->size();
    for (int i = 0; i < 10; ++i)
        trigger(i % 2 ? "SysFabricDesign" : "SysWeaveDesign");
    EXPECT_EQ(main->size(), frame);

    // A maximised design follows the frame when it shrinks.
    main->resize(900, 600);
    QApplication::processEvents();
    const QRect area = main->mdiArea()->viewport()->rect();
    EXPECT_TRUE(area.contains(main->ActiveInstance()->parentWidget()->geometry()));

    QAction *toolBar = main->command(QStringLiteral("ViewToolBar"));
    QAction *statusBar = main->command(QStringLiteral("ViewStatusBar"));
    toolBar->trigger();
    statusBar->trigger();
    trigger("SysWeaveDesign");
    trigger("SysFabricDesign");
    EXPECT_FALSE(toolBar->isChecked());
    EXPECT_FALSE(main->ToolBand->isVisible());
    EXPECT_FALSE(main->statusBar()->isVisible());
    toolBar->trigger();
    statusBar->trigger();
    EXPECT_TRUE(main->ToolBand->isVisible());
    EXPECT_TRUE(main->statusBar()->isVisible());
    trigger("SysWeaveDesign");
    trigger("SysFabricDesign");
    EXPECT_TRUE(toolBar->isChecked());
    EXPECT_TRUE(main->ToolBand->isVisible());
}

TEST_F(DesignWorkflow, ArrangementWindowAndCountsFollowTheActiveDesign)
{
    main->SetFabricById(2, 0);
    TFrmAFabric *check = main->ActiveInstance();
    trigger("ViewYarnOrder");
    auto *window = main->findChild<TFrmYarnsOrder *>(QStringLiteral("FrmYarnsOrder"));
    ASSERT_NE(window, nullptr);
    main->NewInstance();
    main->SetFabricById(3, 0);
    EXPECT_EQ(window->EdtWorder->toPlainText(), QStringLiteral("1A"));
    main->mdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow *>(check->parentWidget()));
    EXPECT_EQ(window->EdtWorder->toPlainText(), view().Tex.WeftOrder);
    EXPECT_EQ(view().Tex.TexId, 2);

    // A refused arrangement changes nothing: the record, the counts and the text typed stay.
    const TBasicTex before = view().Tex;
    window->EdtJorder->setPlainText(QStringLiteral("2000000A"));
    window->Button1->click();
    const auto panels = main->statusBar()->findChildren<QLabel *>();
    EXPECT_EQ(view().Tex.WarpOrder, before.WarpOrder);
    EXPECT_EQ(view().Tex.WarpCount, before.WarpCount);
    EXPECT_EQ(panels[1]->text(), QStringLiteral("经纱排列根数：%1").arg(before.WarpCount));
    EXPECT_EQ(panels[2]->text(), QStringLiteral("纬纱排列根数：%1").arg(before.WeftCount));
    EXPECT_EQ(window->EdtJorder->toPlainText(), QStringLiteral("2000000A"));
    ASSERT_FALSE(prompts.isEmpty());
    EXPECT_TRUE(prompts.last().contains(QStringLiteral("经纱排列有错"))) << prompts.last().toStdString();

    // An emptied weft says why it cannot be drawn.
    window->EdtWorder->setPlainText(QString());
    window->Button2->click();
    EXPECT_TRUE(prompts.last().contains(QStringLiteral("纬纱排列有错，无法模拟织物：排列是空的")))
        << prompts.last().toStdString();
    EXPECT_EQ(view().Tex.WeftOrder, before.WeftOrder);
    EXPECT_FALSE(main->ActiveDocument()->IsModified());

    closeEveryInstance();
    EXPECT_EQ(panels[1]->text(), QStringLiteral("经纱排列根数：0"));
    EXPECT_EQ(panels[2]->text(), QStringLiteral("纬纱排列根数：0"));
}

TEST_F(DesignWorkflow, NewDesignShowsTheDefaultFabricDrawn)
{
    trigger("FileNew");
    const QImage shown = picture();
    ASSERT_FALSE(shown.isNull());
    EXPECT_GT(view().Tex.WarpCount, 0);
    EXPECT_GT(view().Tex.WeftCount, 0);
    QSet<QRgb> colours;
    for (int x = 0; x < 64; ++x)
        colours.insert(shown.pixel(x, x));
    EXPECT_GE(colours.size(), 3) << "a check, not one flat colour";
}

TEST_F(DesignWorkflow, WeaveEditorHistoryCaptionAndRefusals)
{
    // Ten steps whatever the fabric design's own setting says.
    app->RedoTimes = 3;
    EXPECT_EQ(TFrmZZMain().History().Capacity, 10);
    main->SetFabricById(2, 0);
    trigger("SysWeaveDesign");
    EXPECT_TRUE(main->windowTitle().startsWith(QStringLiteral("2/2斜纹")))
        << main->windowTitle().toStdString();
    for (QAction *action : editor->ToolBar1->actions())
        if (!action->isSeparator() && action->isVisible()) {
            EXPECT_FALSE(action->icon().isNull()) << action->text().toStdString();
        }

    // 飞穿 on two shafts says why and keeps the drafting.
    editor->ChuanZong().WeaveY = 2;
    const QString drafting = editor->ChuanZong().TextOf(editor->Weave().WeaveX, 2);
    trigger("actFeiChuan");
    ASSERT_EQ(prompts.size(), 1);
    EXPECT_TRUE(prompts[0].contains(QStringLiteral("飞穿至少需要 3 片综框")))
        << prompts[0].toStdString();
    EXPECT_EQ(editor->ChuanZong().TextOf(editor->Weave().WeaveX, 2), drafting);

    typed = QStringLiteral("0");
    trigger("actAutoChuan");
    ASSERT_EQ(prompts.size(), 2);
    EXPECT_TRUE(prompts[1].contains(QStringLiteral("平纹纹板数必须在 1 到")));

    trigger("SysFabricDesign");
    EXPECT_TRUE(main->windowTitle().startsWith(QStringLiteral("Qarna织物设计系统")));
    EXPECT_FALSE(main->windowTitle().contains(QStringLiteral("2/2斜纹")));
}

// The whole session a designer runs most: nothing open, workbenches switched back and forth, a
// fabric file with fancy yarns opened, its weave edited, 另存为, reopened.
TEST_P(LibraryDesignWorkflow, ScriptedSessionStoresWhatTheWindowShowed)
{
    const QString file = ws.file(QStringLiteral("session.fab"));
    main->SetFabricById(8, 0);
    ASSERT_TRUE(main->SaveFabricFile(file));
    closeEveryInstance();
    for (int i = 0; i < 10; ++i)
        trigger(i % 2 ? "SysFabricDesign" : "SysWeaveDesign");
    ASSERT_EQ(CurrentWorkbench(), int(wbFabricDesign));

    ASSERT_TRUE(main->OpenFabricFile(file));
    trigger("SysWeaveDesign");
    clickWeaveCell(1, 0);
    trigger("SysFabricDesign");
    const QImage last = picture();
    saveAsThroughTheDialog(QStringLiteral("SX-9004 会话"));
    const int saved = view().Tex.TexId;
    ASSERT_GT(saved, 8);

    main->NewInstance();
    main->SetFabricById(saved, 0);
    EXPECT_TRUE(sameCloth(picture(), last));
    EXPECT_TRUE(sameCloth(
        cliRender({QStringLiteral("--fabric"), QString::number(saved)}, last.size()), last));
    EXPECT_TRUE(prompts.isEmpty()) << prompts.join(u'|').toStdString();
}

TEST_P(LibraryDesignWorkflow, WindowAndBatchRendererLoadARecordAlike)
{
    // A fabric with its own weave matrix: the window and qarna-cli draw the same cloth.
    execBound(app->Cmd, QStringLiteral("update textitle set WeaveIdEx = 282 where texid = 1"));
    main->SetFabricById(1, 0);
    EXPECT_EQ(main->ActiveInstance()->Weaves().Weave.WeaveX, 4);
    const QImage shown = picture();
    EXPECT_TRUE(sameCloth(
        cliRender({QStringLiteral("--fabric"), QStringLiteral("1")}, shown.size()), shown));

    // A fabric whose weave is gone: the window says so and keeps what it shows.
    execBound(app->Cmd, QStringLiteral("delete from Weaves where id = 288"));
    const TBasicTex before = view().Tex;
    main->SetFabricById(4, 0);
    ASSERT_EQ(prompts.size(), 1);
    EXPECT_TRUE(prompts[0].contains(QStringLiteral("组织 288 不在组织库中")))
        << prompts[0].toStdString();
    EXPECT_EQ(view().Tex, before);
    EXPECT_TRUE(sameCloth(picture(), shown));
}


TEST_F(DesignWorkflow, DensityDialogGivesBackWhatTheUserDidNotChange)
{
    app->DefaultUnitKind = 0; // opens per inch
    main->SetFabricById(2, 0);
    const int warp = view().Tex.DensityX, weft = view().Tex.DensityY;
    ASSERT_EQ(warp, 470);

    // Untouched: shown rounded per inch, given back exactly.
    onDialog<TFrmFabricdensity>([](TFrmFabricdensity &d) {
        EXPECT_TRUE(d.RadioButton2->isChecked());
        EXPECT_EQ(d.Label1->text(), QStringLiteral("/英寸"));
        EXPECT_EQ(d.edit3->value(), 119); // Trunc(470 x 0.254 + 0.5)
        d.Button1->click();
    });
    trigger("ViewFabricdensity");
    EXPECT_EQ(view().Tex.DensityX, warp);
    EXPECT_EQ(view().Tex.DensityY, weft);

    // Edited per inch: converted back; switching units shows the rounded round trip.
    prompts.clear();
    onDialog<TFrmFabricdensity>([weft](TFrmFabricdensity &d) {
        typeInto(d.edit3, QStringLiteral("69"));
        EXPECT_EQ(d.edit3->value(), 69);
        QTest::keyClick(d.edit3, Qt::Key_Backspace);
        QTest::keyClicks(d.edit3, QStringLiteral("9x"));
        EXPECT_EQ(d.edit3->value(), 69) << "a letter is refused, backspace edits";
        d.RadioButton1->click();
        EXPECT_EQ(d.edit3->value(), 272);
        EXPECT_EQ(d.edit4->value(), weft) << "the untouched field shows its stored value";
        d.RadioButton2->click();
        d.Button1->click();
    });
    trigger("ViewFabricdensity");
    EXPECT_EQ(view().Tex.DensityX, 271); // Trunc(69 x 10 / 2.54)
    EXPECT_EQ(view().Tex.DensityY, weft);
    EXPECT_TRUE(prompts.contains(QStringLiteral("数据超界，请重新输入"))) << prompts.join(u'|').toStdString();
}

TEST_F(DesignWorkflow, YarnWidthAndWeftCoverDialogsChangeTheCloth)
{
    main->SetFabricById(1, 0);
    const QImage before = picture();
    onDialog<TFrmInputYarnWidths>([this](TFrmInputYarnWidths &d) {
        d.VLEdit1->item(0, 1)->setText(QStringLiteral("300"));
        d.Button2->click();
        EXPECT_TRUE(d.isVisible()) << "a width over 255 is refused and the dialog stays open";
        EXPECT_TRUE(prompts.join(u'|').contains(QStringLiteral("宽度 300"))) << prompts.join(u'|').toStdString();
        d.VLEdit1->item(0, 1)->setText(QStringLiteral("3"));
        d.Button2->click();
    });
    trigger("viewYarnWidth");
    EXPECT_EQ(view().GetYarnWidth(0), 3);
    EXPECT_TRUE(view().Tex.YarnWidths.startsWith(QStringLiteral("3p")));
    const QImage wide = picture();
    EXPECT_FALSE(sameCloth(wide, before));

    onDialog<TfrmYarnColorPercent>([](TfrmYarnColorPercent &d) {
        EXPECT_EQ(d.ScrollBar1->value(), 100);
        d.ScrollBar1->setValue(30);
        EXPECT_EQ(d.Label1->text(), QStringLiteral("30%"));
        d.btn1->click();
    });
    trigger("ViewWYarnColor");
    EXPECT_EQ(view().WeftCover, 30);
    EXPECT_FALSE(sameCloth(picture(), wide));

    closeEveryInstance();
    for (const char *name : {"ViewFabricdensity", "ViewWYarnColor", "viewYarnWidth"})
        EXPECT_FALSE(main->command(QLatin1String(name))->isEnabled()) << name;
}

TEST_P(LibraryDesignWorkflow, YarnChoicePicksALibraryYarnForALetter)
{
    main->SetFabricById(1, 0);
    const QImage flat = picture();
    view().TexYarns.SetYarn(13, 1); // yarn N, which the list does not show

    // 确定 without a pick changes nothing.
    onDialog<TFrmYarnChoise>([](TFrmYarnChoise &d) { d.btn1->click(); });
    trigger("ViewYarnChange");
    EXPECT_FALSE(main->ActiveDocument()->CanUndo());

    QString picked;
    onDialog<TFrmYarnChoise>([&picked](TFrmYarnChoise &d) {
        ASSERT_EQ(d.lvYarnInfo->topLevelItemCount(), TFrmYarnChoise::kRows);
        QTreeWidgetItem *rowB = d.lvYarnInfo->topLevelItem(1);
        d.lvYarnInfo->setCurrentItem(rowB);
        QTimer::singleShot(0, [&picked] {
            auto *search = qobject_cast<TFrmOpenYarn *>(QApplication::activeModalWidget());
            ASSERT_NE(search, nullptr);
            const int all = search->DBGrid1->model()->rowCount();
            ASSERT_GE(all, 2);
            search->Edit1->setText(QStringLiteral("' or 1=1 or yarnname like '"));
            search->Button1->click();
            EXPECT_EQ(search->DBGrid1->model()->rowCount(), 0) << "the name is a value, not SQL";
            search->Edit1->clear();
            search->Button1->click();
            search->RetireRow(all - 1); // the oldest yarn leaves the search at once
            EXPECT_EQ(search->DBGrid1->model()->rowCount(), all - 1);
            picked = search->DBGrid1->model()->index(0, 1).data().toString();
            search->PickRow(0);
        });
        const QRect at = d.lvYarnInfo->visualItemRect(rowB);
        QTest::mouseClick(d.lvYarnInfo->viewport(), Qt::LeftButton, {}, at.center());
        QTest::mouseDClick(d.lvYarnInfo->viewport(), Qt::LeftButton, {}, at.center());
        EXPECT_EQ(rowB->text(1), picked);
        d.btn1->click();
    });
    trigger("ViewYarnChange");
    ASSERT_FALSE(picked.isEmpty());
    EXPECT_EQ(view().TexYarns.YarnAt(1), picked.toInt());
    EXPECT_EQ(view().TexYarns.YarnAt(13), 1) << "yarn N keeps its library yarn";
    EXPECT_TRUE(view().IsFancyYarn(1));
    EXPECT_FALSE(sameCloth(picture(), flat)) << "yarn B is drawn with the fancy yarn's picture";
    EXPECT_TRUE(prompts.join(u'|').contains(QStringLiteral("真的要加载"))) << prompts.join(u'|').toStdString();
}

TEST_F(DesignWorkflow, AutomaticColouringOffersTheYarnsInUseAndStepsTheirColours)
{
    main->SetYarnOrder({QStringLiteral("0"), {QStringLiteral("4A4C")}}, 1);
    main->SetYarnOrder({QStringLiteral("1"), {QStringLiteral("4C4A")}}, 1);
    trigger("ViewChangeColor");
    auto *autoColour = main->findChild<TFrmAuto *>();
    ASSERT_NE(autoColour, nullptr);
    ASSERT_TRUE(autoColour->isVisible());
    for (int i = 0; i < 15; ++i)
        EXPECT_EQ(!autoColour->Yarns[size_t(i)]->isHidden(), i == 0 || i == 2) << i;
    EXPECT_EQ(autoColour->Yarns[0]->x(), 0);
    EXPECT_EQ(autoColour->Yarns[2]->x(), 30);
    EXPECT_TRUE(autoColour->Yarns[2]->isChecked());

    // One seed a tick: the two yarns get colours of their own.
    autoColour->Seed = [] { return 20261213u; };
    autoColour->Button2->click(); // 开始: the run belongs to this design
    const int before = view().GetYarnColor(0);
    autoColour->Tick();
    EXPECT_NE(view().GetYarnColor(0), view().GetYarnColor(2));
    // The colours of a tick are one step.
    trigger("BtnUndo");
    EXPECT_EQ(view().GetYarnColor(0), before);
    trigger("BtnRedo");

    // The regular step: 250, 0, 255 become 255, 5, 5.
    EXPECT_EQ(TFrmAuto::StepColor(250 | 0 << 8 | 255 << 16), 255 | 5 << 8 | 5 << 16);
    autoColour->order->setChecked(true);
    const int stepped = view().GetYarnColor(0);
    autoColour->Tick();
    EXPECT_EQ(view().GetYarnColor(0), TFrmAuto::StepColor(stepped));

    // Nothing checked: a tick only draws.
    autoColour->Yarns[0]->setChecked(false);
    autoColour->Yarns[2]->setChecked(false);
    const int kept = view().GetYarnColor(2);
    autoColour->Tick();
    EXPECT_EQ(view().GetYarnColor(2), kept);

    autoColour->Stop();
    autoColour->Button2->click();
    EXPECT_TRUE(autoColour->Running());
    autoColour->Button3->click();
    EXPECT_FALSE(autoColour->Running());
    EXPECT_FALSE(autoColour->isVisible());
    autoColour->Button2->click();
    EXPECT_TRUE(autoColour->Running()) << "after 退出 the next 开始 starts at once";
    autoColour->Button2->click();
}

TEST_F(DesignWorkflow, AutomaticCheckVariationMakesNewArrangements)
{
    for (int maxCount : {2, 100}) {
        int largest = 0;
        for (quint32 seed = 1; seed <= 200; ++seed) {
            QRandomGenerator random(seed);
            const QString text = TFrmAutogezi::GenerateArrangement(random, maxCount);
            static const QRegularExpression group(QStringLiteral("(\\d+)([A-J])"));
            int groups = 0;
            qsizetype covered = 0;
            for (const QRegularExpressionMatch &m : group.globalMatch(text)) {
                ++groups;
                covered += m.capturedLength();
                const int count = m.captured(1).toInt();
                EXPECT_GE(count, 1);
                EXPECT_LE(count, maxCount);
                largest = std::max(largest, count);
            }
            EXPECT_EQ(covered, text.size()) << text.toStdString();
            EXPECT_GE(groups, 3);
            EXPECT_LE(groups, 12);
        }
        EXPECT_GT(largest, maxCount / 2) << "counts reach toward the largest asked";
    }

    trigger("ViewChangeGexing");
    auto *checks = main->findChild<TFrmAutogezi *>();
    ASSERT_NE(checks, nullptr);
    checks->Seed = [] { return 7u; };
    checks->Button2->click(); // 开始
    const QString weft = view().Tex.WeftOrder;
    checks->Tick();
    EXPECT_EQ(view().Tex.WarpOrder, checks->Edit1->text());
    EXPECT_EQ(view().Tex.WeftOrder, weft) << "only the warp varies by default";
    EXPECT_GT(view().Tex.WarpCount, 0);

    checks->CheckBox1->setChecked(false);
    checks->CheckBox2->setChecked(true);
    const QString warp = view().Tex.WarpOrder;
    checks->Tick();
    EXPECT_EQ(view().Tex.WarpOrder, warp);
    EXPECT_EQ(view().Tex.WeftOrder, checks->Edit1->text());

    checks->CheckBox2->setChecked(false);
    const TBasicTex unvaried = view().Tex;
    checks->Tick();
    EXPECT_EQ(view().Tex.WarpOrder, unvaried.WarpOrder) << "with nothing to vary a tick changes nothing";
    EXPECT_EQ(view().Tex.WeftOrder, unvaried.WeftOrder);
    checks->Stop();
}

TEST_F(DesignWorkflow, TwoLayerArrangementsOneDirectionAtATime)
{
    main->SetFabricById(6, 0);
    const TBasicTex before = view().Tex;
    ASSERT_EQ(before.LayerKind, 1);
    trigger("ViewYarnOrderDouble");
    auto *window = main->findChild<TFrmYarnsOrderDouble *>();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->EdtOrder->toPlainText(), before.WarpOrder);
    EXPECT_EQ(window->EdtFace->toPlainText(), before.FaceWarpOrder);
    EXPECT_EQ(window->EdtBack->toPlainText(), before.BackWarpOrder);

    // Each direction keeps its texts while the other is shown.
    window->RadioWeft->click();
    EXPECT_EQ(window->EdtFace->toPlainText(), before.FaceWeftOrder);
    window->EdtFace->setPlainText(QStringLiteral("4A4B"));
    window->RadioWarp->click();
    EXPECT_EQ(window->EdtFace->toPlainText(), before.FaceWarpOrder);
    window->RadioWeft->click();
    EXPECT_EQ(window->EdtFace->toPlainText(), QStringLiteral("4A4B"));

    // A ratio the weave cannot be split by is said before anything changes.
    window->SpinFace->setValue(2);
    window->BtnApply->click();
    EXPECT_TRUE(prompts.join(u'|').contains(QStringLiteral("组织大小应为排列比之和的倍数")))
        << prompts.join(u'|').toStdString();
    EXPECT_EQ(view().Tex, before);

    window->SpinFace->setValue(1);
    window->BtnApply->click();
    EXPECT_EQ(view().Tex.FaceWeftOrder, QStringLiteral("4A4B"));
    EXPECT_EQ(view().Tex.FaceWarpOrder, before.FaceWarpOrder);
    EXPECT_EQ(view().Tex.LayerKind, 1);
    EXPECT_GT(view().Tex.WeftCount, 0);
}

namespace {

QString threadsOf(const QString &expression)
{
    TFabricCalculator calculator;
    calculator.ShowErrors = false;
    calculator.SetExpression(expression);
    return calculator.Expand();
}

// A click on the row's last cell (empty on yarn rows), with the modifiers given.
void clickRow(TFrmYarnsOrderPro &window, int row, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTableWidget &grid = *window.GridRows;
    const QRect cell = grid.visualRect(grid.model()->index(row, TFrmYarnsOrderPro::ColEnd));
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, modifiers, cell.center());
}

} // namespace

TEST_P(LibraryDesignWorkflow, ProfessionalArrangementOpensEveryDemoFabricAsRowsAndAppliesItUnchanged)
{
    QList<int> fabrics;
    QSqlQuery &query = app->Q;
    ASSERT_TRUE(query.exec(QStringLiteral("select texid from textitle order by texid")));
    while (query.next())
        fabrics << query.value(0).toInt();
    query.finish();
    ASSERT_GE(fabrics.size(), 7);
    TFrmYarnsOrderPro *window = nullptr;
    for (int id : std::as_const(fabrics)) {
        main->SetFabricById(id, 0);
        const TBasicTex before = view().Tex;
        const QImage cloth = picture();
        if (!window) {
            trigger("ViewYarnOrderPro");
            window = main->findChild<TFrmYarnsOrderPro *>();
            ASSERT_NE(window, nullptr);
        }
        for (int tab : {0, 1}) {
            window->TabDirection->setCurrentIndex(tab);
            const QString text = tab ? before.WeftOrder : before.WarpOrder;
            EXPECT_FALSE(window->Table().IsRaw()) << id;
            EXPECT_GT(window->GridRows->rowCount(), 0) << id;
            EXPECT_EQ(window->GridRows->rowCount(), window->Table().Rows.size());
            EXPECT_EQ(window->Strip->Sequence(), threadsOf(text)) << id;
            window->BtnApply->click();
        }
        EXPECT_EQ(threadsOf(view().Tex.WarpOrder), threadsOf(before.WarpOrder)) << id;
        EXPECT_EQ(threadsOf(view().Tex.WeftOrder), threadsOf(before.WeftOrder)) << id;
        // A two-layer fabric stays one, with its layer texts.
        EXPECT_EQ(view().Tex.LayerKind, before.LayerKind) << id;
        EXPECT_EQ(view().Tex.FaceWarpOrder, before.FaceWarpOrder) << id;
        EXPECT_EQ(view().Tex.BackWeftOrder, before.BackWeftOrder) << id;
        EXPECT_TRUE(sameCloth(picture(), cloth)) << id;
    }
    EXPECT_TRUE(prompts.isEmpty()) << prompts.join(u'|').toStdString();
}

TEST_F(DesignWorkflow, ProfessionalArrangementTableEditsTotalsAndApplies)
{
    main->SetFabricById(1, 0);
    ASSERT_EQ(view().Tex.WarpOrder, QStringLiteral("16A16B"));
    main->SetDensity({270, 300}, 1);
    trigger("ViewYarnOrderPro");
    auto *window = main->findChild<TFrmYarnsOrderPro *>();
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(window->GridRows->rowCount(), 2);
    EXPECT_EQ(qobject_cast<QComboBox *>(window->CellEditor(1, TFrmYarnsOrderPro::ColYarn))->currentIndex(), 1);

    // Both rows into a group, repeated three times (typed into the group's count).
    clickRow(*window, 0);
    clickRow(*window, 1, Qt::ShiftModifier);
    window->BtnAddRepeat->click();
    ASSERT_EQ(window->GridRows->rowCount(), 3);
    auto *times = qobject_cast<QSpinBox *>(window->CellEditor(0, TFrmYarnsOrderPro::ColCount));
    ASSERT_NE(times, nullptr);
    EXPECT_EQ(times->prefix(), QStringLiteral("×"));
    times->selectAll();
    QTest::keyClicks(times, QStringLiteral("3"));
    EXPECT_EQ(times->value(), 3);
    const QString totals = window->LblTotals->text();
    EXPECT_TRUE(totals.contains(QStringLiteral("每循环 96 根"))) << totals.toStdString();
    EXPECT_TRUE(totals.contains(QStringLiteral("A 48 根 · B 48 根"))) << totals.toStdString();
    EXPECT_TRUE(totals.contains(QStringLiteral("循环宽度 3.56 cm（经密 270 根/10cm）")))
        << totals.toStdString();
    EXPECT_EQ(window->Strip->Sequence().size(), 96);
    window->BtnApply->click();
    EXPECT_EQ(view().Tex.WarpOrder, QStringLiteral("3(16A16B)"));
    EXPECT_EQ(view().Tex.WarpCount, 96);
    EXPECT_EQ(main->statusBar()->findChildren<QLabel *>()[1]->text(), QStringLiteral("经纱排列根数：96"));

    // The weft: a row inserted under the current one, its yarn changed to B. The applied text
    // merges the two B rows; the table keeps them as the user laid them out.
    window->TabDirection->setCurrentIndex(1);
    ASSERT_EQ(window->GridRows->rowCount(), 2);
    clickRow(*window, 1);
    window->BtnAddRow->click();
    ASSERT_EQ(window->GridRows->rowCount(), 3);
    auto *yarn = qobject_cast<QComboBox *>(window->CellEditor(2, TFrmYarnsOrderPro::ColYarn));
    ASSERT_NE(yarn, nullptr);
    EXPECT_EQ(yarn->currentIndex(), 2); // the yarn after the current row's
    yarn->setCurrentIndex(1);
    EXPECT_TRUE(window->LblTotals->text().contains(QStringLiteral("循环高度 1.13 cm（纬密 300 根/10cm）")))
        << window->LblTotals->text().toStdString();
    window->BtnApply->click();
    EXPECT_EQ(view().Tex.WeftOrder, QStringLiteral("16A18B"));
    EXPECT_EQ(view().Tex.WeftCount, 34);
    EXPECT_EQ(window->GridRows->rowCount(), 3);
    EXPECT_EQ(view().Tex.WarpOrder, QStringLiteral("3(16A16B)"));

    // The warp keeps the layout the user gave it; deleting the repeat row keeps its rows.
    window->TabDirection->setCurrentIndex(0);
    ASSERT_EQ(window->GridRows->rowCount(), 3);
    EXPECT_EQ(window->Table().Rows.first().RowKind, TYarnOrderRow::Repeat);
    clickRow(*window, 0);
    window->BtnDeleteRow->click();
    EXPECT_EQ(window->GridRows->rowCount(), 2);
    EXPECT_TRUE(window->LblTotals->text().contains(QStringLiteral("每循环 32 根")));
    // Nothing reaches the design before 应用.
    EXPECT_EQ(view().Tex.WarpOrder, QStringLiteral("3(16A16B)"));
}

TEST_F(DesignWorkflow, ProfessionalArrangementShowsAWrongArrangementAsText)
{
    // A wrong arrangement can only come from outside (an older library row): it is shown as
    // it is, never drawn.
    execBound(app->Q, QStringLiteral("update textitle set jingsha = ? where texid = 1"),
              {QStringLiteral("2(1A")});
    main->SetFabricById(1, 0);
    trigger("ViewYarnOrderPro");
    auto *window = main->findChild<TFrmYarnsOrderPro *>();
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(window->GridRows->rowCount(), 1);
    auto *raw = qobject_cast<QLineEdit *>(window->CellEditor(0, TFrmYarnsOrderPro::ColCount));
    ASSERT_NE(raw, nullptr);
    EXPECT_EQ(raw->text(), QStringLiteral("2(1A"));
    EXPECT_TRUE(window->LblMessage->text().contains(QStringLiteral("排列顺序有错请检查！")));
    EXPECT_FALSE(window->BtnAddRow->isEnabled());

    prompts.clear();
    window->BtnApply->click();
    EXPECT_TRUE(prompts.join(u'|').contains(QStringLiteral("排列顺序有错请检查！")))
        << prompts.join(u'|').toStdString();
    EXPECT_EQ(view().Tex.WarpOrder, QStringLiteral("2(1A"));

    // Corrected and confirmed with Enter, the text shows as rows.
    raw->setFocus();
    raw->selectAll();
    QTest::keyClicks(raw, QStringLiteral("2(1A3B)"));
    QTest::keyClick(raw, Qt::Key_Return);
    QApplication::processEvents();
    ASSERT_EQ(window->GridRows->rowCount(), 3);
    EXPECT_TRUE(window->LblMessage->text().isEmpty());
    window->BtnApply->click();
    EXPECT_EQ(view().Tex.WarpOrder, QStringLiteral("2(1A3B)"));
    EXPECT_EQ(view().Tex.WarpCount, 8);

    // With every design closed the window rests; switching workbenches does not wake it.
    closeEveryInstance();
    EXPECT_FALSE(window->isEnabled());
    trigger("SysWeaveDesign");
    trigger("SysFabricDesign");
    window->close();
    trigger("ViewYarnOrderPro");
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->isEnabled());
}

namespace {

void pressOn(QWidget *widget, QPoint at, Qt::MouseButton button = Qt::LeftButton)
{
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), QPointF(widget->mapToGlobal(at)),
                      button, button, Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(at), QPointF(widget->mapToGlobal(at)),
                        button, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &release);
    QApplication::processEvents();
}

void moveOn(QWidget *widget, QPoint at)
{
    QMouseEvent move(QEvent::MouseMove, QPointF(at), QPointF(widget->mapToGlobal(at)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &move);
}

} // namespace

// Two clicks on the cloth insert, replace or delete threads of the current yarn; a right click
// drops an open span, without one it opens the picture's menu.
TEST_F(DesignWorkflow, YarnEditingByClickingOnTheCloth)
{
    main->SetFabricById(1, 0);
    main->SetYarnOrder({QStringLiteral("0"), {QStringLiteral("4A4B")}}, 1);
    main->SetYarnOrder({QStringLiteral("1"), {QStringLiteral("3A3B")}}, 1);
    TFrmAFabric *instance = main->ActiveInstance();
    QLabel *picture = instance->Image1();
    pressOn(instance->Swatches()[2], {5, 5}); // yarn C
    ASSERT_EQ(main->CurrentYarn, 2);
    const auto panels = main->statusBar()->findChildren<QLabel *>();

    struct Case
    {
        int operation;
        QPoint first;
        QPoint second;
        const char16_t *warp;
        const char16_t *weft;
    };
    const QList<Case> cases {
        {1, {1, 50}, {4, 50}, u"1A4C3A4B", u"3A3B"},
        {5, {1, 50}, {4, 50}, u"1A3B", u"3A3B"},
        {3, {3, 50}, {0, 50}, u"4C4A4B", u"3A3B"},
        {2, {40, 0}, {40, 0}, u"4A4B", u"3A2B4C1B"}, // the top row: the last pick of a repeat
    };
    for (const Case &c : cases) {
        main->SetYarnOrder({QStringLiteral("0"), {QStringLiteral("4A4B")}}, 1);
        main->SetYarnOrder({QStringLiteral("1"), {QStringLiteral("3A3B")}}, 1);
        main->CmbYarns()->setCurrentIndex(c.operation);
        EXPECT_EQ(picture->cursor().shape(), Qt::CrossCursor);
        pressOn(picture, c.first);
        ASSERT_TRUE(main->SpanOpen);
        moveOn(picture, c.second);
        EXPECT_TRUE(instance->SumZoom()->isVisible());
        const int span = c.operation % 2 ? std::abs(c.second.x() - c.first.x() - 1)
                                         : std::abs(c.second.y() - c.first.y() + 1);
        EXPECT_EQ(panels[3]->text(), QStringLiteral("影响根数：%1 右键放弃").arg(span));
        pressOn(picture, c.second);
        EXPECT_FALSE(main->SpanOpen);
        EXPECT_EQ(view().Tex.WarpOrder, QString::fromUtf16(c.warp)) << c.operation;
        EXPECT_EQ(view().Tex.WeftOrder, QString::fromUtf16(c.weft)) << c.operation;
        EXPECT_FALSE(instance->SumZoom()->isVisible());
        EXPECT_TRUE(panels[3]->text().isEmpty());
    }

    // One edit is one undo step.
    trigger("BtnUndo");
    EXPECT_EQ(view().Tex.WeftOrder, QStringLiteral("3A3B"));

    // A right click drops the open span: nothing changes and no menu opens.
    main->CmbYarns()->setCurrentIndex(1);
    const QString before = view().Tex.WarpOrder;
    pressOn(picture, {2, 20});
    ASSERT_TRUE(main->SpanOpen);
    pressOn(picture, {9, 20}, Qt::RightButton);
    EXPECT_FALSE(main->SpanOpen);
    EXPECT_FALSE(main->PopupMenu1()->isVisible());
    EXPECT_EQ(view().Tex.WarpOrder, before);
    // Without a span the right click opens the menu, also while an operation is chosen.
    pressOn(picture, {9, 20}, Qt::RightButton);
    EXPECT_TRUE(main->PopupMenu1()->isVisible());
    main->PopupMenu1()->hide();

    // The back of the cloth is mirrored: editing there is refused with the reason.
    main->GetFabricImg(1);
    prompts.clear();
    pressOn(picture, {2, 20});
    EXPECT_FALSE(main->SpanOpen);
    EXPECT_TRUE(prompts.join(u'|').contains(QStringLiteral("正面"))) << prompts.join(u'|').toStdString();

    main->CmbYarns()->setCurrentIndex(0);
    EXPECT_EQ(picture->cursor().shape(), Qt::ArrowCursor);
}

// Threads wider than one pixel: the clicks name the threads under them.
TEST_F(DesignWorkflow, YarnEditingCountsThreadsOfWideYarns)
{
    main->SetFabricById(1, 0);
    main->SetYarnOrder({QStringLiteral("0"), {QStringLiteral("4A4B")}}, 1);
    TScChangeFabricShow &fabric = view();
    for (int yarn = 0; yarn < 15; ++yarn)
        fabric.SetYarnWidth(yarn, 3);
    fabric.Show2BasicTex(); // as the width dialog stores them
    main->GetFabricImg(0);
    ASSERT_EQ(fabric.WarpWidth.size(), 8u);
    ASSERT_EQ(fabric.WarpWidth[0], 3);
    main->CurrentYarn = 2;
    main->CmbYarns()->setCurrentIndex(1);
    QLabel *picture = main->ActiveInstance()->Image1();
    // On end 1 (pixels 3-5), then on end 7 (pixels 21-23): as clicks on ends 1 and 7 of a
    // picture of one pixel per end, five ends from position 2.
    pressOn(picture, {4, 30});
    moveOn(picture, {22, 30});
    EXPECT_EQ(main->statusBar()->findChildren<QLabel *>()[3]->text(), QStringLiteral("影响根数：5 右键放弃"));
    pressOn(picture, {22, 30});
    EXPECT_EQ(fabric.Tex.WarpOrder, QStringLiteral("1A5C3A4B"));
}

// A follow weave inserts the matching ends of the weave too, and the weave editor shows them.
TEST_F(DesignWorkflow, YarnEditingWithAFollowWeave)
{
    main->SetFabricById(2, 0); // a 2/2 twill check
    const int ends = view().Tex.WarpCount;
    const int index = main->CmbWeave()->findText(QStringLiteral("2/2斜纹"));
    ASSERT_GT(index, 0);
    main->CmbWeave()->setCurrentIndex(index);
    EXPECT_TRUE(main->YarnEditor().FollowWeaveOn);
    main->CmbYarns()->setCurrentIndex(1);
    QLabel *picture = main->ActiveInstance()->Image1();
    pressOn(picture, {0, 30});
    pressOn(picture, {1, 30});
    EXPECT_EQ(view().Tex.WarpCount, ends + 4);
    const TWeaveData &weave = main->ActiveInstance()->Weaves().Weave;
    EXPECT_EQ(weave.WeaveX, ends + 4);
    EXPECT_EQ(weave.WeaveCaption, QStringLiteral("新建组织"));
    EXPECT_EQ(editor->WeaveGrid->WeaveData(), &weave);

    main->CmbWeave()->setCurrentIndex(0);
    EXPECT_FALSE(main->YarnEditor().FollowWeaveOn);

    // A weave added to the library is offered when the user comes back to this workbench.
    const int offered = main->CmbWeave()->count();
    ASSERT_TRUE(app->Q.exec(QStringLiteral(
        "insert into WeaveData (WeaveId, WeaveX, WeaveY, WeaveString, WeaveCaption, WeaveKind) "
        "values (9001, 2, 2, '1001', '新平纹', 1)")));
    trigger("SysWeaveDesign");
    trigger("SysFabricDesign");
    EXPECT_EQ(main->CmbWeave()->count(), offered + 1);

    // A span left open over a design that is closed ends with it.
    pressOn(main->ActiveInstance()->Image1(), {3, 30});
    ASSERT_TRUE(main->SpanOpen);
    closeEveryInstance();
    EXPECT_FALSE(main->SpanOpen);
    trigger("FileNew");
    pressOn(main->ActiveInstance()->Image1(), {3, 30});
    pressOn(main->ActiveInstance()->Image1(), {5, 30});
    EXPECT_EQ(view().Tex.WarpCount, 22); // 8A4B2D4B with four ends more
}

// The weave editor prints the loom draft of the design's weave, used area only, numbered.
TEST_F(DesignWorkflow, WeaveEditorPrintsTheLoomDraft)
{
    main->SetFabricById(2, 0);
    trigger("SysWeaveDesign");
    TempWorkspace out;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(out.file(QStringLiteral("draft.pdf")));
    editor->PrintDiagrams(printer);
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), printer.outputFileName(), QStringLiteral("-")});
    ASSERT_TRUE(text.waitForFinished(30000));
    const QString content = QString::fromUtf8(text.readAllStandardOutput());
    EXPECT_TRUE(content.contains(QStringLiteral("4 × 4"))) << content.toStdString();
    trigger("SysFabricDesign");
}

// Each design steps back through its own edits: undo in one design never brings in the record of
// another one edited in between.
TEST_F(DesignWorkflow, EachDesignUndoesItsOwnEdits)
{
    main->SetFabricById(1, 0);
    TFrmAFabric *first = main->ActiveInstance();
    const QString firstName = view().Tex.TexName;
    const QString firstWarp = view().Tex.WarpOrder;
    main->SetYarnOrder({QStringLiteral("0"), {QStringLiteral("4A4B")}}, 1);

    main->NewInstance();
    main->SetFabricById(2, 0);
    TFrmAFabric *second = main->ActiveInstance();
    ASSERT_NE(first, second);
    main->SetYarnOrder({QStringLiteral("0"), {QStringLiteral("2A2B")}}, 1);

    for (QMdiSubWindow *window : main->mdiArea()->subWindowList())
        if (window->widget() == first)
            main->mdiArea()->setActiveSubWindow(window);
    QApplication::processEvents();
    ASSERT_EQ(main->ActiveInstance(), first);
    trigger("BtnUndo");
    EXPECT_EQ(view().Tex.TexName, firstName);
    EXPECT_EQ(view().Tex.WarpOrder, firstWarp);
    EXPECT_EQ(second->FabricView().Tex.WarpOrder, QStringLiteral("2A2B"));

    // The second design's history is its own too, and closing a design drops its history.
    for (QMdiSubWindow *window : main->mdiArea()->subWindowList())
        if (window->widget() == second)
            main->mdiArea()->setActiveSubWindow(window);
    QApplication::processEvents();
    trigger("BtnUndo");
    EXPECT_NE(view().Tex.TexName, firstName);
    EXPECT_NE(view().Tex.WarpOrder, QStringLiteral("2A2B"));
    EXPECT_EQ(first->FabricView().Tex.WarpOrder, firstWarp);
}

// Two designs opened on one fabric: the second save asks 覆盖 / 另存为 / 取消 instead of
// overwriting what the first one saved, and each answer does what it says.
TEST_P(LibraryDesignWorkflow, SavingOverAFabricSavedElsewhereAsksFirst)
{
    const auto storedWarp = [this](int texId) {
        TBasicTex stored;
        EXPECT_TRUE(stored.LoadFromDb(texId, app->Q));
        return stored.WarpOrder;
    };
    const auto activate = [this](TFrmAFabric *instance) {
        for (QMdiSubWindow *window : main->mdiArea()->subWindowList())
            if (window->widget() == instance)
                main->mdiArea()->setActiveSubWindow(window);
        QApplication::processEvents();
    };
    main->SetFabricById(1, 0);
    TFrmAFabric *first = main->ActiveInstance();
    main->NewInstance();
    main->SetFabricById(1, 0);
    TFrmAFabric *second = main->ActiveInstance();

    activate(first);
    main->SetYarnOrder({QStringLiteral("0"), {QStringLiteral("4A4B")}}, 1);
    prompts.clear();
    trigger("FileSave");
    EXPECT_TRUE(prompts.isEmpty()) << prompts.join(u'|').toStdString();
    EXPECT_EQ(storedWarp(1), QStringLiteral("4A4B"));

    activate(second);
    main->SetYarnOrder({QStringLiteral("0"), {QStringLiteral("2A6B")}}, 1);
    choice = 2; // 取消
    trigger("FileSave");
    ASSERT_EQ(prompts.size(), 1);
    EXPECT_TRUE(prompts[0].contains(QStringLiteral("已被别处保存过"))) << prompts[0].toStdString();
    EXPECT_EQ(storedWarp(1), QStringLiteral("4A4B"));

    execBound(app->Q, QStringLiteral("select max(texid) from textitle"));
    const int lastBefore = app->Q.next() ? app->Q.value(0).toInt() : 0;
    app->Q.finish();
    choice = 1; // 另存为: the save dialog, then a new fabric; the other one untouched
    prompts.clear();
    bool dialogShown = false;
    QTimer::singleShot(0, [&dialogShown] {
        auto *dialog = qobject_cast<TFrmSaveFabric *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialogShown = true;
        dialog->setName(QStringLiteral("另一个格子"));
        dialog->accept();
    });
    trigger("FileSave");
    EXPECT_EQ(prompts.size(), 1);
    EXPECT_TRUE(dialogShown);
    EXPECT_EQ(view().Tex.TexName, QStringLiteral("另一个格子"));
    EXPECT_EQ(storedWarp(1), QStringLiteral("4A4B"));
    EXPECT_GT(view().Tex.TexId, lastBefore);
    EXPECT_EQ(storedWarp(view().Tex.TexId), QStringLiteral("2A6B"));

    // 覆盖: the first design, now behind, replaces the row when told so.
    activate(first);
    main->SetYarnOrder({QStringLiteral("0"), {QStringLiteral("6A2B")}}, 1);
    trigger("FileSave"); // its own row was not saved elsewhere: no question
    EXPECT_EQ(storedWarp(1), QStringLiteral("6A2B"));
    execBound(app->Q, QStringLiteral("update textitle set ChangeCount = ChangeCount + 1 where texid = 1"));
    app->Q.finish();
    prompts.clear();
    choice = 0;
    main->SetYarnOrder({QStringLiteral("0"), {QStringLiteral("1A1B")}}, 1);
    trigger("FileSave");
    EXPECT_EQ(prompts.size(), 1);
    EXPECT_EQ(storedWarp(1), QStringLiteral("1A1B"));
    // After overwriting it is the newest save: the next one asks nothing, also after an undo
    // step back to a state from before the saves.
    prompts.clear();
    trigger("FileSave");
    trigger("BtnUndo");
    trigger("FileSave");
    EXPECT_TRUE(prompts.isEmpty()) << prompts.join(u'|').toStdString();
}

// A weave saved elsewhere since the weave editor read it is not overwritten silently.
TEST_P(LibraryDesignWorkflow, WeaveEditorAsksBeforeOverwritingAWeaveSavedElsewhere)
{
    main->SetFabricById(2, 0); // only this fabric uses its weave: saved in place, no question
    const int weaveId = view().Tex.WeaveId;
    const int rows = countOf(QStringLiteral("select count(*) from Weaves"));
    trigger("SysWeaveDesign");
    clickWeaveCell(1, 1);
    prompts.clear();
    trigger("DelSaveAS");
    EXPECT_TRUE(prompts.isEmpty()) << prompts.join(u'|').toStdString();
    const QString mine = weaveString(weaveId);

    // Another program saves the row; this editor's next save asks, and 取消 keeps theirs.
    execBound(app->Q, QStringLiteral("update Weaves set WeaveString = '1001', ChangeCount = ChangeCount + 1 "
                                     "where id = ?"),
              {weaveId});
    app->Q.finish();
    clickWeaveCell(2, 2);
    choice = 2;
    trigger("DelSaveAS");
    ASSERT_EQ(prompts.size(), 1);
    EXPECT_TRUE(prompts[0].contains(QStringLiteral("已被别处保存过"))) << prompts[0].toStdString();
    EXPECT_EQ(weaveString(weaveId), QStringLiteral("1001"));

    // 覆盖 writes the editor's weave over it; afterwards saves go through without a question.
    prompts.clear();
    choice = 0;
    trigger("DelSaveAS");
    EXPECT_EQ(prompts.size(), 1);
    EXPECT_NE(weaveString(weaveId), QStringLiteral("1001"));
    EXPECT_NE(weaveString(weaveId), mine);
    prompts.clear();
    clickWeaveCell(3, 3);
    trigger("DelSaveAS");
    EXPECT_TRUE(prompts.isEmpty()) << prompts.join(u'|').toStdString();
    EXPECT_EQ(countOf(QStringLiteral("select count(*) from Weaves")), rows);
    trigger("SysFabricDesign");
}

QARNA_ON_BOTH_ENGINES(LibraryDesignWorkflow);
