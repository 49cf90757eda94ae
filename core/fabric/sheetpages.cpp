/*
 * Lays a process sheet out as pages of items placed in millimetres, then paints any page at any
 * resolution. The constructor lays out once: the heading's height is fixed first, then facts
 * beside the cloth picture, yarn lines with swatches, the warp and weft arrangement boxes and the
 * loom diagrams follow, each advancing m_y on the last page, with makeRoom opening a page when a
 * block would cross the bottom margin. Headings are added to every page last, because they show
 * the page count. Text is measured at 600 dpi, so lines wrap to the same widths on every device.
 */
#include "core/fabric/sheetpages.h"

#include "core/app/interfacetexts.h"
#include "core/app/pdftext.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace qarna {

namespace {

constexpr double kMarginMm = 12;
constexpr double kPictureMm = 45;   // the cloth picture, square
constexpr double kPictureGapMm = 4; // between the facts and the picture
constexpr double kPadMm = 1.5;      // inside the arrangement boxes
constexpr double kFactPoints = 9;
// The resolution texts are measured at; every device draws them at the same millimetres.
constexpr double kMeasureDpi = 600;

// Millimetres per line of a size in points; a point is about 0.353 mm, so this is about 1.64 times
// the size. Example: 9 points give 5.2 mm lines.
double lineHeight(double points)
{
    return points * 0.578;
}

// The PDF text font, so that the sheet's text can be searched and copied; vertical hinting only
// keeps the advances as measured on every device.
QFont sheetFont(double points, bool bold = false)
{
    QFont font = PdfTextFont(points, bold);
    font.setHintingPreference(QFont::PreferVerticalHinting);
    return font;
}

// One 1×1 image built on first use whose dots per metre (600/0.0254, about 23622) make it a 600
// dpi device for font metrics.
const QImage &measureDevice()
{
    static const QImage device = [] {
        QImage image(1, 1, QImage::Format_RGB32);
        image.setDotsPerMeterX(int(std::lround(kMeasureDpi / 0.0254)));
        image.setDotsPerMeterY(int(std::lround(kMeasureDpi / 0.0254)));
        return image;
    }();
    return device;
}

// Advances in 600 dpi device pixels become millimetres: 600 pixels are 25.4 mm.
double textWidthMm(const QString &text, double points, bool bold = false)
{
    const QFontMetricsF metrics(sheetFont(points, bold), &measureDevice());
    return metrics.horizontalAdvance(text) * 25.4 / kMeasureDpi;
}

// f is device pixels per millimetre.
QRectF devRect(const QRectF &mm, double f)
{
    return QRectF(mm.x() * f, mm.y() * f, mm.width() * f, mm.height() * f);
}

// A loom draft matrix as a grid of cells, the marked ones filled, numbered along its edges;
// what does not fit is left out and said.
void drawDiagram(QPainter &p, double f, const QRectF &box, const TWeaveData &matrix, double cellW,
                 double cellH, const QString &title, bool numberRows)
{
    const auto text = [&](const QRectF &mm, int flags, const QString &t) {
        p.drawText(devRect(mm, f), flags | Qt::TextDontClip | Qt::TextSingleLine, t);
    };
    p.save();
    p.setFont(sheetFont(8));
    p.setPen(QPen(Qt::black, 0.1 * f));
    text(QRectF(box.left(), box.top(), box.width(), 5), Qt::AlignLeft | Qt::AlignVCenter, title);
    const double left = box.left() + (numberRows ? 5 : 0);
    const double top = box.top() + 6;
    // Only the cells that fit are drawn: the width after 5 mm of row numbers, the height under the
    // 6 mm title band and above 4 mm of column numbers.
    const int columns = std::max(0, std::min(matrix.WeaveX, int((box.right() - left) / cellW)));
    const int rows = std::max(0, std::min(matrix.WeaveY, int((box.bottom() - top - 4) / cellH)));
    p.setPen(QPen(QColor(120, 120, 120), 0.1 * f));
    for (int x = 0; x < columns; ++x) {
        for (int row = 0; row < rows; ++row) {
            // Row 0 of a matrix is at the bottom, as the loom draft is drawn.
            const QRectF cell = devRect(QRectF(left + x * cellW, top + row * cellH, cellW, cellH), f);
            // When rows are cut off, the ones shown are matrix rows 0..rows-1, with row 0 at the
            // bottom.
            p.fillRect(cell, matrix.Cell(x, rows - 1 - row) != 0 ? QColor(30, 30, 30) : QColor(Qt::white));
            p.drawRect(cell);
        }
    }
    p.setPen(QPen(Qt::black, 0.1 * f));
    p.setFont(sheetFont(5));
    // Rows are numbered from 1 at the bottom up.
    for (int row = 0; row < rows && numberRows; ++row)
        text(QRectF(box.left(), top + row * cellH, 4.5, cellH), Qt::AlignRight | Qt::AlignVCenter,
             QString::number(rows - row));
    // Every fourth column is numbered: 1, 5, 9 and so on.
    for (int x = 0; x < columns; x += 4)
        text(QRectF(left + x * cellW, top + rows * cellH, 8, 3.5), Qt::AlignLeft | Qt::AlignTop,
             QString::number(x + 1));
    // The full and the shown sizes go on the right of the title band.
    if (columns < matrix.WeaveX || rows < matrix.WeaveY) {
        p.setFont(sheetFont(8));
        text(QRectF(box.left(), box.top(), box.width(), 5), Qt::AlignRight | Qt::AlignVCenter,
             Tx(QStringLiteral("共 %1×%2，图示 %3×%4")).arg(matrix.WeaveX).arg(matrix.WeaveY)
                 .arg(columns).arg(rows));
    }
    p.restore();
}

} // namespace

