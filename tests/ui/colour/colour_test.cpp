// The colour windows through the fabric design window: the adjustment, the colour card picker,
// the picture picker and the colour library.
#include "core/app/app.h"
#include "core/app/colorref.h"
#include "core/colour/colorcard.h"
#include "support/testlibrary.h"
#include "ui/colour/frmcolorcardex.h"
#include "ui/colour/frmcolorlibrary.h"
#include "ui/colour/frmcolorset.h"
#include "ui/colour/frmcolouredit.h"
#include "ui/colour/frmgetimagecolor.h"
#include "ui/design/frmafabric.h"
#include "ui/design/frmdesignmain.h"
#include "ui/widgets/prompts.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QStringEncoder>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

using namespace qarna;
using namespace qarna::test;

namespace {

// Fixture for the colour windows: each test gets a shown design window on the test library, and
// every prompt is answered yes without a box, its text kept in prompts so a test can check what
// was said.
class ColourWindows : public EngineLibraryTest
{
protected:
    void SetUp() override
    {
        // Runs the library set-up this fixture builds on; when it failed fatally no window is
        // built, and TearDown still copes with the null main.
        LibraryTest::SetUp();
        if (HasFatalFailure())
            return;
        // A test that needs a no swaps this answerer for its own, as the delete test below does;
        // TearDown always puts back an empty one.
        TPrompts::setAnswerer([this](const TPrompts::Prompt &p) {
            prompts << p.text;
            return true;
        });
        // Shown at a fixed 1280×720 and events processed, so layouts and swatches exist before the
        // first click.
        main = std::make_unique<TFrmDeSignMain>();
        main->resize(1280, 720);
        main->show();
        QApplication::processEvents();
    }
    void TearDown() override
    {
        // The window goes before the answerer is cleared, so a prompt raised while it closes still
        // reaches this fixture.
        main.reset();
        TPrompts::setAnswerer({});
    }
    // Reads the yarn's colour reference from the fabric view itself, so checks compare against
    // what the view draws with.
    QColor yarnColour(int yarn) { return colorFromRef(quint32(main->FabricView()->GetYarnColor(yarn))); }
    void click(QWidget *widget, QPoint at = {5, 5}, Qt::MouseButton button = Qt::LeftButton)
    {
        // Events are processed after the click so the slots and repaints it starts have run before
        // the test looks.
        QTest::mouseClick(widget, button, Qt::NoModifier, at);
        QApplication::processEvents();
    }
    // The colour adjustment opened by a click on a yarn's swatch of the fabric window.
    TFrmColorSet *openOnYarn(int yarn)
    {
        // The adjustment is searched for among main's children, so a click that opened none gives
        // null, which each test asserts against.
        click(main->ActiveInstance()->Swatches()[size_t(yarn)]);
        return main->findChild<TFrmColorSet *>();
    }

    std::unique_ptr<TFrmDeSignMain> main;
    QStringList prompts;
};

// Works on the next modal dialog: the zero-delay shot fires only once the dialog's own event loop
// runs, because the call that opens it blocks until then.
template<typename Dialog>
void onDialog(const std::function<void(Dialog &)> &fill)
{
    QTimer::singleShot(0, [fill] {
        auto *dialog = qobject_cast<Dialog *>(QApplication::activeModalWidget());
        // An assertion here only leaves the lambda, recording the failure, when no dialog of that
        // type is up.
        ASSERT_NE(dialog, nullptr);
        fill(*dialog);
        // A dialog still open after fill is rejected, so the blocking call that opened it returns
        // and the test goes on.
        if (dialog->isVisible())
            dialog->reject();
    });
}

} // namespace

