#include "core/app/app.h"
#include "core/app/colorref.h"
#include "core/app/database.h"
#include "core/demo/demoworkspace.h"
#include "core/demo/demoyarns.h"
#include "core/fabric/scchangefabricshow.h"
#include "core/yarn/yarnfile.h"
#include "core/yarn/yarnposobj.h"
#include "support/testlibrary.h"
#include "support/testsupport.h"
#include "ui/app/uiobj.h"
#include "ui/design/frmafabric.h"
#include "ui/design/frmdesignmain.h"
#include "ui/design/frmopenyarn.h"
#include "ui/weaveeditor/weaveeditorplugin.h"
#include "ui/widgets/inputbox.h"
#include "ui/widgets/prompts.h"
#include "ui/widgets/weaveshow.h"
#include "ui/yarndesign/frmyarndesignmain.h"
#include "ui/yarndesign/yarndesignplugin.h"
#include "ui/yarndesign/yarnposview.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QSqlQuery>
#include <QStackedWidget>
#include <QTableView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>
#include <QThreadPool>
#include <QTimer>

#include <memory>

using namespace qarna;
using namespace qarna::test;

namespace {

class YarnDesign : public LibraryTest
{
protected:
    void SetUp() override
    {
        LibraryTest::SetUp();
        if (HasFatalFailure())
            return;
        // Questions (the yarn chooser's) are answered yes; messages are kept.
        TPrompts::setAnswerer([this](const TPrompts::Prompt &p) {
            if (p.kind != TPrompts::Kind::Question)
                prompts << p.text;
            return true;
        });
        // Unsaved changes are let go unless a test answers otherwise.
        TPrompts::setChoiceAnswerer([this](const TPrompts::Prompt &p) {
            saveQuestions << p.text;
            return saveChangesAnswer;
        });
        main = std::make_unique<TFrmDeSignMain>();
        installWeaveEditor(*main);
        installYarnDesign(*main);
        main->resize(1400, 950);
        main->show();
        QApplication::processEvents();
        QAction *yarnDesign = main->command(QStringLiteral("SysYarnDesign"));
        ASSERT_TRUE(yarnDesign->isVisible());
        yarnDesign->trigger();
        QApplication::processEvents();
        w = main->findChild<TFrmYarnDesignMain *>();
        ASSERT_NE(w, nullptr);
        ASSERT_TRUE(w->isVisible());
    }
    void TearDown() override
    {
        main.reset();
        app.reset();
        TPrompts::setAnswerer({});
        TPrompts::setChoiceAnswerer({});
        TInputBox::setAnswerer({});
    }

    void trigger(const char *name) { w->action(QLatin1String(name))->trigger(); }
    void click(QWidget *widget, QPoint at)
    {
        QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, at);
    }
    void clickBox(int i) { click(w->ColorBoxes[i], {5, 5}); }
    // The centre of the grid's view cell (column c, row r from the bottom).
    QPoint cellPoint(int c, int r) const
    {
        const int size = w->CellSize();
        return {c * size + size / 2, w->YarnDesign->height() - r * size - size / 2};
    }
    QColor gridColour(int c, int r) const
    {
        return w->YarnDesign->Picture().pixelColor(cellPoint(c, r));
    }
    void installRows(int up, int body, int down)
    {
        w->seUpRow->setValue(up);
        w->seYarnWidth->setValue(body);
        w->seDownRow->setValue(down);
        w->btnInstallAsPri->click();
    }
    // A library yarn opened through 打开 and the yarn chooser.
    void openThroughChooser(const QString &name)
    {
        QTimer::singleShot(0, [name] {
            auto *chooser = qobject_cast<TFrmOpenYarn *>(QApplication::activeModalWidget());
            ASSERT_NE(chooser, nullptr);
            chooser->Edit1->setText(name);
            chooser->Button1->click();
            ASSERT_EQ(chooser->DBGrid1->model()->rowCount(), 1);
            chooser->PickRow(0);
        });
        trigger("actFileOpen");
    }

    std::unique_ptr<TFrmDeSignMain> main;
    TFrmYarnDesignMain *w = nullptr;
    QStringList prompts;
    QStringList saveQuestions;
    int saveChangesAnswer = 1; // 不保存
};

// The yarn designer's saves, on a library file and on a server.
class LibraryYarnDesign : public OnBothEngines<YarnDesign>
{
};

} // namespace

TEST_F(YarnDesign, ZoomStopsAtFiveAndTwelve)
{
    EXPECT_EQ(w->CellSize(), 7);
    for (int i = 0; i < 8; ++i)
        trigger("ActBig");
    EXPECT_EQ(w->CellSize(), 12);
    EXPECT_EQ(w->YarnDesign->RowHeight(), 12);
    const int cols = w->YarnDesign->Col;
    trigger("ActBig");
    EXPECT_EQ(w->CellSize(), 12);
    EXPECT_EQ(w->YarnDesign->Col, cols);
    for (int i = 0; i < 10; ++i)
        trigger("ActSmall");
    EXPECT_EQ(w->CellSize(), 5);
    EXPECT_EQ(w->YarnDesign->height(), 5 * w->YarnDesign->Row);
    trigger("ActSmall");
    EXPECT_EQ(w->CellSize(), 5);
}