// lineWidthMm gets the index of the line being made, so each line can have its own width; widths
// under 1 mm are raised to 1, then converted to 600 dpi pixels for the layout.
QStringList WrapSheetText(const QString &text, double points, bool bold,
                          const std::function<double(int line)> &lineWidthMm)
{
    QTextLayout layout(text, sheetFont(points, bold), const_cast<QImage *>(&measureDevice()));
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QStringList lines;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(std::max(1.0, lineWidthMm(int(lines.size()))) * kMeasureDpi / 25.4);
        // A break at a blank leaves the blank at the end of its line.
        QString piece = text.mid(line.textStart(), line.textLength());
        while (!piece.isEmpty() && piece.back().isSpace())
            piece.chop(1);
        lines << piece;
    }
    layout.endLayout();
    return lines;
}

TSheetPages::TSheetPages(const TProcessSheet &sheet, const QSizeF &pageMm)
    : m_sheet(sheet), m_pageMm(pageMm)
{
    layOut();
}

// The order matters: m_bodyTop must be set before newPage puts the cursor there, and addHeadings
// must run after every page exists. The wrapping here uses the same text, sizes and widths as
// addHeadings, so the body starts below the heading; the 3 mm cover the rule drawn 1 mm under it.
void TSheetPages::layOut()
{
    // The heading's height is known before the first page: it is the same on every page.
    const double width = m_pageMm.width() - 2 * kMarginMm;
    const QString name = Tx(QStringLiteral("品名：%1")).arg(m_sheet.Tex.TexName);
    m_bodyTop = kMarginMm
        + WrapSheetText(heading(), 16, true, [width](int) { return width; }).size() * lineHeight(16)
        + WrapSheetText(name, kFactPoints, false, [width](int) { return width - 40; }).size()
            * lineHeight(kFactPoints)
        + 3;
    newPage();
    layOutFacts();
    layOutYarns();
    const TSheetLayout &l = m_sheet.Layout;
    // Each box is the template's width capped at the text width, and at least a third of the
    // template's height or 8 mm.
    layOutArrangement(Tx(QStringLiteral("经纱排列")), m_sheet.ArrangementLine(true),
                      std::min(width, TSheetLayout::Mm(l.JOrderWidth)),
                      std::max(8.0, TSheetLayout::Mm(l.JOrderHeight) / 3));
    layOutArrangement(Tx(QStringLiteral("纬纱排列")), m_sheet.ArrangementLine(false),
                      std::min(width, TSheetLayout::Mm(l.WOrderWidth)),
                      std::max(8.0, TSheetLayout::Mm(l.WOrderHeight) / 3));
    m_y += 2;
    layOutDiagrams();
    addHeadings();
}