TEST_P(ColourWindows, SlidersRecolourTheYarnHereAndInTheFabricWindow)
{
    main->SetFabricById(1, 0);
    // Both arrangements become 4A4C, so only yarns A and C (indices 0 and 2) are used.
    main->SetYarnOrder({QStringLiteral("0"), {QStringLiteral("4A4C")}}, 1);
    main->SetYarnOrder({QStringLiteral("1"), {QStringLiteral("4A4C")}}, 1);
    TFrmColorSet *set = openOnYarn(2);
    ASSERT_NE(set, nullptr);
    ASSERT_TRUE(set->isVisible());
    EXPECT_EQ(set->CurrentYarn(), 2);
    EXPECT_EQ(main->CurrentYarn, 2);

    // A and C used: two boxes side by side in a group 36 pixels wide, centred.
    EXPECT_TRUE(set->YarnBoxes[0]->isVisible());
    EXPECT_FALSE(set->YarnBoxes[1]->isVisible());
    EXPECT_TRUE(set->YarnBoxes[2]->isVisible());
    // Boxes are 18 pixels apart: C is the second visible box, at 18, and two boxes make the
    // 36-pixel group; a 400-wide dialog would place it at x 182.
    EXPECT_EQ(set->YarnBoxes[2]->x(), 18);
    EXPECT_EQ(set->GroupBox1->width(), 36);
    EXPECT_EQ(set->GroupBox1->x(), (set->width() - 36) / 2);
    // CheckBox1 shows all 15 boxes, 15 × 18 = 270 pixels; the second click goes back to the used
    // yarns only.
    set->CheckBox1->click();
    EXPECT_EQ(set->GroupBox1->width(), 15 * 18);
    set->CheckBox1->click();

    const QImage before = main->ActiveInstance()->Picture;
    // Setting the bar to 200 sets the current yarn's red; the edit box, both swatches and the
    // drawn picture follow.
    set->ScrollBar1->setValue(200);
    EXPECT_EQ(yarnColour(2).red(), 200);
    EXPECT_EQ(set->ege->value(), 200);
    EXPECT_EQ(set->YarnBoxes[2]->palette().color(QPalette::Window), yarnColour(2));
    EXPECT_EQ(main->ActiveInstance()->Swatches()[2]->palette().color(QPalette::Window), yarnColour(2));
    EXPECT_NE(main->ActiveInstance()->Picture, before);

    // Another box makes that yarn current; the dialog's colour goes to it, a cancel changes nothing.
    click(set->YarnBoxes[0]);
    EXPECT_EQ(set->CurrentYarn(), 0);
    // ChooseColour stands in for the colour dialog; an empty optional is a cancel, and yarn 0
    // keeps its colour.
    set->ChooseColour = [](const QColor &) { return std::optional<QColor>(QColor(10, 200, 30)); };
    click(set->Label4);
    EXPECT_EQ(yarnColour(0), QColor(10, 200, 30));
    set->ChooseColour = [](const QColor &) { return std::optional<QColor>(); };
    click(set->Label4);
    EXPECT_EQ(yarnColour(0), QColor(10, 200, 30));
}

TEST_P(ColourWindows, ColourCardPicksAColourOrNothingAndLeafs)
{
    main->SetFabricById(1, 0);
    TFrmColorSet *set = openOnYarn(1);
    ASSERT_NE(set, nullptr);
    // Swatch (page 0, row 0, column 0) is black.
    onDialog<TFrmColorCardEx>([](TFrmColorCardEx &card) {
        EXPECT_EQ(card.windowTitle(), ColorCardCaption(0));
        // Triggering the disabled preview action does nothing, so the card stays on page 0.
        EXPECT_FALSE(card.actPreview->isEnabled());
        card.actPreview->trigger();
        EXPECT_EQ(card.Page(), 0);
        // A pick outside every swatch closes the card with no colour, so yarn 1 keeps its own,
        // non-black one.
        card.PickAt(QPoint(card.Img1->width() / 2, 5)); // the paper above the card: no colour
        EXPECT_FALSE(card.isVisible());
    });
    set->OpenColorCard();
    EXPECT_NE(yarnColour(1), QColor(0, 0, 0));

    onDialog<TFrmColorCardEx>([](TFrmColorCardEx &card) {
        card.actLast->trigger();
        card.actNext->trigger();
        // Next is disabled on page 19, so the card has 20 pages, 0 to 19, as the PDF test counts.
        EXPECT_EQ(card.Page(), 19);
        EXPECT_FALSE(card.actNext->isEnabled());
        card.actFirst->trigger();
        TColorCard layout;
        layout.InitLayout();
        // A fresh TColorCard gives the swatch grid's origin; two pixels inside it is the first
        // swatch of page 0, black.
        QTest::mouseClick(card.Img1, Qt::LeftButton, Qt::NoModifier,
                          QPoint(layout.OriginX + 2, layout.OriginY + 2));
    });
    set->OpenColorCard();
    EXPECT_EQ(yarnColour(1), QColor(0, 0, 0));

    // The white swatch of the last page closes the picker without a colour.
    onDialog<TFrmColorCardEx>([](TFrmColorCardEx &card) {
        card.actLast->trigger();
        TColorCard layout;
        layout.InitLayout();
        // Row 19, column 19: the origin plus 19 pitches each way plus 2 pixels inside the swatch.
        card.PickAt(QPoint(layout.OriginX + 19 * layout.PitchX + 2, layout.OriginY + 19 * layout.PitchY + 2));
        EXPECT_FALSE(card.isVisible());
    });
    set->OpenColorCard();
    EXPECT_EQ(yarnColour(1), QColor(0, 0, 0));
}

