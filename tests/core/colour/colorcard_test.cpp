/*
 * Tests the colour-picking card. The page index picks one of the levels for red, and a swatch's
 * row and column pick the green and blue levels. The screen and print variants share InitLayout,
 * which scales offsets and pitches to the card's DPI; drawing goes through the Canvas painter when
 * SetPage is called. Paging is clamped to pages 0 to 19, while captions and headers number pages
 * from 1.
 */
#include "core/colour/colorcard.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

using namespace qarna;
using namespace qarna::test;

TEST(ColorCard, SwatchesRunFromBlackToWhite)
{
    EXPECT_EQ(TColorCard::SwatchColor(0, 0, 0), QColor(0, 0, 0));
    // The last swatch of the last page is pure white and cannot be picked, while the swatch one
    // step before it can.
    EXPECT_EQ(TColorCard::SwatchColor(19, 19, 19), QColor(255, 255, 255));
    EXPECT_EQ(TColorCard::SwatchColor(11, 3, 19), QColor(175, 20, 255));
    EXPECT_FALSE(ColorCardPickable(TColorCard::SwatchColor(19, 19, 19)));
    EXPECT_TRUE(ColorCardPickable(TColorCard::SwatchColor(19, 19, 18)));
    // The levels must rise in order; for example, level 10 is 160.
    const auto &l = TColorCard::Levels();
    EXPECT_TRUE(std::is_sorted(l.begin(), l.end()));
    EXPECT_EQ(l[10], 160);
}

TEST(ColorCard, ScreenLayoutAt96Dpi)
{
    TColorCard card;
    card.InitLayout();
    // At the default 96 DPI the first swatch sits at 37,37, and swatches repeat every 47 pixels
    // across and every 30 down.
    EXPECT_EQ(QPoint(card.OriginX, card.OriginY), QPoint(37, 37));
    EXPECT_EQ(QPoint(card.PitchX, card.PitchY), QPoint(47, 30));
    EXPECT_EQ(QPoint(card.GapX, card.GapY), QPoint(9, 7));
    EXPECT_EQ(QPoint(card.ColLabelDX, card.ColLabelDY), QPoint(7, -22));
    EXPECT_EQ(QPoint(card.RowLabelDX, card.RowLabelDY), QPoint(-26, 5));
}

TEST(ColorCard, PrintLayoutAt600Dpi)
{
    TPrintColorCard card;
    // At 600 DPI the origin moves to 496,401. The title, page number and unit marks are placed
    // relative to that origin.
    card.DpiX = card.DpiY = 600;
    card.InitLayout();
    EXPECT_EQ(QPoint(card.OriginX, card.OriginY), QPoint(496, 401));
    EXPECT_EQ(QPoint(card.PitchX, card.PitchY), QPoint(295, 212));
    EXPECT_EQ(QPoint(card.GapX, card.GapY), QPoint(59, 47));
    EXPECT_EQ(QPoint(card.ColLabelDX, card.ColLabelDY), QPoint(47, -94));
    EXPECT_EQ(QPoint(card.RowLabelDX, card.RowLabelDY), QPoint(-153, 35));
    EXPECT_EQ(QPoint(card.TitleX, card.TitleY), QPoint(496 + 3000, 401 - 236));
    EXPECT_EQ(QPoint(card.PageNoX, card.PageNoY), QPoint(496 + 4889, 401 - 236));
    EXPECT_EQ(QPoint(card.UnitX, card.UnitY), QPoint(236, 236));
}