QString TSheetPages::heading() const
{
    // A blank company name leaves the title alone.
    const QString company = m_sheet.CompanyName.trimmed();
    return company.isEmpty() ? Tx(QStringLiteral("上机工艺单"))
                             : company + Tx(QStringLiteral(" 上机工艺单"));
}

void TSheetPages::addHeadings()
{
    const double width = m_pageMm.width() - 2 * kMarginMm;
    const QString name = Tx(QStringLiteral("品名：%1")).arg(m_sheet.Tex.TexName);
    const QStringList title = WrapSheetText(heading(), 16, true, [width](int) { return width; });
    const QStringList names = WrapSheetText(name, kFactPoints, false, [width](int) { return width - 40; });
    // On each page the title lines are centred, the page number goes right-aligned on the first
    // line under them, and the name lines run beside it with 40 mm kept clear for the number, then
    // a rule 1 mm below.
    for (int page = 0; page < PageCount(); ++page) {
        TPage &items = m_pages[page];
        double y = kMarginMm;
        for (const QString &line : title) {
            TItem title(TKind::Text, QRectF(kMarginMm, y, width, lineHeight(16)), line);
            title.Points = 16;
            title.Bold = true;
            title.Align = Qt::AlignHCenter;
            items.append(title);
            y += lineHeight(16);
        }
        TItem number(TKind::Text, QRectF(kMarginMm, y, width, lineHeight(kFactPoints)),
                     Tx(QStringLiteral("第 %1 页 共 %2 页")).arg(page + 1).arg(PageCount()));
        number.Align = Qt::AlignRight;
        items.append(number);
        for (const QString &line : names) {
            items.append(TItem(TKind::Text, QRectF(kMarginMm, y, width - 40, lineHeight(kFactPoints)), line));
            y += lineHeight(kFactPoints);
        }
        items.append(TItem(TKind::Frame, QRectF(kMarginMm, y + 1, width, 0)));
    }
}

void TSheetPages::newPage()
{
    m_pages.append(TPage());
    m_y = m_bodyTop;
}

// At the body top no new page is made, so a block taller than a page stays on the current one
// instead of opening empty pages.
void TSheetPages::makeRoom(double heightMm)
{
    if (m_y + heightMm > m_pageMm.height() - kMarginMm && m_y > m_bodyTop)
        newPage();
}

void TSheetPages::addText(const QRectF &mm, const QString &text, double points, bool bold, int align,
                          const QColor &color)
{
    TItem item(TKind::Text, mm, text);
    item.Points = points;
    item.Bold = bold;
    item.Align = align;
    item.Color = color;
    m_pages.last().append(item);
}

// Text is narrowed only while the first page is still being laid out, above the picture's bottom,
// and only where it would reach the gap before the picture. Example: an A4-wide page has 186 mm of
// text width and the picture starts at 153 mm, so text from 12 mm gets 137 mm.
double TSheetPages::widthAt(double left, double widthMm, double y) const
{
    const bool besidePicture = m_pages.size() == 1 && !m_picture.isNull() && y < m_picture.bottom()
        && left + widthMm > m_picture.left() - kPictureGapMm;
    return besidePicture ? m_picture.left() - kPictureGapMm - left : widthMm;
}

