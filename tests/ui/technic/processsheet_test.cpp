// The process sheet window over the fabric design: fill, calculate, save, reopen, export.
#include "core/app/app.h"
#include "support/testlibrary.h"
#include "ui/app/uiobj.h"
#include "ui/design/frmdesignmain.h"
#include "ui/technic/frmprocesssheet.h"
#include "ui/weaveeditor/weaveeditorplugin.h"
#include "ui/widgets/prompts.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

using namespace qarna;
using namespace qarna::test;

namespace {

class ProcessSheetWindow : public EngineLibraryTest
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
        installWeaveEditor(*main);
        main->resize(1280, 720);
        main->show();
        QApplication::processEvents();
    }
    void TearDown() override
    {
        main.reset();
        TPrompts::setAnswerer({});
        SetCurrentWorkbench(wbFabricDesign);
    }
    void trigger(const char *name)
    {
        QAction *action = main->command(QLatin1String(name));
        ASSERT_NE(action, nullptr) << name;
        ASSERT_TRUE(action->isEnabled()) << name;
        action->trigger();
        QApplication::processEvents();
    }
    TFrmProcessSheet *sheetWindow() { return main->findChild<TFrmProcessSheet *>(); }

    std::unique_ptr<TFrmDeSignMain> main;
    QStringList prompts;
};

} // namespace

TEST_P(ProcessSheetWindow, FillSaveAndReopenGivesWhatTheWindowShowed)
{
    main->SetFabricById(2, 0);
    trigger("ViewFabricFanyang");
    TFrmProcessSheet *sheet = sheetWindow();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->EdtCustomerNo->text(), QStringLiteral("KH-2602"));
    EXPECT_EQ(sheet->EdtWarpDensity->text(), QStringLiteral("119")); // 470 per 10 cm
    ASSERT_EQ(sheet->GridCounts->rowCount(), 5);                     // yarns A to E

    // Typed as a technician would: 120 cm finished, yarn A in 32s.
    sheet->SpnWidth->selectAll();
    QTest::keyClicks(sheet->SpnWidth, QStringLiteral("120"));
    sheet->EdtCustomerNo->selectAll();
    QTest::keyClicks(sheet->EdtCustomerNo, QStringLiteral("KH-7788"));
    sheet->GridCounts->item(0, 1)->setText(QStringLiteral("32"));
    QTest::qWait(250); // the page follows a moment after the last change
    EXPECT_EQ(sheet->Sheet().Loom.GroundEnds, 5640); // 120 x 47
    EXPECT_TRUE(sheet->Sheet().Lines().join(u'\n').contains(QStringLiteral("总经根数：5688 根")));
    EXPECT_GT(sheet->Sheet().Loom.WarpMassKg[0], 0);

    sheet->BtnSave->click();
    EXPECT_TRUE(prompts.isEmpty()) << prompts.join(u'|').toStdString();
    const int technic = countOf(QStringLiteral("select TechnicId from textitle where texid = 2"));
    EXPECT_EQ(main->FabricView()->Tex.TechnicId, technic);

    // Closed and opened again: the fields show what was saved.
    sheet->close();
    main->SetFabricById(1, 0);
    main->SetFabricById(2, 0);
    trigger("SysTechnicDesign");
    EXPECT_EQ(sheet->EdtCustomerNo->text(), QStringLiteral("KH-7788"));
    EXPECT_DOUBLE_EQ(sheet->SpnWidth->value(), 120);
    EXPECT_EQ(sheet->GridCounts->item(0, 1)->text(), QStringLiteral("32"));
    EXPECT_EQ(sheet->Sheet().Loom.GroundEnds, 5640);

    // A PDF of the same sheet.
    TempWorkspace out;
    const QString pdf = out.file(QStringLiteral("sheet.pdf"));
    ASSERT_TRUE(sheet->SavePdf(pdf));
    EXPECT_TRUE(readBytes(pdf).startsWith("%PDF"));
}

TEST_P(ProcessSheetWindow, AnUnsavedFabricCannotStoreOrderDataAndClosingIsSafe)
{
    main->NewInstance();
    trigger("SysTechnicDesign");
    TFrmProcessSheet *sheet = sheetWindow();
    ASSERT_NE(sheet, nullptr);
    const int rows = countOf(QStringLiteral("select count(*) from technic"));
    sheet->BtnSave->click();
    EXPECT_TRUE(prompts.join(u'|').contains(QStringLiteral("请先把布样保存到面料库")));
    EXPECT_EQ(countOf(QStringLiteral("select count(*) from technic")), rows);

    // Every design closed: the commands rest; switching workbenches and back works.
    main->mdiArea()->closeAllSubWindows();
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(main->command(QStringLiteral("SysTechnicDesign"))->isEnabled());
    EXPECT_FALSE(main->command(QStringLiteral("FilePrintTechnic"))->isEnabled());
    sheet->close();
    trigger("SysWeaveDesign");
    trigger("SysFabricDesign");
    EXPECT_FALSE(main->command(QStringLiteral("SysTechnicDesign"))->isChecked());
}

QARNA_ON_BOTH_ENGINES(ProcessSheetWindow);