TEST_F(YarnDesign, ColourBoxesSelectThenOpenTheDialog)
{
    int dialogs = 0;
    std::optional<QColor> answer;
    w->ChooseColour = [&](const QColor &) {
        ++dialogs;
        return answer;
    };
    const QString palette = w->Yarn().Palette.text();
    EXPECT_EQ(w->CurrentBox(), 1);
    EXPECT_EQ(w->ColorBoxes[1]->frameShadow(), QFrame::Sunken);

    // A first click makes the box current, a second opens the dialog; cancel changes nothing.
    clickBox(3);
    EXPECT_EQ(dialogs, 0);
    EXPECT_EQ(w->CurrentBox(), 3);
    EXPECT_EQ(w->ColorBoxes[3]->frameShadow(), QFrame::Sunken);
    EXPECT_EQ(w->ColorBoxes[1]->frameShadow(), QFrame::Plain);
    EXPECT_EQ(w->YarnPos->Section().CurColorIndex, 3);
    clickBox(3);
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(w->Yarn().Palette.text(), palette);

    // Box 0 is the background of the grid and of the cross-section's circle.
    installRows(0, 6, 0);
    clickBox(0);
    answer = QColor(10, 200, 30);
    clickBox(0);
    EXPECT_EQ(dialogs, 2);
    EXPECT_EQ(w->Yarn().Palette.at(0), int(colorToRef(QColor(10, 200, 30))));
    EXPECT_EQ(w->YarnDesign->ColorBg, QColor(10, 200, 30));
    EXPECT_EQ(gridColour(3, 2), QColor(10, 200, 30));
    EXPECT_EQ(w->YarnPos->Section().BackColor, QColor(10, 200, 30));
    const QImage section = w->YarnPos->grab().toImage();
    EXPECT_EQ(section.pixelColor(section.width() / 2 + 5, section.height() / 2 + 5),
              QColor(10, 200, 30));
    // The strip shows the background too.
    EXPECT_EQ(w->Strip().Bitmap.pixelColor(100, 2), QColor(10, 200, 30));
}

TEST_F(YarnDesign, PenFillAndEraserPaintTheGridAndTheStrip)
{
    installRows(0, 6, 0);
    clickBox(2);
    const QColor two = colorFromRef(quint32(w->Yarn().Palette.at(2)));
    click(w->YarnDesign, cellPoint(4, 1));
    EXPECT_EQ(w->Yarn().Data.Cell(4, 1), 2);
    EXPECT_EQ(gridColour(4, 1), two);
    EXPECT_EQ(w->Strip().Bitmap.pixelColor(4, 6 - 1 - 1), two);

    // Fill runs of empty cells with box 5, row by row from the clicked one.
    trigger("actDrawBrush");
    EXPECT_EQ(w->YarnDesign->DrawState, dsFill);
    clickBox(5);
    click(w->YarnDesign, cellPoint(10, 3));
    EXPECT_EQ(w->Yarn().Data.Cell(0, 3), 5);
    EXPECT_EQ(w->Yarn().Data.Cell(511, 0), 5);
    EXPECT_EQ(w->Yarn().Data.Cell(4, 1), 2);
    EXPECT_EQ(gridColour(10, 3), colorFromRef(quint32(w->Yarn().Palette.at(5))));

    // The eraser clears 3 x 3 cells round the one clicked.
    trigger("actDrawErase");
    click(w->YarnDesign, cellPoint(20, 2));
    for (int c = 19; c <= 21; ++c)
        for (int r = 1; r <= 3; ++r)
            EXPECT_EQ(w->Yarn().Data.Cell(c, r), 0) << c << "," << r;
    EXPECT_EQ(w->Yarn().Data.Cell(22, 2), 5);
    EXPECT_EQ(gridColour(20, 2), w->YarnDesign->ColorBg);

    // Undo walks back through the eraser and the fill; redo brings them back.
    trigger("ActUndo");
    EXPECT_EQ(w->Yarn().Data.Cell(20, 2), 5);
    trigger("ActUndo");
    EXPECT_EQ(w->Yarn().Data.Cell(20, 2), 0);
    EXPECT_EQ(w->Yarn().Data.Cell(4, 1), 2);
    trigger("ActRedo");
    EXPECT_EQ(w->Yarn().Data.Cell(0, 3), 5);

    // Clearing a selection is an undo step too.
    trigger("actDrawArea");
    QTest::mousePress(w->YarnDesign, Qt::LeftButton, Qt::NoModifier, cellPoint(0, 0));
    QTest::mouseRelease(w->YarnDesign, Qt::LeftButton, Qt::NoModifier, cellPoint(3, 3));
    trigger("actClearArea");
    EXPECT_EQ(w->Yarn().Data.Cell(0, 3), 0);
    EXPECT_EQ(w->Yarn().Data.Cell(3, 0), 0);
    EXPECT_EQ(w->Yarn().Data.Cell(4, 3), 5);
    trigger("ActUndo");
    EXPECT_EQ(w->Yarn().Data.Cell(0, 3), 5);
}