// Each line's wrap width comes from the y it will have, counted from the starting cursor; returns
// the number of lines.
int TSheetPages::addParagraph(double left, double widthMm, const QString &text, double points,
                              const QColor &color)
{
    const double lineH = lineHeight(points);
    // Beside the picture only on the first page's top, where no page ends: the widths the lines
    // are wrapped to are those they are drawn at.
    const double top = m_y;
    const QStringList lines = WrapSheetText(text, points, false, [&](int line) {
        return widthAt(left, widthMm, top + line * lineH);
    });
    for (const QString &line : lines) {
        makeRoom(lineH);
        addText(QRectF(left, m_y, widthAt(left, widthMm, m_y), lineH), line, points, false,
                Qt::AlignLeft, color);
        m_y += lineH;
    }
    return int(lines.size());
}

// The picture's rectangle includes 5 mm for its caption, so widthAt and the cursor below both
// clear it.
void TSheetPages::layOutFacts()
{
    const double width = m_pageMm.width() - 2 * kMarginMm;
    if (!m_sheet.Cloth.isNull()) {
        m_picture = QRectF(kMarginMm + width - kPictureMm, m_y, kPictureMm, kPictureMm + 5);
        m_pages.last().append(TItem(TKind::Picture, QRectF(m_picture.topLeft(), QSizeF(kPictureMm, kPictureMm))));
        addText(QRectF(m_picture.left(), m_picture.top() + kPictureMm, kPictureMm, 5),
                Tx(QStringLiteral("织物正面")), 7, false, Qt::AlignHCenter);
    }
    // Short facts in two columns beside the picture, long ones wrapped under them.
    const double factsWidth = widthAt(kMarginMm, width, m_y);
    const double column = factsWidth / 2 - 2;
    const double lineH = lineHeight(kFactPoints);
    const QString note = m_sheet.ReedNote();
    const QString name = Tx(QStringLiteral("品名：%1")).arg(m_sheet.Tex.TexName);
    QStringList shortFacts;
    QStringList longFacts;
    for (const QString &line : m_sheet.FactLines()) {
        if (line == name)
            continue; // in the heading of every page
        // The reed note always goes to the long facts, so it is wrapped on its own lines in red.
        if (line != note && textWidthMm(line, kFactPoints) <= column)
            shortFacts << line;
        else
            longFacts << line;
    }
    // The left column takes the larger half: 5 facts give 3 on the left and 2 on the right.
    const int half = int((shortFacts.size() + 1) / 2);
    for (int row = 0; row < half; ++row) {
        makeRoom(lineH);
        addText(QRectF(kMarginMm, m_y, column, lineH), shortFacts[row], kFactPoints);
        if (row + half < shortFacts.size())
            addText(QRectF(kMarginMm + factsWidth / 2, m_y, column, lineH), shortFacts[row + half],
                    kFactPoints);
        m_y += lineH;
    }
    for (const QString &line : std::as_const(longFacts))
        addParagraph(kMarginMm, width, line, kFactPoints,
                     line == note ? QColor(170, 0, 0) : QColor(Qt::black));
    // The cursor ends under the picture and its caption even when the facts are shorter.
    if (!m_picture.isNull())
        m_y = std::max(m_y, m_picture.bottom());
    m_y += 2;
}

void TSheetPages::layOutYarns()
{
    const double width = m_pageMm.width() - 2 * kMarginMm;
    const double lineH = lineHeight(kFactPoints);
    // A yarn with an empty line is skipped; all lines of a yarn are kept on one page, with its 6
    // mm swatch beside the first and the text indented 8 mm.
    for (int yarn = 0; yarn < kYarnCount; ++yarn) {
        const QString line = m_sheet.YarnLine(yarn);
        if (line.isEmpty())
            continue;
        const QStringList lines = WrapSheetText(line, kFactPoints, false, [width](int) { return width - 8; });
        makeRoom(lines.size() * lineH);
        TItem swatch(TKind::Swatch, QRectF(kMarginMm, m_y + 1, 6, lineH - 2));
        swatch.Color = m_sheet.YarnColor(yarn);
        m_pages.last().append(swatch);
        for (const QString &piece : lines) {
            addText(QRectF(kMarginMm + 8, m_y, width - 8, lineH), piece, kFactPoints);
            m_y += lineH;
        }
    }
    m_y += 3;
}

