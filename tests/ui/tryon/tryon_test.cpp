// The try-on workbench through the main window: dressing the models in the library's fabrics,
// the stored results, the settings, the region windows, the offsets file and the lists.
#include "core/app/app.h"
#include "core/tryon/garmentmodels.h"
#include "core/tryon/patternmatch.h"
#include "core/tryon/showdesign.h"
#include "support/testlibrary.h"
#include "ui/app/printing.h"
#include "ui/app/uiobj.h"
#include "ui/design/frmdesignmain.h"
#include "ui/tryon/frmpropertysetting.h"
#include "ui/tryon/frmregionfabrics.h"
#include "ui/tryon/frmsetallposition.h"
#include "ui/tryon/frmshiyimain.h"
#include "ui/tryon/tryonplugin.h"
#include "ui/widgets/prompts.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStatusBar>
#include <QTest>
#include <QTimer>

using namespace qarna;
using namespace qarna::test;

namespace {

class TryOn : public EngineLibraryTest
{
protected:
    void SetUp() override
    {
        LibraryTest::SetUp();
        if (HasFatalFailure())
            return;
        TPrompts::setAnswerer([this](const TPrompts::Prompt &p) {
            prompts << p.text;
            return answer;
        });
        main = std::make_unique<TFrmDeSignMain>();
        installTryOn(*main);
        main->resize(1280, 800);
        main->show();
        QApplication::processEvents();
    }
    void TearDown() override
    {
        main.reset();
        TPrompts::setAnswerer({});
    }
    // Switches to the workbench; the first model is dressed in the first fabric.
    TFrmShiyi_main *open()
    {
        main->command(QStringLiteral("SysModule"))->trigger();
        auto *window = main->findChild<TFrmShiyi_main *>();
        EXPECT_NE(window, nullptr);
        if (window)
            waitFor(*window);
        return window;
    }
    static void waitFor(TFrmShiyi_main &window)
    {
        QSignalSpy finished(&window, &TFrmShiyi_main::RenderFinished);
        if (!window.Button3->isEnabled()) {
            ASSERT_TRUE(finished.wait(20000));
        }
        QApplication::processEvents();
    }
    static void click(QWidget *widget, Qt::MouseButton button = Qt::LeftButton)
    {
        ASSERT_NE(widget, nullptr);
        QTest::mouseClick(widget, button, {}, QPoint(20, 20));
    }
    static bool reddish(QRgb c) { return qRed(c) > qGreen(c) + 40 && qRed(c) > qBlue(c) + 40; }
    QString savePlain(const QString &name, QColor colour)
    {
        QImage fabric(60, 40, QImage::Format_RGB888);
        fabric.fill(colour);
        const QString path = QDir(ws.path()).filePath(name);
        fabric.save(path);
        return path;
    }

    std::unique_ptr<TFrmDeSignMain> main;
    QStringList prompts;
    bool answer = true;
};

} // namespace

// 模特着装 shows both models and the swatches and dresses the first model; a second request for
// the same dressing comes from the stored results; the second model is dressed when chosen.
TEST_P(TryOn, DressesTheChosenModelAndKeepsTheResult)
{
    TFrmShiyi_main *window = open();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(CurrentWorkbench(), wbTryOn);
    EXPECT_EQ(window->Models().size(), 2);
    ASSERT_GE(window->Fabrics().size(), 2);
    EXPECT_EQ(window->CurrentModelId(), 1);
    EXPECT_EQ(window->CurrentFabricIndex(), 0);
    const QImage dress(GarmentModelFiles(ws.path(), 1).Photo);
    const QImage first = window->Result();
    ASSERT_EQ(first.size(), dress.size());
    EXPECT_EQ(first.pixel(20, 20), dress.pixel(20, 20));
    EXPECT_NE(first.pixel(375, 700), dress.pixel(375, 700));
    const QString stored = QDir(ws.path()).filePath(
        QStringLiteral("tempimages/1and%1and3.5and100and0and1.bmp").arg(window->Fabrics()[0].Id));
    EXPECT_TRUE(QFile::exists(stored));
    EXPECT_FALSE(window->LastFromStore());

    click(window->findChild<QLabel *>(QStringLiteral("FabricThumb1")));
    waitFor(*window);
    EXPECT_EQ(window->CurrentFabricIndex(), 1);
    EXPECT_NE(window->Result(), first);
    click(window->findChild<QLabel *>(QStringLiteral("FabricThumb0")));
    waitFor(*window);
    EXPECT_TRUE(window->LastFromStore());
    EXPECT_EQ(window->Result(), first);

    click(window->findChild<QLabel *>(QStringLiteral("ModelThumb1")));
    waitFor(*window);
    EXPECT_EQ(window->CurrentModelId(), 2);
    const QImage shirt(GarmentModelFiles(ws.path(), 2).Photo);
    EXPECT_EQ(window->Result().pixel(300, 850), shirt.pixel(300, 850)); // the stand below the hem
    EXPECT_NE(window->Result().pixel(300, 500), shirt.pixel(300, 500));
    EXPECT_TRUE(prompts.isEmpty()) << prompts.join(u'\n').toStdString();
}