// A step is restored at its own rows: undoing a width change gives back the painted yarn as it
// was, and a changed yarn is asked about before another one replaces it.
TEST_F(YarnDesign, UndoOfAWidthChangeRestoresTheYarnAtItsOwnRows)
{
    openThroughChooser(QStringLiteral("双股S捻混色纱"));
    EXPECT_FALSE(w->isWindowModified());
    clickBox(3);
    click(w->YarnDesign, cellPoint(6, 2));
    const QString painted = w->Yarn().StateText();
    const QImage shown = w->YarnDesign->Picture();
    const int rows = w->Yarn().Rows();
    EXPECT_TRUE(w->isWindowModified());
    installRows(w->Yarn().UpRow, 3, w->Yarn().DownRow);
    ASSERT_NE(w->Yarn().Rows(), rows);
    trigger("ActUndo");
    EXPECT_EQ(w->Yarn().Rows(), rows);
    EXPECT_EQ(w->Yarn().StateText(), painted);
    EXPECT_EQ(w->seYarnWidth->value(), w->Yarn().BodyWidth());
    QApplication::processEvents();
    EXPECT_EQ(w->YarnDesign->Picture(), shown) << "the grid shows the yarn as it was";
    trigger("ActRedo");
    EXPECT_EQ(w->Yarn().BodyWidth(), 3);

    // 取消 keeps the changed yarn; 不保存 lets it go.
    saveChangesAnswer = 2;
    trigger("actFileNew");
    ASSERT_EQ(saveQuestions.size(), 1);
    EXPECT_TRUE(saveQuestions[0].contains(QStringLiteral("双股S捻混色纱")));
    EXPECT_EQ(w->Yarn().BodyWidth(), 3);
    saveChangesAnswer = 1;
    trigger("actFileNew");
    EXPECT_EQ(w->Yarn().Data.Cell(6, 2), 0);
    EXPECT_FALSE(w->isWindowModified());
}

TEST_F(YarnDesign, CrossSectionTakesPliesByMouseAndKeysAndInstallingWidthsClearsThem)
{
    installRows(1, 8, 1);
    TYarnPosView &view = *w->YarnPos;
    EXPECT_EQ(view.size(), QSize(64, 64));
    w->ComboBox1->setCurrentText(QStringLiteral("3"));
    clickBox(2);
    click(&view, {20, 32});
    click(&view, {44, 32});
    ASSERT_EQ(view.Section().Plies.size(), 2u);
    EXPECT_EQ(view.Section().Plies[1].Diameter, 3);
    EXPECT_EQ(view.Section().Plies[1].ColorIndex, 2);
    // A press on a ply selects it; keys step through and move it.
    click(&view, {44, 32});
    EXPECT_EQ(view.Section().SelIndex, 1);
    QTest::keyClick(&view, Qt::Key_Tab);
    EXPECT_EQ(view.Section().SelIndex, 0);
    QTest::keyClick(&view, Qt::Key_Up);
    EXPECT_EQ(view.Section().Plies[0].CenterY, 27);
    // Dragging moves the ply while it stays inside the yarn.
    QTest::mousePress(&view, Qt::LeftButton, Qt::NoModifier, {20, 27});
    QTest::mouseMove(&view, {22, 30});
    QTest::mouseRelease(&view, Qt::LeftButton, Qt::NoModifier, {22, 30});
    EXPECT_EQ(view.Section().Plies[0].CenterX, 22);
    EXPECT_EQ(view.Section().Plies[0].CenterY, 30);

    installRows(0, 5, 2);
    EXPECT_TRUE(view.Section().Plies.empty());
    EXPECT_EQ(view.size(), QSize(40, 40));
    EXPECT_EQ(w->Yarn().Rows(), 7);
    EXPECT_EQ(w->YarnDesign->Row, 7);
    EXPECT_EQ(w->Strip().Bitmap.height(), 7);
}

TEST_F(YarnDesign, ClearSynthesisRestoresThePaletteOfBeforeTheShadedSynthesis)
{
    installRows(0, 10, 0);
    // Before any synthesis 清除合成+ only clears.
    const QString palette = w->Yarn().Palette.text();
    click(w->YarnDesign, cellPoint(2, 2));
    w->BitBtn2->click();
    EXPECT_EQ(w->Yarn().Data.Cell(2, 2), 0);
    EXPECT_EQ(w->Yarn().Palette.text(), palette);

    w->ComboBox1->setCurrentText(QStringLiteral("5"));
    clickBox(2);
    click(w->YarnPos, {30, 40});
    w->ComboBox1->setCurrentText(QStringLiteral("3"));
    clickBox(4);
    click(w->YarnPos, {50, 40});
    w->BitBtn1->click();
    EXPECT_TRUE(prompts.isEmpty()) << prompts.join(u'\n').toStdString();
    EXPECT_NE(w->Yarn().Palette.text(), palette);
    int painted = 0;
    for (int c = 0; c < 512; ++c)
        for (int r = 0; r < 10; ++r)
            painted += w->Yarn().Data.Cell(c, r) != 0;
    EXPECT_GT(painted, 512 * 3);
    // The boxes show the widened palette: box 3 is the first shade of box 2.
    EXPECT_TRUE(w->ColorBoxes[3]->styleSheet().contains(
        colorFromRef(quint32(w->Yarn().Palette.at(3))).name()));

    w->BitBtn2->click();
    EXPECT_EQ(w->Yarn().Palette.text(), palette);
    EXPECT_TRUE(w->YarnPos->Section().Plies.empty());
    for (int c = 0; c < 512; ++c)
        ASSERT_EQ(w->Yarn().Data.Cell(c, 5), 0);
}