// Long arrangements run over pages as framed pieces; each piece after the first starts on a new
// page under a grey caption. The minimum height applies only to a box holding all its lines on its
// first piece, and never passes the page bottom.
void TSheetPages::layOutArrangement(const QString &title, const QString &text, double widthMm,
                                    double minHeightMm)
{
    const double lineH = lineHeight(kFactPoints);
    const double inner = widthMm - 2 * kPadMm;
    const QStringList lines = WrapSheetText(text, kFactPoints, false, [inner](int) { return inner; });
    const double bottom = m_pageMm.height() - kMarginMm;
    qsizetype next = 0;
    bool continued = false;
    for (;;) {
        // A box starts with at least its first line (after its caption when it goes on).
        makeRoom(2 * kPadMm + lineH * (continued ? 2 : 1));
        const double top = m_y;
        double y = top + kPadMm;
        if (continued) {
            addText(QRectF(kMarginMm + kPadMm, y, inner, lineH),
                    Tx(QStringLiteral("%1（续）")).arg(title), kFactPoints, false, Qt::AlignLeft,
                    QColor(90, 90, 90));
            y += lineH;
        }
        do {
            // value() gives an empty string past the end, so text that wraps to no lines still
            // gets a one-line box; the do loop always places one line, even past the bottom.
            addText(QRectF(kMarginMm + kPadMm, y, inner, lineH), lines.value(next), kFactPoints);
            y += lineH;
            ++next;
        } while (next < lines.size() && y + lineH + kPadMm <= bottom);
        double boxBottom = y + kPadMm;
        if (next >= lines.size() && !continued)
            boxBottom = std::min(bottom, std::max(boxBottom, top + minHeightMm));
        m_pages.last().append(TItem(TKind::Frame, QRectF(kMarginMm, top, widthMm, boxBottom - top)));
        m_y = boxBottom + 2;
        if (next >= lines.size())
            return;
        newPage();
        continued = true;
    }
}

// The matrix numbers given to diagram() (0 weave, 1 WenBan, 2 ChuanZong, 3 ChuanKou) index the
// array PaintPage builds.
void TSheetPages::layOutDiagrams()
{
    const TSheetLayout &l = m_sheet.Layout;
    const TWeaveDatas &w = m_sheet.Weaves;
    const double width = m_pageMm.width() - 2 * kMarginMm;
    const double bodyHeight = m_pageMm.height() - kMarginMm - m_bodyTop;
    // Square cells of the template's column width, so that a shaft reads as a row.
    const double cell = std::max(1.0, TSheetLayout::Mm(l.PrintGridXSpace));
    const double drawWidth = std::min(width, TSheetLayout::Mm(l.JOrderMaxWidth));
    const auto diagram = [this](const QRectF &box, int matrix, const QString &title, bool numberRows) {
        TItem item(TKind::Diagram, box, title);
        item.Matrix = matrix;
        item.NumberRows = numberRows;
        m_pages.last().append(item);
    };

    // The loom draft: drafting and reed plan across, the lifting plan beside the weave.
    const double draftH = 11 + std::min(w.ChuanZong.WeaveY, 24) * cell;
    makeRoom(draftH);
    diagram(QRectF(kMarginMm, m_y, drawWidth, draftH), 2,
            Tx(QStringLiteral("穿综图（%1 片综）")).arg(w.ChuanZong.WeaveY), true);
    m_y += draftH + 2;
    const double reedH = 11 + std::min(w.ChuanKou.WeaveY, 4) * cell;
    makeRoom(reedH);
    diagram(QRectF(kMarginMm, m_y, drawWidth, reedH), 3, Tx(QStringLiteral("穿筘图")), false);
    m_y += reedH + 2;
    const double liftW = std::min(width / 2, TSheetLayout::Mm(l.WenBanWidth));
    // As tall as the taller of the two needs, within the template's box.
    const double liftH = std::min({bodyHeight, TSheetLayout::Mm(l.WenBanHeight),
                                   15 + std::max(w.WenBan.WeaveY, w.Weave.WeaveY) * cell});
    makeRoom(liftH);
    diagram(QRectF(kMarginMm, m_y, liftW, liftH), 1,
            Tx(QStringLiteral("纹板图（%1 纬）")).arg(w.WenBan.WeaveY), true);
    diagram(QRectF(kMarginMm + liftW + 6, m_y, width - liftW - 6, liftH), 0,
            Tx(QStringLiteral("组织图 %1×%2")).arg(w.Weave.WeaveX).arg(w.Weave.WeaveY), true);
    m_y += liftH;
}