// A fabric changed on disk under the same list entry is dressed again, never taken from store.
TEST_P(TryOn, AStaleResultIsNeverShown)
{
    TFrmShiyi_main *window = open();
    ASSERT_NE(window, nullptr);
    const QString file = window->Fabrics()[0].File;
    QImage red(80, 80, QImage::Format_RGB888);
    red.fill(QColor(210, 30, 30));
    ASSERT_TRUE(red.save(file, "BMP"));
    click(window->findChild<QLabel *>(QStringLiteral("FabricThumb0")));
    waitFor(*window);
    EXPECT_FALSE(window->LastFromStore());
    EXPECT_TRUE(reddish(window->Result().pixel(375, 700)));
}

// A reduction factor that is no number is said and nothing is dressed.
TEST_P(TryOn, BadReductionFactorIsRefused)
{
    TFrmShiyi_main *window = open();
    ASSERT_NE(window, nullptr);
    const QImage before = window->Result();
    window->Stretch->setText(QStringLiteral("3,5x"));
    click(window->Button3);
    waitFor(*window);
    EXPECT_TRUE(prompts.contains(QStringLiteral("放缩倍数输入有误！")));
    EXPECT_EQ(window->Result(), before);
    EXPECT_FALSE(QFile::exists(QDir(ws.path()).filePath(
        QStringLiteral("tempimages/1and%1and3,5xand100and0and1.bmp").arg(window->Fabrics()[0].Id))));
}

// 属性设置: a rotation previewed redraws that region only; a region switched off is left out of
// the next whole dressing.
TEST_P(TryOn, PropertyWindowPreviewsOneRegionAndSwitchesRegionsOff)
{
    TFrmShiyi_main *window = open();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(window->OpenFabricPicture(savePlain(QStringLiteral("stripe.png"), QColor(30, 30, 200))));
    waitFor(*window);
    // Stripes so that a turned fabric shows.
    QImage stripes(64, 64, QImage::Format_RGB888);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            stripes.setPixelColor(x, y, (x / 8) % 2 ? QColor(220, 30, 30) : QColor(240, 240, 240));
    const QString striped = QDir(ws.path()).filePath(QStringLiteral("stripes.png"));
    stripes.save(striped);
    ASSERT_TRUE(window->OpenFabricPicture(striped));
    waitFor(*window);
    const QImage whole = window->Result();

    window->command(QStringLiteral("ToolButton12"))->trigger();
    TFrmPropertySetting *property = window->PropertyWindow();
    ASSERT_TRUE(property->isVisible());
    ASSERT_EQ(property->ListLayer->count(), 5);
    property->ListLayer->setCurrentRow(1); // the skirt
    EXPECT_EQ(property->EdtPartName->text(), QStringLiteral("裙摆"));
    EXPECT_TRUE(property->ckVisible->isChecked());
    property->SpinRote->setValue(90);
    EXPECT_EQ(window->Model().Region(2).LayerColors, 90);
    // Darker from now on: a whole dressing would darken the bodice too.
    window->ScrollBar1->setValue(50);
    EXPECT_EQ(window->BrightnessLabel->text(), QStringLiteral("Brightness:50%"));
    click(property->Button3);
    waitFor(*window);
    const QImage previewed = window->Result();
    EXPECT_EQ(previewed.pixel(375, 420), whole.pixel(375, 420)); // bodice as it was
    int changed = 0;
    for (int x = 250; x < 500; ++x)
        changed += previewed.pixel(x, 800) != whole.pixel(x, 800);
    EXPECT_GT(changed, 50);

    property->ckVisible->click();
    EXPECT_FALSE(window->Model().Region(2).IsUsed);
    click(window->Button3);
    waitFor(*window);
    const QImage photo(GarmentModelFiles(ws.path(), 1).Photo);
    EXPECT_EQ(window->Result().pixel(375, 800), photo.pixel(375, 800));
    EXPECT_NE(window->Result().pixel(375, 420), photo.pixel(375, 420));
    click(property->Button1);
    EXPECT_FALSE(property->isVisible());
}