TEST_F(YarnDesign, SlubAndSpaceDyedComeFromTheSynthesisBox)
{
    installRows(1, 9, 1);
    w->cmbYarnKind->setCurrentIndex(1);
    w->seThinWidth->setValue(3);
    w->seSlubColor->setValue(2);
    w->seSlubLength->setValue(20);
    w->seSlubMin->setValue(30);
    w->seSlubMax->setValue(30);
    w->BitBtn1->click();
    EXPECT_TRUE(prompts.isEmpty()) << prompts.join(u'\n').toStdString();
    // Slubs start at columns 30, 80, 130, ...: all nine body rows; between them three rows.
    for (int c : {30, 49, 80, 130})
        EXPECT_EQ(w->Yarn().Data.Cell(c, 1), 2) << c;
    for (int c : {29, 50, 79})
        EXPECT_EQ(w->Yarn().Data.Cell(c, 1), 0) << c;
    EXPECT_EQ(w->Yarn().Data.Cell(60, 5), 1);
    EXPECT_EQ(w->Yarn().Data.Cell(60, 0), 0);
    if (qEnvironmentVariableIsSet("QARNA_GRAB_YARN"))
        main->grab().save(qEnvironmentVariable("QARNA_GRAB_YARN"));

    // A slub as thick as the yarn is refused with a message and nothing changes.
    const QString before = w->Yarn().Data.ToText();
    w->seThinWidth->setValue(9);
    w->BitBtn1->click();
    ASSERT_EQ(prompts.size(), 1);
    EXPECT_EQ(w->Yarn().Data.ToText(), before);

    w->cmbYarnKind->setCurrentIndex(2);
    EXPECT_EQ(w->pgYarnKind->currentIndex(), 2);
    w->edtDyeSections->setText(QStringLiteral("3:10,5:4"));
    w->BitBtn1->click();
    EXPECT_EQ(w->Yarn().Data.Cell(0, 1), 3);
    EXPECT_EQ(w->Yarn().Data.Cell(9, 9), 3);
    EXPECT_EQ(w->Yarn().Data.Cell(10, 5), 5);
    EXPECT_EQ(w->Yarn().Data.Cell(14, 5), 3);
    EXPECT_EQ(w->Yarn().Data.Cell(14, 10), 0);
    w->edtDyeSections->setText(QStringLiteral("3:10,x"));
    w->BitBtn1->click();
    EXPECT_EQ(prompts.size(), 2);
    EXPECT_EQ(w->Yarn().Data.Cell(10, 5), 5);

    // 清除合成+ after it clears the yarn and keeps the palette, whatever an earlier plied
    // synthesis had noted.
    const QString palette = w->Yarn().Palette.text();
    w->YarnPos->Section().SavedColors = QStringLiteral("255p255");
    w->edtDyeSections->setText(QStringLiteral("3:10"));
    w->BitBtn1->click();
    w->BitBtn2->click();
    EXPECT_EQ(w->Yarn().Palette.text(), palette);
    EXPECT_EQ(w->Yarn().Data.Cell(0, 1), 0);
}

TEST_F(YarnDesign, SavedFileReopensAsTheWindowShowedIt)
{
    openThroughChooser(QStringLiteral("竹节纱"));
    EXPECT_EQ(w->Yarn().Rows(), 9);
    EXPECT_EQ(w->seYarnWidth->value(), 9);
    EXPECT_TRUE(w->windowTitle().contains(QStringLiteral("竹节纱")));
    clickBox(4);
    click(w->YarnDesign, cellPoint(0, 0));
    const QImage shown = w->YarnDesign->Picture();
    const QImage strip = w->Strip().Bitmap;
    const QString palette = w->Yarn().Palette.text();

    TempWorkspace files;
    const QString path = files.file(QStringLiteral("slub"));
    w->ChooseFile = [&](bool save, const QString &suggested) {
        EXPECT_TRUE(save);
        EXPECT_EQ(suggested, QStringLiteral("竹节纱.yarn"));
        return path;
    };
    trigger("actFileSaveFile");
    ASSERT_TRUE(QFile::exists(path + QStringLiteral(".yarn")));

    trigger("actFileNew");
    EXPECT_NE(w->YarnDesign->Picture(), shown);
    w->ChooseFile = [&](bool save, const QString &) {
        EXPECT_FALSE(save);
        return path + QStringLiteral(".yarn");
    };
    trigger("actFileOpenFile");
    EXPECT_TRUE(prompts.isEmpty()) << prompts.join(u'\n').toStdString();
    EXPECT_EQ(w->Yarn().Data.Cell(0, 0), 4);
    EXPECT_EQ(w->Yarn().Palette.text(), palette);
    EXPECT_EQ(w->YarnDesign->Picture(), shown);
    EXPECT_EQ(w->Strip().Bitmap, strip);
    EXPECT_EQ(w->Yarn().YarnRecord.YarnName, QStringLiteral("竹节纱"));

    // A bad file is refused naming the key; the yarn shown stays.
    writeBytes(files.file(QStringLiteral("bad.yarn")),
               R"({"format":"qarna-yarn","version":1,"name":"x","upRow":12})");
    w->ChooseFile = [&](bool, const QString &) { return files.file(QStringLiteral("bad.yarn")); };
    trigger("actFileOpenFile");
    ASSERT_EQ(prompts.size(), 1);
    EXPECT_TRUE(prompts[0].contains(QStringLiteral("\"upRow\""))) << prompts[0].toStdString();
    EXPECT_EQ(w->YarnDesign->Picture(), shown);
}