TEST_P(ColourWindows, PrintingAllPagesWithoutAPrinterWritesTwentyPages)
{
    TFrmColorCardEx card;
    TempWorkspace out;
    // With PdfPath set, printing all pages writes that file instead of needing a printer.
    card.PdfPath = out.file(QStringLiteral("card.pdf"));
    card.actPrintAll->trigger();
    const QByteArray pdf = readBytes(card.PdfPath);
    ASSERT_TRUE(pdf.startsWith("%PDF"));
    // The marker is counted only when followed by a newline, return or space, which leaves out
    // "/Type /Pages"; the card prints 20.
    EXPECT_EQ(pdf.count("/Type /Page\n") + pdf.count("/Type /Page\r") + pdf.count("/Type /Page "), 20);
}

TEST_P(ColourWindows, PicturePickerZoomsAndHandsTheClickedColour)
{
    main->SetFabricById(1, 0);
    TFrmColorSet *set = openOnYarn(0);
    ASSERT_NE(set, nullptr);
    TempWorkspace dir;
    const QString file = dir.file(QStringLiteral("swatch.png"));
    // One green with a single magenta pixel at (15, 5): only an exact pick hands magenta back.
    QImage swatch(20, 10, QImage::Format_RGB32);
    swatch.fill(QColor(90, 140, 60));
    swatch.setPixelColor(15, 5, QColor(230, 20, 110));
    ASSERT_TRUE(swatch.save(file));

    onDialog<TFrmGetImageColor>([this, file](TFrmGetImageColor &picker) {
        // OK before any pick only raises a prompt and leaves the picker open.
        picker.BtnOk->click(); // nothing clicked yet: said, nothing handed over
        EXPECT_TRUE(prompts.join(u'|').contains(QStringLiteral("还没有选中颜色")));
        EXPECT_TRUE(picker.isVisible());
        ASSERT_TRUE(picker.OpenPicture(file));
        for (int i = 0; i < 3; ++i)
            picker.BtnZoom->click();
        // Three zoom clicks bring 20×10 to 80×40, four times the size.
        EXPECT_EQ(picker.Image1->size(), QSize(80, 40));
        // At four times, (62, 21) maps back to (15, 5): 62 / 4 = 15 and 21 / 4 = 5, the magenta
        // pixel.
        QTest::mouseClick(picker.Image1, Qt::LeftButton, Qt::NoModifier, QPoint(15 * 4 + 2, 5 * 4 + 1));
        EXPECT_EQ(picker.Label1->palette().color(QPalette::Window), QColor(230, 20, 110));
        picker.BtnOk->click();
    });
    set->OpenImagePicker();
    EXPECT_EQ(yarnColour(0), QColor(230, 20, 110));
}

TEST_P(ColourWindows, ColourLibraryHandsAStandardAndItsCode)
{
    main->SetFabricById(1, 0);
    TFrmColorSet *set = openOnYarn(1);
    ASSERT_NE(set, nullptr);
    onDialog<TFrmColorLibrary>([](TFrmColorLibrary &library) {
        EXPECT_EQ(library.GridNearest->rowCount(), 5);
        // Yarn B of the demo check is 白: the nearest standard is 米白.
        EXPECT_EQ(library.GridNearest->item(0, 2)->text(), QStringLiteral("米白"));
        // The search narrows the grid to one row, which is selected before OK.
        library.EdtSearch->setText(QStringLiteral("酒红"));
        ASSERT_EQ(library.GridColours->rowCount(), 1);
        library.GridColours->selectRow(0);
        library.BtnOk->click();
    });
    // The library is opened from the adjustment's popup menu through the action named N1.
    set->PopupMenu1->findChild<QAction *>(QStringLiteral("N1"))->trigger();
    EXPECT_EQ(yarnColour(1), QColor(118, 28, 44));
    // The standard's code becomes the yarn's name as well as its colour.
    EXPECT_EQ(main->FabricView()->YarnNameAt(1), QStringLiteral("QN-2002"));
    EXPECT_TRUE(set->Label4->text().endsWith(QStringLiteral("QN-2002")));
}