TEST(ColorCard, DrawsSwatchesWithWhiteGaps)
{
    // The image is prefilled white so that the gaps the card leaves unpainted stay white.
    QImage image(TColorCard::ScreenImageSize(), QImage::Format_RGB888);
    image.fill(Qt::white);
    QPainter painter(&image);
    TColorCard card;
    card.Canvas = &painter;
    card.SetPage(7);
    painter.end();
    for (int i : {0, 9, 19})
        for (int j : {0, 4, 19}) {
            // Swatch j of row i starts at 37+47j, 37+30i; for example, row 9, column 4 starts at
            // 225,307. Its far corner at +37,+22 still has the swatch colour, while +38 across or
            // +23 down lands in the white gap.
            const int left = 37 + j * 47, top = 37 + i * 30;
            EXPECT_EQ(image.pixelColor(left, top), TColorCard::SwatchColor(7, i, j));
            EXPECT_EQ(image.pixelColor(left + 37, top + 22), TColorCard::SwatchColor(7, i, j));
            EXPECT_EQ(image.pixelColor(left + 38, top + 10), QColor(Qt::white));
            EXPECT_EQ(image.pixelColor(left + 10, top + 23), QColor(Qt::white));
        }
    // The labels are drawn: something dark left of the first row.
    bool label = false;
    // Scans the strip left of the first column, from x 11 to 36, for a dark pixel, which shows a
    // row label was drawn.
    for (int x = 11; x < 37 && !label; ++x)
        for (int y = 42; y < 60 && !label; ++y)
            label = image.pixelColor(x, y).lightness() < 128;
    EXPECT_TRUE(label);
}

TEST(ColorCard, PagesStayWithinTheCard)
{
    TColorCard card;
    struct Step
    {
        void (*go)(TColorCard &);
        int expected;
    };
    // Every step acts on the same card, so each expected page builds on the one before. Going back
    // from 0 stays at 0, setting 25 clamps to 19, and setting -4 clamps to 0.
    const Step steps[] = {
        {[](TColorCard &c) { c.PrevPage(); }, 0},   {[](TColorCard &c) { c.NextPage(); }, 1},
        {[](TColorCard &c) { c.SetPage(25); }, 19}, {[](TColorCard &c) { c.NextPage(); }, 19},
        {[](TColorCard &c) { c.PrevPage(); }, 18},  {[](TColorCard &c) { c.SetPage(-4); }, 0},
    };
    for (const Step &s : steps) {
        s.go(card);
        EXPECT_EQ(card.Page, s.expected);
    }
    EXPECT_EQ(ColorCardCaption(0),
              QStringLiteral("Qarna织物设计系统--色卡选色 第 1 页  共 20 页 R =0"));
    EXPECT_EQ(ColorCardCaption(19),
              QStringLiteral("Qarna织物设计系统--色卡选色 第 20 页  共 20 页 R =255"));
    EXPECT_FALSE(ColorCardCanGoBack(0));
    EXPECT_TRUE(ColorCardCanGoForward(0));
    EXPECT_TRUE(ColorCardCanGoBack(19));
    EXPECT_FALSE(ColorCardCanGoForward(19));
}

TEST(ColorCard, PrintedPagesCarryTheirHeaders)
{
    TPrintColorCard card;
    for (int page = 0; page < 20; ++page) {
        card.Page = page;
        const QStringList texts = card.HeaderTexts();
        EXPECT_EQ(texts[0], QStringLiteral("Qarna织物设计系统色卡"));
        EXPECT_EQ(texts[1], QStringLiteral("第 %1 页").arg(page + 1));
        EXPECT_EQ(texts[2], QStringLiteral("R=%1").arg(TColorCard::Levels()[size_t(page)]));
    }

    TempWorkspace ws;
    const QString pdf = ws.file(QStringLiteral("card.pdf"));
    QString error;
    // Writes pages 0 to 19 at 300 DPI. Matching "/Type /Page" only when a newline, return or space
    // follows leaves out "/Type /Pages", so exactly 20 page objects must appear.
    ASSERT_TRUE(WriteColorCardPdf(pdf, 0, 19, 300, &error)) << error.toStdString();
    const QByteArray bytes = readBytes(pdf);
    EXPECT_TRUE(bytes.startsWith("%PDF"));
    EXPECT_EQ(bytes.count("/Type /Page\n") + bytes.count("/Type /Page\r")
                  + bytes.count("/Type /Page "),
              20);
    // A file in a folder that does not exist must fail, and the error text must say it cannot be
    // written.
    EXPECT_FALSE(
        WriteColorCardPdf(ws.file(QStringLiteral("no/such/dir/card.pdf")), 0, 0, 300, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("无法写入")));
}