TEST_P(LibraryYarnDesign, SavedYarnRedrawsTheFabricThatUsesIt)
{
    // The demo fabric SX-2109 draws its letter B with the slub yarn.
    main->command(QStringLiteral("SysFabricDesign"))->trigger();
    QSqlQuery query(app->Connection1);
    ASSERT_TRUE(
        query.exec(QStringLiteral("select texid from textitle where texname like 'SX-2109%'")));
    ASSERT_TRUE(query.next());
    const int fabricId = query.value(0).toInt();
    query.finish();
    // The same fabric also in a design in the background, to be brought forward at the end.
    main->SetFabricById(fabricId, 0);
    TFrmAFabric *background = main->ActiveInstance();
    main->NewInstance();
    main->SetFabricById(fabricId, 0);
    TScChangeFabricShow *view = main->FabricView();
    ASSERT_NE(view, nullptr);
    const int slubId = view->TexYarns.YarnAt(1);
    ASSERT_GT(slubId, 0);
    const QImage before = main->ActiveInstance()->Picture.copy();
    ASSERT_FALSE(before.isNull());

    main->command(QStringLiteral("SysYarnDesign"))->trigger();
    ASSERT_TRUE(w->OpenYarnById(slubId));
    // The slub colour becomes pure blue; saved under the same name and id.
    w->ChooseColour = [](const QColor &) { return std::optional<QColor>(QColor(0, 0, 255)); };
    clickBox(2);
    clickBox(2);
    TInputBox::setAnswerer([](const TInputBox::Request &r) -> std::optional<QString> {
        EXPECT_EQ(r.prompt, QStringLiteral("输入纱线名称"));
        return r.defaultText;
    });
    // The fabric uses the yarn: saving over it is asked, and 覆盖 is meant here.
    saveChangesAnswer = 0;
    trigger("actFileSave");
    EXPECT_EQ(saveQuestions.size(), 1);
    EXPECT_EQ(w->Yarn().YarnRecord.YarnId, slubId);
    // Reopened from the library, the yarn shows as the window showed it.
    const QImage shown = w->YarnDesign->Picture();
    trigger("actFileNew");
    ASSERT_TRUE(w->OpenYarnById(slubId));
    EXPECT_EQ(w->YarnDesign->Picture(), shown);

    main->command(QStringLiteral("SysFabricDesign"))->trigger();
    QApplication::processEvents();
    // The picture may take more repeats than before; the first ones are compared.
    const QImage after = main->ActiveInstance()->Picture.copy(before.rect());
    ASSERT_EQ(after.size(), before.size());
    int changed = 0;
    int blue = 0;
    for (int y = 0; y < after.height(); ++y)
        for (int x = 0; x < after.width(); ++x) {
            changed += after.pixel(x, y) != before.pixel(x, y);
            const QColor c = after.pixelColor(x, y);
            blue += c.blue() > 150 && c.red() < 80 && c.green() < 80;
        }
    EXPECT_GT(blue, 0);
    EXPECT_GT(changed, 0);
    // Only where the slub yarn lies: most of the charcoal ground is the same.
    EXPECT_LT(changed, after.width() * after.height() / 2);

    // Brought forward, the design in the background shows the new yarn too.
    for (QMdiSubWindow *window : main->mdiArea()->subWindowList())
        if (window->widget() == background)
            main->mdiArea()->setActiveSubWindow(window);
    QApplication::processEvents();
    ASSERT_EQ(main->ActiveInstance(), background);
    EXPECT_EQ(background->Picture.copy(before.rect()), after);
}

TEST_F(YarnDesign, ClosingAndSwitchingInAnyOrderIsSafe)
{
    QPointer<TFrmYarnDesignMain> window = w;
    main->command(QStringLiteral("SysWeaveDesign"))->trigger();
    EXPECT_FALSE(window->isVisible());
    main->command(QStringLiteral("SysYarnDesign"))->trigger();
    EXPECT_TRUE(window->isVisible());
    QStringList menus;
    for (QAction *menu : main->menuBar()->actions())
        if (menu->isVisible())
            menus << menu->text();
    EXPECT_TRUE(menus.contains(QStringLiteral("文件(&F)")));
    main->command(QStringLiteral("SysFabricDesign"))->trigger();
    menus.clear();
    for (QAction *menu : main->menuBar()->actions())
        menus << menu->text();
    EXPECT_FALSE(menus.contains(QStringLiteral("文件(&F)")));
    // Closing the instances, then switching back and forth.
    for (TFrmAFabric *instance : main->Instances())
        instance->close();
    QApplication::processEvents();
    main->command(QStringLiteral("SysYarnDesign"))->trigger();
    trigger("ActBig");
    main->command(QStringLiteral("SysWeaveDesign"))->trigger();
    main->command(QStringLiteral("SysFabricDesign"))->trigger();
    EXPECT_FALSE(window.isNull());
}

