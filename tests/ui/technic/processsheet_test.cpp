// The process sheet window over the fabric design: fill, calculate, save, reopen, export.
#include "core/app/app.h"
#include "support/testlibrary.h"
#include "ui/app/uiobj.h"
#include "ui/design/frmafabric.h"
#include "ui/design/frmdesignmain.h"
#include "ui/technic/frmprocesssheet.h"
#include "ui/weaveeditor/weaveeditorplugin.h"
#include "ui/widgets/prompts.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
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

// The text of each page of a PDF as pdftotext (poppler-utils) reads it.
QStringList pdfPages(const QString &pdf)
{
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    if (!text.waitForFinished(30000))
        return {};
    QStringList pages = QString::fromUtf8(text.readAllStandardOutput()).split(u'\f');
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

QString withoutBlanks(QString text)
{
    return text.remove(QRegularExpression(QStringLiteral("\\s+")));
}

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

// Arrangements longer than a page: every page has the heading with its number, the preview
// shows every page, and the PDF's text holds both arrangements whole, digits included.
TEST_P(ProcessSheetWindow, LongArrangementsGoOnOverFurtherPagesWhole)
{
    main->SetFabricById(2, 0);
    trigger("ViewFabricFanyang");
    TFrmProcessSheet *sheet = sheetWindow();
    ASSERT_NE(sheet, nullptr);
    TBasicTex tex = main->FabricView()->Tex;
    tex.WarpOrder.clear();
    for (int group = 0; group < 1000; ++group) // 4000 characters, 2000 ends
        tex.WarpOrder += QStringLiteral("1A1B");
    tex.WeftOrder = QStringLiteral("4A20B4C20D4A20B8D6E2F6E8D20B4A20D4C20B4A2F6E2F8D4A20B6C2F4A20D8E4B20C4D8E20F");
    TTechnicRecord order;
    order.TakeDensities(tex);
    sheet->Load(tex, main->ActiveInstance()->Weaves(), order, sheet->Sheet().Cloth);

    TempWorkspace out;
    const QString pdf = out.file(QStringLiteral("long.pdf"));
    ASSERT_TRUE(sheet->SavePdf(pdf));
    const QStringList pages = pdfPages(pdf);
    ASSERT_GE(pages.size(), 2) << "pdftotext (poppler-utils) is needed";
    // The extracted text may lose blanks and show 页 as its radical form.
    const QRegularExpression number(QStringLiteral("第\\s*(\\d+)\\s*\\S\\s*共\\s*(\\d+)\\s*\\S"));
    QString body;
    for (int page = 0; page < pages.size(); ++page) {
        const QRegularExpressionMatch m = number.match(pages[page]);
        ASSERT_TRUE(m.hasMatch()) << pages[page].toStdString();
        EXPECT_EQ(m.captured(1).toInt(), page + 1);
        EXPECT_EQ(m.captured(2).toInt(), pages.size());
        // What follows the heading; a box going on says so first.
        body += pages[page].mid(m.capturedEnd());
    }
    body = withoutBlanks(body).remove(QStringLiteral("经纱排列（续）")).remove(QStringLiteral("纬纱排列（续）"));
    EXPECT_TRUE(body.contains(withoutBlanks(sheet->Sheet().ArrangementLine(true)))) << body.toStdString();
    EXPECT_TRUE(body.contains(withoutBlanks(sheet->Sheet().ArrangementLine(false)))) << body.toStdString();

    // The preview holds every page, one under the other.
    EXPECT_GE(sheet->ImgSheet->pixmap().height(), pages.size() * 297 * 3);
}

// The sheet shows the face of the cloth as the design draws it, and the design window keeps the
// picture it showed (here its back).
TEST_P(ProcessSheetWindow, ShowsTheClothAsTheDesignDrawsIt)
{
    main->SetFabricById(2, 0);
    TScChangeFabricShow &view = *main->FabricView();
    QImage shown;
    ASSERT_TRUE(view.GetFabricImg(shown, QSize(1, 1), 0));
    const QImage face = view.RepeatImage;
    main->GetFabricImg(1);
    const QImage back = view.RepeatImage;
    ASSERT_FALSE(face.isNull());
    ASSERT_NE(face, back); // the check has a different back

    trigger("ViewFabricFanyang");
    TFrmProcessSheet *sheet = sheetWindow();
    ASSERT_NE(sheet, nullptr);
    const QImage cloth = sheet->Sheet().Cloth.convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(cloth.isNull());
    EXPECT_GE(std::min(cloth.width(), cloth.height()), std::max(face.width(), face.height()));
    const QImage repeat = face.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < cloth.height(); y += 7)
        for (int x = 0; x < cloth.width(); x += 5)
            ASSERT_EQ(cloth.pixel(x, y), repeat.pixel(x % repeat.width(), y % repeat.height()))
                << x << "," << y;
    EXPECT_EQ(view.RepeatImage, back);
    EXPECT_TRUE(view.BackSide);
}

QARNA_ON_BOTH_ENGINES(ProcessSheetWindow);
