// The print area dialog and the print commands of the fabric window.
#include "core/app/interfacetexts.h"
#include "support/testlibrary.h"
#include "ui/app/printing.h"
#include "ui/design/frmafabric.h"
#include "ui/design/frmdesignmain.h"
#include "ui/design/frmorvelleprsetdlgex.h"
#include "ui/design/frmrealisticset.h"
#include "ui/widgets/prompts.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QPrinterInfo>
#include <QPushButton>
#include <QSpinBox>
#include <QImage>
#include <QProcess>
#include <QTimer>

using namespace qarna;
using namespace qarna::test;

namespace {

class PrintSettings : public LibraryTest
{
protected:
    void SetUp() override
    {
        LibraryTest::SetUp();
        if (HasFatalFailure())
            return;
        TPrompts::setAnswerer([this](const TPrompts::Prompt &p) {
            prompts << p.text;
            return true;
        });
        main = std::make_unique<TFrmDeSignMain>();
        main->show();
        main->SetFabricById(1, 0);
    }
    void TearDown() override
    {
        main.reset();
        TPrompts::setAnswerer({});
    }
    void editArea(const std::function<void(TfrmOrvellePrSetDlgEx &)> &fill)
    {
        QTimer::singleShot(0, [fill] {
            auto *dialog = qobject_cast<TfrmOrvellePrSetDlgEx *>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            fill(*dialog);
            if (dialog->isVisible())
                dialog->reject();
        });
        main->command(QStringLiteral("FilePrintArea"))->trigger();
    }
    TPageSettings &settings() { return main->ActiveInstance()->PageSettings; }

    std::unique_ptr<TFrmDeSignMain> main;
    QStringList prompts;
};

} // namespace

TEST_F(PrintSettings, AreaDialogShowsMillimetresCentresAndCancels)
{
    ASSERT_FLOAT_EQ(settings().Top, 2);
    editArea([](TfrmOrvellePrSetDlgEx &d) {
        EXPECT_EQ(d.Top1->value(), 20);
        EXPECT_EQ(d.Left1->value(), 20);
        EXPECT_EQ(d.SpWidth->value(), 160);
        EXPECT_EQ(d.SpHight->value(), 260);
        d.CBCenter->click();
        EXPECT_EQ(d.Top1->value(), 18);
        EXPECT_EQ(d.Left1->value(), 25);
        EXPECT_FALSE(d.Top1->isEnabled());
        d.SpHight->setValue(300); // larger than the page: a negative margin
        EXPECT_EQ(d.Top1->value(), -1);
        d.Button2->click();
    });
    EXPECT_FLOAT_EQ(settings().Top, 2);
    EXPECT_FLOAT_EQ(settings().Height, 26);
    EXPECT_FALSE(settings().Centred);

    editArea([](TfrmOrvellePrSetDlgEx &d) {
        d.CBCenter->click(); // off again: the position can be typed
        d.Top1->setValue(23);
        d.spBlc->setValue(200);
        d.CBCaption->click();
        d.Button1->click();
    });
    EXPECT_FLOAT_EQ(settings().Top, 2.3f);
    EXPECT_FLOAT_EQ(settings().Scale, 200);
    EXPECT_FALSE(settings().Centred);
    EXPECT_TRUE(settings().Caption);
    // Opened again, the dialog shows what was set: confirming it changes nothing.
    editArea([](TfrmOrvellePrSetDlgEx &d) {
        EXPECT_EQ(d.Top1->value(), 23);
        EXPECT_EQ(d.spBlc->value(), 200);
        EXPECT_TRUE(d.CBCaption->isChecked());
        d.Button1->click();
    });
    EXPECT_FLOAT_EQ(settings().Scale, 200);
    EXPECT_TRUE(settings().Caption);
}

TEST_F(PrintSettings, PageSetupWithoutAPrinterSaysSo)
{
    if (!QPrinterInfo::availablePrinters().isEmpty())
        GTEST_SKIP() << "a printer is installed here";
    main->command(QStringLiteral("FilePageSetup"))->trigger();
    EXPECT_TRUE(prompts.contains(QStringLiteral("请首先安装打印机")));
}

// 保存打印图片: the cloth as it is printed, its size the print area at 300 dpi.
TEST_F(PrintSettings, SavesThePrintPicture)
{
    settings().Width = 5;
    settings().Height = 2;
    TempWorkspace out;
    const QString file = out.file(QStringLiteral("print.png"));
    ASSERT_TRUE(main->SavePicture(file, 2));
    const QImage picture(file);
    EXPECT_EQ(picture.size(), QSize(int(5 * 300 / 2.54), int(2 * 300 / 2.54)));
    EXPECT_NEAR(picture.dotsPerMeterX() * 0.0254, 300, 0.5);

    // One repeat as printed is where the print area starts: the area is that repeat tiled.
    const QString single = out.file(QStringLiteral("repeat.png"));
    ASSERT_TRUE(main->SavePicture(single, 3));
    const QImage repeat = QImage(single).convertToFormat(picture.format());
    ASSERT_LT(repeat.width(), picture.width());
    ASSERT_LT(repeat.height(), picture.height());
    EXPECT_EQ(picture.copy(QRect(QPoint(0, 0), repeat.size())), repeat);
}