TEST_F(YarnDesign, NavigatorFrameAndScrollBarMoveTheGrid)
{
    openThroughChooser(QStringLiteral("段染纱"));
    EXPECT_EQ(w->SpNavgate->width(), w->YarnDesign->Col + 1);
    EXPECT_EQ(w->SpNavgate->height(), 5);
    EXPECT_EQ(w->ScrollW->maximum(), 512);
    w->ScrollW->setValue(100);
    EXPECT_EQ(w->YarnDesign->FirstCol, 100);
    EXPECT_EQ(w->SpNavgate->x(), 100);
    // View column 0 now shows column 100 of the yarn.
    EXPECT_EQ(gridColour(0, 2),
              colorFromRef(quint32(w->Yarn().Palette.at(w->Yarn().Data.Cell(100, 2)))));

    // Dragging the frame 40 pixels to the right scrolls 40 columns; it stops at the strip's end.
    QTest::mousePress(w->SpNavgate, Qt::LeftButton, Qt::NoModifier, {3, 2});
    QTest::mouseMove(w->SpNavgate, {43, 2});
    EXPECT_EQ(w->ScrollW->value(), 140);
    EXPECT_EQ(w->YarnDesign->FirstCol, 140);
    QTest::mouseMove(w->SpNavgate, {900, 2});
    EXPECT_EQ(w->ScrollW->value(), 512 - w->SpNavgate->width());
    QTest::mouseRelease(w->SpNavgate, Qt::LeftButton, Qt::NoModifier, {900, 2});
}

TEST_P(LibraryYarnDesign, SaveAsStoresANewYarnAndACancelledBoxNothing)
{
    openThroughChooser(QStringLiteral("段染纱"));
    const int original = w->Yarn().YarnRecord.YarnId;
    auto yarns = [this] {
        QSqlQuery query(app->Connection1);
        query.exec(QStringLiteral("select count(*) from YarnData"));
        return query.next() ? query.value(0).toInt() : -1;
    };
    const int before = yarns();
    TInputBox::setAnswerer([](const TInputBox::Request &) { return std::optional<QString>(); });
    trigger("actFileSaveAs");
    trigger("actFileSave");
    EXPECT_EQ(yarns(), before);

    TInputBox::setAnswerer([](const TInputBox::Request &r) -> std::optional<QString> {
        EXPECT_EQ(r.caption, QStringLiteral("保存"));
        EXPECT_EQ(r.prompt, QStringLiteral("输入新纱线名称:"));
        EXPECT_EQ(r.defaultText, QStringLiteral("段染纱"));
        return QStringLiteral("段染纱 二");
    });
    w->edtDyeSections->setText(QStringLiteral("5:16"));
    w->cmbYarnKind->setCurrentIndex(2);
    w->BitBtn1->click();
    trigger("actFileSaveAs");
    const int copy = w->Yarn().YarnRecord.YarnId;
    EXPECT_GT(copy, original);
    EXPECT_EQ(yarns(), before + 1);
    EXPECT_TRUE(w->windowTitle().contains(QStringLiteral("段染纱 二")));

    // The original keeps its sections; the copy has the new one.
    ASSERT_TRUE(w->OpenYarnById(original));
    EXPECT_EQ(w->Yarn().Data.Cell(0, 2), 1);
    ASSERT_TRUE(w->OpenYarnById(copy));
    EXPECT_EQ(w->Yarn().Data.Cell(0, 2), 5);
    EXPECT_EQ(w->Yarn().YarnRecord.YarnName, QStringLiteral("段染纱 二"));
}

// A yarn saved elsewhere since it was opened here is not overwritten silently; a refused save
// leaves neither the yarn row nor a picture row behind.
TEST_P(LibraryYarnDesign, SavingOverAYarnSavedElsewhereAsksFirst)
{
    openThroughChooser(QStringLiteral("段染纱"));
    const int yarnId = w->Yarn().YarnRecord.YarnId;
    const auto count = [this](const char *sql) {
        QSqlQuery query(app->Connection1);
        query.exec(QLatin1String(sql));
        return query.next() ? query.value(0).toInt() : -1;
    };
    const auto storedName = [&] {
        QSqlQuery query(app->Connection1);
        query.prepare(QStringLiteral("select YarnName from YarnData where YarnId = ?"));
        query.addBindValue(yarnId);
        query.exec();
        return query.next() ? query.value(0).toString() : QString();
    };
    TInputBox::setAnswerer([](const TInputBox::Request &r) -> std::optional<QString> { return r.defaultText; });
    // The demo fabric uses the yarn: that question is answered 覆盖 throughout.
    saveChangesAnswer = 0;
    trigger("actFileSave"); // nobody else saved it: no question
    EXPECT_TRUE(prompts.isEmpty()) << prompts.join(u'|').toStdString();

    {
        QSqlQuery other(app->Connection1);
        ASSERT_TRUE(other.exec(QStringLiteral("update YarnData set YarnName = '别人的', "
                                              "ChangeCount = ChangeCount + 1 where YarnId = %1")
                                   .arg(yarnId)));
    }
    const int pictures = count("select count(*) from WeaveData");
    int answer = 2; // 取消
    TPrompts::setChoiceAnswerer([&](const TPrompts::Prompt &p) {
        if (p.text.contains(QStringLiteral("个面料使用")))
            return 0;
        prompts << p.text;
        return answer;
    });
    trigger("actFileSave");
    ASSERT_EQ(prompts.size(), 1);
    EXPECT_TRUE(prompts[0].contains(QStringLiteral("已被别处保存过"))) << prompts[0].toStdString();
    EXPECT_EQ(storedName(), QStringLiteral("别人的"));
    EXPECT_EQ(count("select count(*) from WeaveData"), pictures);

    answer = 0; // 覆盖
    prompts.clear();
    trigger("actFileSave");
    EXPECT_EQ(prompts.size(), 1);
    EXPECT_EQ(storedName(), QStringLiteral("段染纱"));
    prompts.clear();
    trigger("actFileSave"); // the newest save now: no question
    EXPECT_TRUE(prompts.isEmpty()) << prompts.join(u'|').toStdString();
    TPrompts::setChoiceAnswerer({});
}

