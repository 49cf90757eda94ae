/*
 * Draws colour card pages with a QPainter, either on screen or on a paged print device. TColorCard
 * keeps its layout in device pixels, and DrawPage recomputes it through the virtual InitLayout
 * from DpiX and DpiY, so a changed resolution shows at the next draw. TPrintColorCard swaps in a
 * layout measured in centimetres and adds a page header. The free functions clamp page ranges, run
 * one print card over a device for PDF or printer output, and supply the window caption and the
 * navigation and pick checks.
 */
#include "core/colour/colorcard.h"

#include "core/app/interfacetexts.h"
#include "core/fabric/basiccalculate.h"

#include <QFile>
#include <QFont>
#include <QFontMetrics>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>
#include <cmath>

namespace qarna {

namespace {

int screenPx(double cm, double dpi)
{
    // Truncates rather than rounds: 1 cm at 96 dpi is 37.79 px and gives 37.
    return int(std::trunc(dpi * cm / 2.54));
}

QFont fontOfSize(const QPainter &painter, int points)
{
    QFont font = painter.font();
    font.setPointSize(points);
    return font;
}

} // namespace

const std::array<int, TColorCard::kSide> &TColorCard::Levels()
{
    // The levels step by 6 to 8 near both ends and by 20 in the middle, and the same table serves
    // red per page, green per row and blue per column.
    static const std::array<int, kSide> levels {0,   6,   12,  20,  40,  60,  80,  100, 120, 140,
                                                160, 175, 190, 202, 214, 226, 236, 242, 248, 255};
    return levels;
}

QColor TColorCard::SwatchColor(int page, int row, int column)
{
    const auto &l = Levels();
    // Indices outside 0..19 are clamped rather than rejected, so page -1 gives red 0 and page 25
    // gives red 255.
    const auto level = [&](int i) { return l[size_t(std::clamp(i, 0, kSide - 1))]; };
    return QColor(level(page), level(row), level(column));
}

void TColorCard::InitLayout()
{
    // At the default 96 dpi this gives an origin of 37 px, a pitch of 47 x 30 px and a gap of 9 x
    // 7 px.
    OriginX = screenPx(1, DpiX);
    OriginY = screenPx(1, DpiY);
    PitchX = screenPx(1.25, DpiX);
    PitchY = screenPx(0.8, DpiY);
    GapX = screenPx(0.25, DpiX);
    GapY = screenPx(0.2, DpiY);
    ColLabelDX = screenPx(0.2, DpiX);
    // The negative offsets put the column labels above the grid and the row labels to its left.
    ColLabelDY = -screenPx(0.6, DpiY);
    RowLabelDX = -screenPx(0.7, DpiX);
    RowLabelDY = screenPx(0.15, DpiY);
}

void TColorCard::SetPage(int page)
{
    // Paging never wraps: SetPage clamps, NextPage and PrevPage stop at the last and first page,
    // and each one redraws at once.
    Page = std::clamp(page, 0, kPages - 1);
    DrawPage();
}

void TColorCard::NextPage()
{
    Page = std::min(Page + 1, kPages - 1);
    DrawPage();
}

void TColorCard::PrevPage()
{
    Page = std::max(Page - 1, 0);
    DrawPage();
}

void TColorCard::drawText(int x, int y, const QString &text)
{
    // Texts are placed by the top-left corner of their line, as the card's layout assumes.
    Canvas->drawText(QPointF(x, y + QFontMetrics(Canvas->font(), Canvas->device()).ascent()), text);
}

void TColorCard::DrawPage()
{
    // The layout is computed before the canvas check, so the layout fields are filled even when
    // nothing is drawn.
    InitLayout();
    if (!Canvas)
        return;
    QPainter &p = *Canvas;
    // save and restore keep the pen, font and background changes made here out of the caller's
    // painter.
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(Qt::NoPen);
    for (int i = 0; i < kSide; ++i)
        for (int j = 0; j < kSide; ++j) {
            const int left = OriginX + j * PitchX;
            const int top = OriginY + i * PitchY;
            // Both QPoint corners are inclusive, hence the -1: with a pitch of 47 and a gap of 9,
            // a swatch is 38 px wide and leaves 9 px free.
            p.fillRect(
                QRect(QPoint(left, top), QPoint(left + PitchX - GapX - 1, top + PitchY - GapY - 1)),
                SwatchColor(Page, i, j));
        }
    p.setPen(Qt::black);
    // The labels get an opaque white box so they stay readable.
    p.setBackgroundMode(Qt::OpaqueMode);
    p.setBackground(Qt::white);
    p.setFont(fontOfSize(p, 10));
    for (int i = 0; i < kSide; ++i) {
        const QString label = QString::number(Levels()[size_t(i)]);
        drawText(OriginX + i * PitchX + ColLabelDX, OriginY + ColLabelDY, label);
        drawText(OriginX + RowLabelDX, OriginY + i * PitchY + RowLabelDY, label);
    }
    // The header draws last, inside the saved state; the base card draws none.
    DrawHeader();
    p.restore();
}

void TPrintColorCard::InitLayout()
{
    const auto cm
        = [this](double x, double y) { return TBasicCalculate::Cm2PrintPixel(x, y, DpiX, DpiY); };
    const QSize origin = cm(2.1, 1.7);
    const QSize pitch = cm(1.25, 0.9);
    const QSize gap = cm(0.25, 0.2);
    const QSize colLabel = cm(0.2, 0.4);
    const QSize rowLabel = cm(0.65, 0.15);
    const QSize title = cm(12.7, 1.0);
    const QSize pageNo = cm(20.7, 1.0);
    const QSize unit = cm(1.0, 1.0);
    OriginX = origin.width();
    OriginY = origin.height();
    PitchX = pitch.width();
    PitchY = pitch.height();
    GapX = gap.width();
    GapY = gap.height();
    ColLabelDX = colLabel.width();
    ColLabelDY = -colLabel.height();
    RowLabelDX = -rowLabel.width();
    RowLabelDY = rowLabel.height();
    // TitleX is the centre of the title, 12.7 cm right of the grid origin. The page number sits
    // 20.7 cm right of the origin, and both are 1 cm above it.
    TitleX = OriginX + title.width();
    TitleY = OriginY - title.height();
    PageNoX = OriginX + pageNo.width();
    PageNoY = OriginY - pageNo.height();
    UnitX = unit.width();
    UnitY = unit.height();
}

void TPrintColorCard::DrawHeader()
{
    QPainter &p = *Canvas;
    // A transparent background keeps header text free of the white boxes that the labels have.
    p.setBackgroundMode(Qt::TransparentMode);
    p.setFont(fontOfSize(p, 14));
    const QStringList texts = HeaderTexts();
    // The title is measured with the device's metrics, so at printer resolution it is centred on
    // TitleX.
    const int titleWidth = QFontMetrics(p.font(), p.device()).horizontalAdvance(texts[0]);
    drawText(TitleX - titleWidth / 2, TitleY, texts[0]);
    drawText(PageNoX, PageNoY, texts[1]);
    p.setFont(fontOfSize(p, 12));
    // The red level is placed 3 cm right of the page number and 0.1 cm lower, since UnitX and
    // UnitY are 1 cm in device pixels.
    drawText(int(std::trunc(PageNoX + 3.0 * UnitX)), int(std::trunc(PageNoY + 0.1 * UnitY)),
             texts[2]);
    drawText(OriginX + RowLabelDX, int(std::trunc(OriginY - 0.3 * UnitY)), texts[3]);
    drawText(OriginX + ColLabelDX, int(std::trunc(OriginY + 2.0 * ColLabelDY)), texts[4]);
}

QStringList TPrintColorCard::HeaderTexts() const
{
    // DrawHeader reads these by position: 0 the title, 1 the page number (1-based), 2 the red
    // level, 3 the legend for the rows, 4 the legend for the columns.
    return {Tx(QStringLiteral("Qarna织物设计系统色卡")), Tx(QStringLiteral("第 %1 页")).arg(Page + 1),
            QStringLiteral("R=%1").arg(Levels()[size_t(std::clamp(Page, 0, kPages - 1))]),
            QStringLiteral("G↓"), QStringLiteral("B→")};
}

bool PrintColorCardPages(QPagedPaintDevice &device, int dpi, int firstPage, int lastPage)
{
    firstPage = std::clamp(firstPage, 0, TColorCard::kPages - 1);
    // lastPage is clamped to no less than firstPage, so a reversed range such as 5..2 prints page
    // 5 alone.
    lastPage = std::clamp(lastPage, firstPage, TColorCard::kPages - 1);
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    TPrintColorCard card;
    card.Canvas = &painter;
    card.DpiX = dpi;
    card.DpiY = dpi;
    for (int page = firstPage; page <= lastPage; ++page) {
        // A new device page starts only between card pages, so no blank page trails the last one.
        if (page > firstPage)
            device.newPage();
        card.SetPage(page);
    }
    painter.end();
    return true;
}

bool WriteColorCardPdf(const QString &fileName, int firstPage, int lastPage, int dpi,
                       QString *error)
{
    firstPage = std::clamp(firstPage, 0, TColorCard::kPages - 1);
    lastPage = std::clamp(lastPage, firstPage, TColorCard::kPages - 1);
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = Tx(QStringLiteral("无法写入文件 %1: %2")).arg(fileName, file.errorString());
        return false;
    }
    // The writer works on a file that is already open, so a failed open is reported with the
    // file's own error text before any painting.
    QPdfWriter writer(&file);
    writer.setTitle(Tx(QStringLiteral("Qarna软件打印任务")));
    writer.setCreator(QStringLiteral("Qarna"));
    // The card is laid out at writer.resolution(), the value the writer actually holds, rather
    // than at the requested dpi.
    writer.setResolution(dpi);
    writer.setPageLayout(
        QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(0, 0, 0, 0)));
    if (!PrintColorCardPages(writer, writer.resolution(), firstPage, lastPage)) {
        if (error)
            *error = Tx(QStringLiteral("无法生成 PDF 文件 %1")).arg(fileName);
        return false;
    }
    file.close();
    // A write failure that appears on close is reported as a file error.
    if (file.error() != QFileDevice::NoError) {
        if (error)
            *error = Tx(QStringLiteral("无法写入文件 %1: %2")).arg(fileName, file.errorString());
        return false;
    }
    return true;
}

QString ColorCardCaption(int page)
{
    page = std::clamp(page, 0, TColorCard::kPages - 1);
    return Tx(QStringLiteral("Qarna织物设计系统--色卡选色 第 %1 页  共 20 页 R =%2"))
        .arg(page + 1)
        .arg(TColorCard::Levels()[size_t(page)]);
}

bool ColorCardCanGoBack(int page)
{
    // No clamping here: every page except 0, even one out of range, allows going back.
    return page != 0;
}

bool ColorCardCanGoForward(int page)
{
    return page != TColorCard::kPages - 1;
}

bool ColorCardPickable(const QColor &color)
{
    // Only pure white is refused; a colour with 255 in just two channels passes.
    return !(color.red() == 255 && color.green() == 255 && color.blue() == 255);
}

} // namespace qarna