// f scales millimetres to device pixels; a page number out of range paints nothing.
void TSheetPages::PaintPage(QPainter &painter, double pixelsPerMm, int page) const
{
    if (page < 0 || page >= PageCount())
        return;
    const double f = pixelsPerMm;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    for (const TItem &item : m_pages[page]) {
        const QRectF r = devRect(item.Mm, f);
        switch (item.Kind) {
        case TKind::Text:
            painter.setFont(sheetFont(item.Points, item.Bold));
            painter.setPen(item.Color);
            painter.drawText(r, item.Align | Qt::AlignVCenter | Qt::TextDontClip | Qt::TextSingleLine,
                             item.Text);
            break;
        case TKind::Frame:
            painter.setPen(QPen(QColor(90, 90, 90), 0.2 * f));
            painter.setBrush(Qt::NoBrush);
            // A frame of no height is the heading's rule and is drawn as a line.
            if (item.Mm.height() <= 0)
                painter.drawLine(r.topLeft(), r.topRight());
            else
                painter.drawRect(r);
            break;
        case TKind::Swatch:
            painter.fillRect(r, item.Color);
            painter.setPen(QPen(Qt::black, 0.2 * f));
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(r);
            break;
        case TKind::Picture: {
            // The whole picture, its shape kept, in the top left of its square.
            const QImage &cloth = m_sheet.Cloth;
            // The picture is fitted inside its square keeping its proportions: 300×150 pixels in a
            // 450-pixel square scale by 1.5 to 450×225.
            const double scale = std::min(r.width() / cloth.width(), r.height() / cloth.height());
            const QRectF target(r.topLeft(), QSizeF(cloth.width() * scale, cloth.height() * scale));
            // Threads stay sharp when enlarged; a smaller picture (the screen's) is smoothed.
            painter.setRenderHint(QPainter::SmoothPixmapTransform, scale < 1);
            painter.drawImage(target, cloth);
            painter.setPen(QPen(QColor(90, 90, 90), 0.2 * f));
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(target);
            break;
        }
        case TKind::Diagram: {
            const TWeaveDatas &w = m_sheet.Weaves;
            // The order must match the Matrix numbers set in layOutDiagrams.
            const TWeaveData *matrices[] = {&w.Weave, &w.WenBan, &w.ChuanZong, &w.ChuanKou};
            const double cell = std::max(1.0, TSheetLayout::Mm(m_sheet.Layout.PrintGridXSpace));
            drawDiagram(painter, f, item.Mm, *matrices[item.Matrix], cell, cell, item.Text,
                        item.NumberRows);
            break;
        }
        }
    }
    painter.restore();
}

} // namespace qarna