// 保存 over a yarn that fabrics use asks 覆盖 / 另存为 / 取消 first, naming them, as weaves do;
// a yarn no fabric uses is saved without the question.
TEST_P(LibraryYarnDesign, SavingOverAYarnThatFabricsUseAsksFirst)
{
    openThroughChooser(QStringLiteral("竹节纱"));
    const int slubId = w->Yarn().YarnRecord.YarnId;
    const auto stored = [this](int yarnId) {
        QSqlQuery query(app->Connection1);
        execBound(query, QStringLiteral("select YarnName, WeaveId from YarnData where YarnId = ?"),
                  {yarnId});
        return query.next() ? query.value(0).toString() + u'/' + query.value(1).toString()
                            : QString();
    };
    const QString before = stored(slubId);
    QStringList names;
    QString given = QStringLiteral("竹节纱");
    TInputBox::setAnswerer([&](const TInputBox::Request &r) -> std::optional<QString> {
        names << r.prompt;
        return given;
    });
    w->Yarn().Palette.set(1, 0x0000FF);

    // 取消: nothing is asked further and nothing written.
    saveChangesAnswer = 2;
    trigger("actFileSave");
    ASSERT_EQ(saveQuestions.size(), 1);
    EXPECT_EQ(saveQuestions[0],
              QStringLiteral("纱线「竹节纱」被 1 个面料使用：SX-2109 竹节段染格。是否覆盖？"));
    EXPECT_TRUE(names.isEmpty());
    EXPECT_EQ(stored(slubId), before);

    // 另存为: a new yarn under a new name; the fabric keeps the yarn it had.
    saveChangesAnswer = 1;
    given = QStringLiteral("竹节纱 蓝");
    trigger("actFileSave");
    EXPECT_EQ(names, QStringList {QStringLiteral("输入新纱线名称:")});
    const int copy = w->Yarn().YarnRecord.YarnId;
    EXPECT_GT(copy, slubId);
    EXPECT_EQ(stored(slubId), before);
    EXPECT_TRUE(stored(copy).startsWith(QStringLiteral("竹节纱 蓝/")));

    // The copy is used by no fabric: saved without a question. An empty name is refused.
    saveQuestions.clear();
    names.clear();
    given = QStringLiteral("  ");
    trigger("actFileSave");
    EXPECT_TRUE(saveQuestions.isEmpty()) << saveQuestions.join(u'|').toStdString();
    EXPECT_EQ(prompts, QStringList {QStringLiteral("纱线名称不能为空，纱线没有保存。")});
    EXPECT_TRUE(stored(copy).startsWith(QStringLiteral("竹节纱 蓝/")));

    // 覆盖 over the used yarn writes it.
    ASSERT_TRUE(w->OpenYarnById(slubId));
    w->Yarn().Palette.set(1, 0x00FF00);
    saveChangesAnswer = 0;
    given = QStringLiteral("竹节纱 绿");
    trigger("actFileSave");
    EXPECT_EQ(saveQuestions.size(), 1);
    EXPECT_EQ(w->Yarn().YarnRecord.YarnId, slubId);
    EXPECT_TRUE(stored(slubId).startsWith(QStringLiteral("竹节纱 绿/")));
}

// Space-dyed sections name colours of the yarn's palette; another number is refused, the picture
// stays as it was.
TEST_F(YarnDesign, SpaceDyedSectionsStayWithinThePalette)
{
    installRows(1, 5, 1);
    w->cmbYarnKind->setCurrentIndex(2);
    w->edtDyeSections->setText(QStringLiteral("1:20,14:10"));
    w->BitBtn1->click();
    EXPECT_EQ(w->Yarn().Data.Cell(25, 3), 14);
    const QString shown = w->Yarn().StateText();
    for (const char *sections : {"1:20,15:10", "255:4"}) {
        prompts.clear();
        w->edtDyeSections->setText(QLatin1String(sections));
        w->BitBtn1->click();
        ASSERT_EQ(prompts.size(), 1) << sections;
        EXPECT_TRUE(prompts[0].contains(QStringLiteral("颜色号应在 1 到 14 之间")))
            << prompts[0].toStdString();
        EXPECT_EQ(w->Yarn().StateText(), shown) << sections;
    }
}