// 开始坐标设置: region 2 is listed as chosen while the marker stays; choosing it puts the marker
// on the region's first point; dragging it sets the region's offset.
TEST_P(TryOn, DraggingTheMarkerSetsTheRegionOffset)
{
    TFrmShiyi_main *window = open();
    ASSERT_NE(window, nullptr);
    TShowDesign &model = window->Model();
    TFrmSetAllPosition dialog(model, QImage(800, 1200, QImage::Format_RGB888), window);
    dialog.show();
    QApplication::processEvents();
    EXPECT_EQ(dialog.ListLayer->currentIndex(), 1);
    EXPECT_EQ(dialog.Marker->pos(), QPoint(100, 10));
    dialog.ListLayer->setCurrentIndex(0);
    dialog.ListLayer->setCurrentIndex(1);
    const QPoint first = model.FirstPoint(2);
    EXPECT_EQ(dialog.Marker->pos(), QPoint(100, 100) + first);
    EXPECT_EQ(dialog.Label3->text(), QStringLiteral("x:%1, y:%2").arg(first.x()).arg(first.y()));

    QTest::mousePress(dialog.Marker, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseMove(dialog.Marker, QPoint(10, 5));
    QTest::mouseRelease(dialog.Marker, Qt::LeftButton, {}, QPoint(15, 5));
    EXPECT_EQ(model.RegionOffset(2), QPoint(10, 0));
    EXPECT_EQ(dialog.Label3->text(), QStringLiteral("x:10, y:0"));
    EXPECT_EQ(dialog.Marker->pos(), QPoint(110, 100) + first);
}

// The offsets file: what is saved reads back; a file of 23 lines is refused naming the line, the
// offsets read before it stay.
TEST_P(TryOn, OffsetsFileRoundTripAndShortFile)
{
    TFrmShiyi_main *window = open();
    ASSERT_NE(window, nullptr);
    TShowDesign &model = window->Model();
    model.RegionOffsets[0] = QPoint(3, -4);
    model.RegionOffsets[23] = QPoint(7, 8);
    const QString file = QDir(ws.path()).filePath(QStringLiteral("offsets.txt"));
    ASSERT_TRUE(window->SaveOffsets(file));
    model.RegionOffsets.fill(QPoint());
    window->LoadOffsets(file);
    EXPECT_EQ(model.RegionOffset(1), QPoint(3, -4));
    EXPECT_EQ(model.RegionOffset(24), QPoint(7, 8));

    QStringList lines;
    for (int n = 1; n <= 23; ++n)
        lines << QStringLiteral("%1=%2,%3").arg(n).arg(n).arg(-n);
    QFile shortFile(QDir(ws.path()).filePath(QStringLiteral("short.txt")));
    ASSERT_TRUE(shortFile.open(QIODevice::WriteOnly));
    shortFile.write(lines.join(QStringLiteral("\r\n")).toLatin1());
    shortFile.close();
    window->LoadOffsets(shortFile.fileName());
    ASSERT_EQ(prompts.size(), 1);
    EXPECT_TRUE(prompts.first().contains(QStringLiteral("24"))) << prompts.first().toStdString();
    EXPECT_EQ(model.RegionOffset(23), QPoint(23, -23));
    EXPECT_EQ(model.RegionOffset(24), QPoint(7, 8));
}

// 删除布样 through the thumbnail's menu until none is left; 保存到面料库 adds the fabric shown.
TEST_P(TryOn, DeletingEveryFabricLeavesAnEmptyListAndAddingShowsIt)
{
    TFrmShiyi_main *window = open();
    ASSERT_NE(window, nullptr);
    answer = false;
    click(window->findChild<QLabel *>(QStringLiteral("FabricThumb0")), Qt::RightButton);
    auto *popup = window->findChild<QMenu *>(QStringLiteral("FabricPopup"));
    ASSERT_NE(popup, nullptr);
    const qsizetype count = window->Fabrics().size();
    popup->findChild<QAction *>(QStringLiteral("DeleteFabricItem"))->trigger();
    popup->close();
    EXPECT_EQ(window->Fabrics().size(), count);
    EXPECT_TRUE(prompts.contains(QStringLiteral("确定要删除面料吗？")));
    answer = true;
    while (!window->Fabrics().isEmpty()) {
        const qsizetype before = window->Fabrics().size();
        click(window->findChild<QLabel *>(QStringLiteral("FabricThumb0")), Qt::RightButton);
        QApplication::processEvents();
        auto *menu = window->findChild<QMenu *>(QStringLiteral("FabricPopup"));
        ASSERT_NE(menu, nullptr);
        menu->findChild<QAction *>(QStringLiteral("DeleteFabricItem"))->trigger();
        menu->close();
        QApplication::processEvents();
        ASSERT_EQ(window->Fabrics().size(), before - 1);
    }
    EXPECT_EQ(countOf(QStringLiteral("select count(*) from Fabric")), 0);
    EXPECT_EQ(window->findChild<QLabel *>(QStringLiteral("FabricThumb0")), nullptr);

    window->command(QStringLiteral("ToolButton2"))->trigger();
    EXPECT_EQ(window->Fabrics().size(), 1);
    EXPECT_EQ(QImage(window->Fabrics()[0].File).convertToFormat(QImage::Format_RGB888),
              window->FabricPicture().convertToFormat(QImage::Format_RGB888));
}

// Leaving the workbench, closing the main window while the try-on is open: nothing is left
// dangling.
TEST_P(TryOn, SwitchingAwayAndClosingIsClean)
{
    TFrmShiyi_main *window = open();
    ASSERT_NE(window, nullptr);
    window->command(QStringLiteral("ToolButton12"))->trigger();
    main->command(QStringLiteral("SysFabricDesign"))->trigger();
    EXPECT_EQ(CurrentWorkbench(), wbFabricDesign);
    EXPECT_FALSE(window->isVisible());
    main->command(QStringLiteral("SysModule"))->trigger();
    EXPECT_TRUE(window->isVisible());
    click(window->findChild<QLabel *>(QStringLiteral("ModelThumb1")));
    main.reset(); // a dressing may still be under way
}

// 对格 matches the checks at every seam, shows the offsets to be adjusted and dresses the garment
// with them.
TEST_P(TryOn, MatchingChecksShowsTheOffsetsAndDressesWithThem)
{
    TFrmShiyi_main *window = open();
    ASSERT_NE(window, nullptr);
    TShowDesign &model = window->Model();
    const QImage before = window->Result();
    QString label;
    QString note;
    QTimer::singleShot(0, [&] {
        auto *dialog = qobject_cast<TFrmSetAllPosition *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->ListLayer->setCurrentIndex(0);
        dialog->ListLayer->setCurrentIndex(1);
        label = dialog->Label3->text();
        // The window over the workbench says what was matched.
        if (dialog->LblNote->isVisible())
            note = dialog->LblNote->text();
        dialog->accept();
    });
    window->command(QStringLiteral("ToolButton6"))->trigger();
    waitFor(*window);
    const QString matched = QStringLiteral("已对格：%1 条接缝").arg(model.RegionCount - 1);
    EXPECT_EQ(note, matched);
    EXPECT_EQ(main->statusBar()->currentMessage(), matched);
    const QImage mask(GarmentModelFiles(ws.path(), 1).Mask);
    const QSizeF repeat = TextureRepeat(window->FabricPicture().size(), 3.5f);
    for (int region = 2; region <= model.RegionCount; ++region)
        EXPECT_LE(SeamMismatch(model, mask, repeat, 1, region, 1), 1.5) << region;
    const QPoint shown = model.FirstPoint(2) + model.RegionOffset(2);
    EXPECT_EQ(label, QStringLiteral("x:%1, y:%2").arg(shown.x()).arg(shown.y()));
    EXPECT_FALSE(window->LastFromStore());
    EXPECT_NE(window->Result(), before);

    window->Stretch->setText(QStringLiteral("abc"));
    window->command(QStringLiteral("ToolButton6"))->trigger();
    EXPECT_TRUE(prompts.contains(QStringLiteral("放缩倍数输入有误！")));
}

// 拼接设置: the collar in a fabric of its own, the rest as before; the choice is kept with the
// offsets file; cancelling changes nothing.
TEST_P(TryOn, ARegionWearsAFabricOfItsOwn)
{
    TFrmShiyi_main *window = open();
    ASSERT_NE(window, nullptr);
    ASSERT_GE(window->Fabrics().size(), 2);
    const QImage before = window->Result();
    const auto chooseCollar = [](int item, bool ok) {
        QTimer::singleShot(0, [item, ok] {
            auto *dialog = qobject_cast<TFrmRegionFabrics *>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            auto *collar = dialog->findChild<QComboBox *>(QStringLiteral("CmbFabric5"));
            ASSERT_NE(collar, nullptr);
            collar->setCurrentIndex(item);
            dialog->findChild<QPushButton *>(ok ? QStringLiteral("BtnOk") : QStringLiteral("BtnCancel"))->click();
        });
    };
    chooseCollar(2, true); // the second swatch
    window->command(QStringLiteral("ToolButton11"))->trigger();
    waitFor(*window);
    TShowDesign &model = window->Model();
    EXPECT_EQ(model.RegionFabric(5), window->Fabrics()[1].Stored);
    EXPECT_NE(window->Result().pixel(425, 270), before.pixel(425, 270)); // the collar
    EXPECT_EQ(window->Result().pixel(375, 420), before.pixel(375, 420)); // the body

    const QString file = QDir(ws.path()).filePath(QStringLiteral("layout.txt"));
    ASSERT_TRUE(window->SaveOffsets(file));
    model.RegionFabrics.fill(QString());
    window->LoadOffsets(file);
    EXPECT_EQ(model.RegionFabric(5), window->Fabrics()[1].Stored);

    chooseCollar(0, false);
    window->command(QStringLiteral("ToolButton11"))->trigger();
    EXPECT_EQ(model.RegionFabric(5), window->Fabrics()[1].Stored);
}

// 存为图片 writes the dressed picture; 打印模特图 without a printer writes it to the PDF named.
TEST_P(TryOn, SavesAndPrintsTheDressedPicture)
{
    TFrmShiyi_main *window = open();
    ASSERT_NE(window, nullptr);
    const QString png = QDir(ws.path()).filePath(QStringLiteral("dressed.png"));
    ASSERT_TRUE(window->SaveResult(png));
    EXPECT_EQ(QImage(png).convertToFormat(QImage::Format_RGB888), window->Result().convertToFormat(QImage::Format_RGB888));

    const QString pdf = QDir(ws.path()).filePath(QStringLiteral("dressed"));
    SetPdfPathAnswerer([pdf] { return pdf; });
    window->command(QStringLiteral("ToolButton8"))->trigger();
    SetPdfPathAnswerer({});
    EXPECT_TRUE(readBytes(pdf + QStringLiteral(".pdf")).startsWith("%PDF"));
    EXPECT_TRUE(prompts.isEmpty()) << prompts.join(u'\n').toStdString();
}

// A try-on installation (system type 4) starts in this workbench.
TEST_P(TryOn, SystemTypeFourStartsInTheWorkbench)
{
    main.reset();
    App->SystemType = 4;
    main = std::make_unique<TFrmDeSignMain>();
    installTryOn(*main);
    main->show();
    QApplication::processEvents();
    auto *window = main->findChild<TFrmShiyi_main *>();
    ASSERT_NE(window, nullptr);
    waitFor(*window);
    EXPECT_EQ(CurrentWorkbench(), wbTryOn);
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(main->command(QStringLiteral("SysFabricDesign"))->isVisible());
    App->SystemType = 0;
}

// 添加模特 lists the new model at once; a mask of another size is refused and nothing is added.
TEST_P(TryOn, AddsAModel)
{
    TFrmShiyi_main *window = open();
    ASSERT_NE(window, nullptr);
    const TGarmentModelFiles shirt = GarmentModelFiles(ws.path(), 2);
    EXPECT_FALSE(window->AddModelFromFiles(QStringLiteral("坏"), shirt.Photo,
                                           savePlain(QStringLiteral("mask.bmp"), Qt::black), shirt.Regions));
    ASSERT_EQ(prompts.size(), 1);
    EXPECT_TRUE(prompts.first().contains(QStringLiteral("大小不同"))) << prompts.first().toStdString();
    EXPECT_EQ(window->Models().size(), 2);
    ASSERT_TRUE(window->AddModelFromFiles(QStringLiteral("样衣"), shirt.Photo, shirt.Mask, shirt.Regions));
    ASSERT_EQ(window->Models().size(), 3);
    click(window->findChild<QLabel *>(QStringLiteral("ModelThumb2")));
    waitFor(*window);
    EXPECT_EQ(window->CurrentModelId(), window->Models()[2].Id);
    EXPECT_EQ(window->Model().RegionCount, 4);
}

QARNA_ON_BOTH_ENGINES(TryOn);