// The colour library window takes a file as Excel writes it on a Chinese system, updates the
// codes it knows, and edits and deletes colours, asking before a delete.
TEST_P(ColourWindows, ColourLibraryImportsGbkUpdatesKnownCodesEditsAndDeletes)
{
    TFrmColorLibrary library;
    const QString file = ws.file(QStringLiteral("mill.csv"));
    // GBK bytes with CRLF ends and a header row, as the import must take; of the two codes, one is
    // updated and one added, as the prompt counts.
    writeBytes(file,
               QStringEncoder("GBK").encode(QStringLiteral(
                   "编号,名称,R,G,B\r\nQN-1001,深藏青,20,30,60\r\nM-9,厂标绿,0,120,60\r\n")));
    ASSERT_TRUE(library.ImportFile(file));
    EXPECT_EQ(prompts.value(0), QStringLiteral("导入 2 种颜色：新增 1 种，更新 1 种。"));
    // Sets the search text and reads code and name, columns 1 and 2, of every row left in the
    // grid.
    const auto listed = [&library](const QString &search) {
        library.EdtSearch->setText(search);
        QStringList rows;
        for (int row = 0; row < library.GridColours->rowCount(); ++row)
            rows << library.GridColours->item(row, 1)->text() + u' '
                    + library.GridColours->item(row, 2)->text();
        return rows;
    };
    EXPECT_EQ(listed(QStringLiteral("QN-1001")), QStringList {QStringLiteral("QN-1001 深藏青")});
    EXPECT_EQ(listed(QStringLiteral("M-9")), QStringList {QStringLiteral("M-9 厂标绿")});

    // A code that another colour has is refused and the dialog stays; then the edit is taken.
    library.GridColours->selectRow(0);
    QStringList edits;
    onDialog<TFrmColourEdit>([&edits](TFrmColourEdit &edit) {
        // #00783C is the 0, 120, 60 of the imported row.
        EXPECT_EQ(edit.EdtColour->text(), QStringLiteral("#00783C"));
        edit.EdtCode->setText(QStringLiteral("QN-1001"));
        edit.BtnOk->click();
        // Visibility is noted after each OK: the clashing code keeps the dialog open, the new one
        // closes it.
        edits << (edit.isVisible() ? QStringLiteral("open") : QStringLiteral("closed"));
        edit.EdtCode->setText(QStringLiteral("M-10"));
        edit.EdtName->setText(QStringLiteral("厂标墨绿"));
        edit.EdtColour->setText(QStringLiteral("#10402a"));
        edit.BtnOk->click();
        edits << (edit.isVisible() ? QStringLiteral("open") : QStringLiteral("closed"));
    });
    prompts.clear();
    library.BtnEdit->click();
    EXPECT_EQ(edits, (QStringList {QStringLiteral("open"), QStringLiteral("closed")}));
    ASSERT_EQ(prompts.size(), 1);
    EXPECT_TRUE(prompts[0].contains(QStringLiteral("QN-1001"))) << prompts[0].toStdString();
    EXPECT_TRUE(listed(QStringLiteral("M-9 ")).isEmpty());
    EXPECT_EQ(listed(QStringLiteral("M-10")), QStringList {QStringLiteral("M-10 厂标墨绿")});
    // Read from the database, so the edit is known to be stored and not only shown.
    EXPECT_EQ(ListColours(app->Q, QStringLiteral("M-10")).value(0).Color, QColor(0x10, 0x40, 0x2a));

    // Deleting asks first: no keeps the colour, yes deletes it.
    library.GridColours->selectRow(0);
    // The answerer now says no, so the delete below must keep the colour.
    TPrompts::setAnswerer([this](const TPrompts::Prompt &p) {
        prompts << p.text;
        return false;
    });
    prompts.clear();
    library.BtnDelete->click();
    EXPECT_EQ(prompts, QStringList {QStringLiteral("确定要删除颜色「M-10 厂标墨绿」吗？")});
    EXPECT_EQ(listed(QStringLiteral("M-10")).size(), 1);
    TPrompts::setAnswerer([this](const TPrompts::Prompt &p) {
        prompts << p.text;
        return true;
    });
    // Selected again before the second delete, now answered yes.
    library.GridColours->selectRow(0);
    library.BtnDelete->click();
    EXPECT_TRUE(listed(QStringLiteral("M-10")).isEmpty());
    EXPECT_TRUE(ListColours(app->Q, QStringLiteral("M-10")).isEmpty());
}

QARNA_ON_BOTH_ENGINES(ColourWindows);