QARNA_ON_BOTH_ENGINES(LibraryYarnDesign);

namespace {

QStringList autosaved(const QString &pattern = QStringLiteral("*"))
{
    return QDir(TFrmDeSignMain::AutosaveFolder()).entryList({pattern}, QDir::Files);
}

void autosaveNow(TFrmDeSignMain &main)
{
    main.AutosaveNow();
    QThreadPool::globalInstance()->waitForDone();
}

} // namespace

// After a crash the next start offers the yarn with the design changed beside it (one question
// counting both); 恢复设计 shows the yarn in the yarn designer as it was shown, unsaved, and it
// saves over the library yarn it came from.
TEST_F(YarnDesign, TheYarnComesBackInTheYarnDesignerAsShown)
{
    openThroughChooser(QStringLiteral("竹节纱"));
    installRows(2, 5, 1);
    clickBox(4);
    click(w->YarnDesign, cellPoint(0, 0));
    click(w->YarnDesign, cellPoint(3, 7));
    const QString state = w->Yarn().StateText();
    const QImage shown = w->YarnDesign->Picture();
    const QImage strip = w->Strip().Bitmap;
    const TYarnData record = w->Yarn().YarnRecord;
    ASSERT_GT(record.YarnId, 0);
    main->SetYarnOrder({QStringLiteral("0"), {QStringLiteral("9A3B")}}, 1);
    autosaveNow(*main);
    ASSERT_EQ(autosaved(QStringLiteral("*.yarn")).size(), 1);
    ASSERT_EQ(autosaved().size(), 2);

    // The session that wrote them is gone without a word; the next one starts.
    TFrmDeSignMain next;
    installWeaveEditor(next);
    installYarnDesign(next);
    next.resize(1400, 950);
    next.show();
    QApplication::processEvents();
    saveChangesAnswer = 0; // 恢复设计
    saveQuestions.clear();
    EXPECT_EQ(next.OfferRecovery(), 2);
    ASSERT_EQ(saveQuestions.size(), 1);
    EXPECT_TRUE(saveQuestions[0].contains(QStringLiteral("有 2 个"))) << saveQuestions[0].toStdString();
    QApplication::processEvents();

    auto *recovered = next.findChild<TFrmYarnDesignMain *>();
    ASSERT_NE(recovered, nullptr);
    EXPECT_TRUE(recovered->isVisible());
    EXPECT_EQ(CurrentWorkbench(), int(wbYarnDesign));
    EXPECT_EQ(recovered->Yarn().StateText(), state);
    EXPECT_EQ(recovered->YarnDesign->Picture(), shown);
    EXPECT_EQ(recovered->Strip().Bitmap, strip);
    EXPECT_EQ(recovered->seYarnWidth->value(), 5);
    EXPECT_EQ(recovered->Yarn().YarnRecord.YarnName, record.YarnName);
    EXPECT_TRUE(recovered->isWindowModified()) << "recovered work is unsaved work";
    EXPECT_TRUE(next.isWindowModified());
    EXPECT_TRUE(autosaved().isEmpty());
    // The design came back beside it.
    ASSERT_EQ(next.Instances().size(), 2);

    EXPECT_EQ(recovered->SaveYarn(record.YarnName, false), record.YarnId);
    EXPECT_FALSE(recovered->isWindowModified());
    ASSERT_TRUE(recovered->OpenYarnById(record.YarnId));
    EXPECT_EQ(recovered->Yarn().StateText(), state);
}

// The file lives exactly as long as the yarn has unsaved changes; a normal quit, its questions
// answered, leaves no autosaved file of any kind.
TEST_F(YarnDesign, SavingOrLettingTheYarnGoRemovesItsFile)
{
    TempWorkspace files;
    w->ChooseFile = [&](bool, const QString &) { return files.file(QStringLiteral("kept.yarn")); };
    struct Case
    {
        const char *name;
        std::function<void()> act;
    };
    const std::vector<Case> cases {
        {"saved to the library",
         [this] { EXPECT_GT(w->SaveYarn(QStringLiteral("自动保存的纱线"), true), 0); }},
        {"written to a file", [this] { trigger("actFileSaveFile"); }},
        {"a new yarn, changes let go",
         [this] {
             saveChangesAnswer = 1; // 不保存
             trigger("actFileNew");
         }},
        {"the program quits",
         [this] {
             main->SetYarnOrder({QStringLiteral("0"), {QStringLiteral("9A3B")}}, 1);
             autosaveNow(*main);
             ASSERT_EQ(autosaved(QStringLiteral("*.fab")).size(), 1);
             saveChangesAnswer = 1; // 不保存
             main->command(QStringLiteral("SysFabricDesign"))->trigger();
             EXPECT_TRUE(main->close());
         }},
    };
    clickBox(4);
    int column = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        click(w->YarnDesign, cellPoint(++column, 0));
        ASSERT_TRUE(w->IsYarnModified());
        autosaveNow(*main);
        ASSERT_EQ(autosaved(QStringLiteral("*.yarn")).size(), 1);
        c.act();
        QThreadPool::globalInstance()->waitForDone();
        EXPECT_TRUE(autosaved().isEmpty()) << autosaved().join(u' ').toStdString();
    }
}