// 打印组织图 prints the design's own loom draft; with no printer it goes to the PDF file named.
TEST_F(PrintSettings, PrintsTheDesignsWeaveDraft)
{
    TempWorkspace out;
    const QString file = out.file(QStringLiteral("draft.pdf"));
    SetPdfPathAnswerer([file] { return file; });
    const TWeaveData &weave = main->ActiveInstance()->Weaves().Weave;
    ASSERT_FALSE(weave.WeaveCaption.isEmpty());
    main->command(QStringLiteral("FilePrintWeave"))->trigger();
    SetPdfPathAnswerer({});
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")});
    ASSERT_TRUE(text.waitForFinished(30000));
    const QString content = QString::fromUtf8(text.readAllStandardOutput());
    EXPECT_TRUE(content.contains(QStringLiteral("组织循环 %1 × %2").arg(weave.WeaveX).arg(weave.WeaveY)))
        << content.toStdString();
    EXPECT_TRUE(content.startsWith(weave.WeaveCaption)) << content.toStdString();
    EXPECT_TRUE(prompts.isEmpty()) << prompts.join(u'\n').toStdString();
}

// 真实感效果 draws the cloth as woven in the design window, face or back; the zoom button draws it
// again at twice the zoom; 模拟效果 brings the flat picture back.
TEST_F(PrintSettings, RealisticViewFaceBackAndZoom)
{
    TFrmAFabric *instance = main->ActiveInstance();
    const QImage flat = instance->Picture;
    main->command(QStringLiteral("EffectRealistic"))->trigger();
    EXPECT_EQ(instance->PictureKind, pkRealistic);
    const QImage face = instance->Picture;
    EXPECT_NE(face, flat);
    EXPECT_GE(face.width(), flat.width());
    main->command(QStringLiteral("BtnZoom"))->trigger();
    EXPECT_EQ(main->RealisticZoom(), 2);
    EXPECT_EQ(instance->PictureKind, pkRealistic);
    EXPECT_NE(instance->Picture, face);
    main->command(QStringLiteral("EffectRealisticBack"))->trigger();
    EXPECT_NE(instance->Picture, face);
    main->command(QStringLiteral("ViewFabric"))->trigger();
    EXPECT_EQ(instance->PictureKind, pkFace);
    EXPECT_TRUE(prompts.isEmpty()) << prompts.join(u'\n').toStdString();
}

// Chosen in the print settings, the print is the cloth as woven, at the print's scale.
TEST_F(PrintSettings, PrintsTheRealisticClothWhenChosen)
{
    editArea([](TfrmOrvellePrSetDlgEx &d) {
        EXPECT_FALSE(d.CBRealistic->isChecked());
        d.CBRealistic->click();
        d.Button1->click();
    });
    ASSERT_TRUE(settings().Realistic);
    TempWorkspace out;
    const QString realistic = out.file(QStringLiteral("realistic.png"));
    ASSERT_TRUE(main->SavePicture(realistic, 3));
    settings().Realistic = false;
    const QString flat = out.file(QStringLiteral("flat.png"));
    ASSERT_TRUE(main->SavePicture(flat, 3));
    const QImage a(realistic);
    const QImage b(flat);
    // One repeat at 300 dpi either way, within a pixel of rounding; drawn differently.
    EXPECT_NEAR(a.width(), b.width(), 1);
    EXPECT_NEAR(a.height(), b.height(), 1);
    EXPECT_NE(a.convertToFormat(QImage::Format_RGB888).copy(0, 0, 20, 20),
              b.convertToFormat(QImage::Format_RGB888).copy(0, 0, 20, 20));
}

// 真实感设置: a yarn's twist chosen redraws the realistic cloth; cancelling changes nothing.
TEST_F(PrintSettings, RealisticSettingsRedrawTheCloth)
{
    TFrmAFabric *instance = main->ActiveInstance();
    main->command(QStringLiteral("EffectRealistic"))->trigger();
    const QImage z = instance->Picture;
    const auto settle = [](int twist, bool ok) {
        QTimer::singleShot(0, [twist, ok] {
            auto *dialog = qobject_cast<TFrmRealisticSet *>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            for (QComboBox *choice : dialog->CmbTwist)
                choice->setCurrentIndex(twist);
            dialog->findChild<QPushButton *>(ok ? QStringLiteral("BtnOk") : QStringLiteral("BtnCancel"))->click();
        });
    };
    settle(1, false);
    main->command(QStringLiteral("EffectRealisticSet"))->trigger();
    EXPECT_EQ(instance->Picture, z);
    settle(1, true);
    main->command(QStringLiteral("EffectRealisticSet"))->trigger();
    EXPECT_EQ(instance->PictureKind, pkRealistic);
    EXPECT_NE(instance->Picture, z);
    EXPECT_EQ(instance->Picture.size(), z.size());
}

// A PDF is suggested in the folder the user last wrote one into, also after a restart, under a
// name that says what it holds; a slash in a fabric's name cannot lead it to another folder.
TEST_F(PrintSettings, PdfIsSuggestedInTheLastFolderUnderANameOfItsKind)
{
    TempWorkspace out;
    const QString chosen = out.file(QStringLiteral("mine.pdf"));
    SetPdfPathAnswerer([chosen] { return chosen; });
    main->command(QStringLiteral("FilePrintWeave"))->trigger();
    SetPdfPathAnswerer({});
    const QString folder = QFileInfo(chosen).absolutePath();
    const QString suggested = SuggestedPdfPath(Tx(QStringLiteral("%1-布样.pdf")).arg(QStringLiteral("../a/b")));
    EXPECT_EQ(QFileInfo(suggested).absolutePath(), folder);
    EXPECT_EQ(QFileInfo(suggested).fileName(), QStringLiteral(".._a_b-布样.pdf"));

    TApp next(ws.path());
    next.LoadSettings();
    EXPECT_EQ(next.PdfFolder, folder) << "remembered for the next start";
}
