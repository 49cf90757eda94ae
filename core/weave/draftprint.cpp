/*
 * Lays out the loom draft on paper pages and writes it as a PDF. TDraftPrint is built once from
 * the four diagrams and the page size. It works out in millimetres how many ends and picks fit on
 * a page and how many page blocks that makes, then paints any page on request. WriteDraftPdf
 * drives it page by page on a PDF writer. All positions are in millimetres and reach device pixels
 * only through TMm's factor.
 */
#include "core/weave/draftprint.h"

#include "core/app/pdftext.h"

#include "core/app/exception.h"
#include "core/app/interfacetexts.h"
#include "core/weave/weavedatas.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

#include <algorithm>

namespace qarna {

namespace {

constexpr double kHeaderMm = 14;
constexpr double kLabelMm = 8;  // room for the numbers left of and under the diagrams
constexpr double kGapMm = 4;

// Converts millimetre positions to device pixels by the factor f; at 600 dpi, f = 600 / 25.4 ≈
// 23.6.
struct TMm
{
    QPainter &p;
    double f;
    QRectF r(double x, double y, double w, double h) const { return QRectF(x * f, y * f, w * f, h * f); }
    void font(double points, bool bold = false) const
    {
        p.setFont(PdfTextFont(points, bold));
    }
    void text(double x, double y, double w, double h, int flags, const QString &t) const
    {
        p.drawText(r(x, y, w, h), flags, t);
    }
};

// Cells x0..x1-1, rows y0..y1-1 of a matrix, row 0 at the bottom as the draft is drawn.
void drawCells(const TMm &m, double left, double top, const TWeaveData &matrix, int x0, int x1, int y0,
               int y1, double cell)
{
    m.p.setPen(QPen(QColor(110, 110, 110), 0.1 * m.f));
    for (int x = x0; x < x1; ++x)
        for (int y = y0; y < y1; ++y) {
            // Rows are flipped, so row y0 lands at the bottom of the block and y1 - 1 at the top;
            // x is shifted so the block starts at left.
            const QRectF box = m.r(left + (x - x0) * cell, top + (y1 - 1 - y) * cell, cell, cell);
            m.p.fillRect(box, matrix.Cell(x, y) != 0 ? QColor(25, 25, 25) : QColor(Qt::white));
            m.p.drawRect(box);
        }
}

} // namespace

TDraftPrint::TDraftPrint(const TWeaveDatas &weaves, const QString &name, const QSizeF &pageMm)
    : m_weaves(weaves), m_name(name), m_page(pageMm)
{
    m_ends = std::max(0, weaves.Weave.WeaveX);
    m_picks = std::max(0, weaves.Weave.WeaveY);
    m_shafts = std::max(0, weaves.ChuanZong.WeaveY);
    // At most 4 reed rows get room on the page, and ChuanKou rows beyond that are not drawn.
    m_reedRows = std::clamp(weaves.ChuanKou.WeaveY, 0, 4);
    // Across: numbers, the ends, a gap, the lifting plan's shafts. Down: the header, the drafting,
    // the reed plan, the weave, the end numbers.
    const double across = m_page.width() - 2 * kMarginMm - kLabelMm - kGapMm - m_shafts * kCellMm;
    const double down = m_page.height() - 2 * kMarginMm - kHeaderMm - (m_shafts + m_reedRows) * kCellMm
        - 2 * kGapMm - kLabelMm;
    // For A4 with 8 shafts and 2 reed rows, across = 210 - 24 - 8 - 4 - 28 = 146 mm, which is 41
    // cells, rounded down to 40 ends. Down = 297 - 24 - 14 - 35 - 8 - 8 = 208 mm, which is 59
    // cells, rounded down to 56 picks. Multiples of 4 keep the every-fourth numbering aligned
    // across pages, and 4 is the floor on a page too small.
    m_endsPerPage = std::max(4, int(across / kCellMm) / 4 * 4);
    m_picksPerPage = std::max(4, int(down / kCellMm) / 4 * 4);
    // Ceiling division; an empty weave still yields one block, so PageCount is never 0.
    m_endBlocks = std::max(1, (m_ends + m_endsPerPage - 1) / m_endsPerPage);
    m_pickBlocks = std::max(1, (m_picks + m_picksPerPage - 1) / m_picksPerPage);
}

void TDraftPrint::PaintPage(QPainter &painter, double f, int page) const
{
    const TMm m {painter, f};
    const double cell = kCellMm;
    // Pages run through the end blocks first: with 3 end blocks, page 4 is end block 1 of pick
    // block 1.
    const int endBlock = page % m_endBlocks;
    const int pickBlock = page / m_endBlocks;
    const int x0 = endBlock * m_endsPerPage;
    const int x1 = std::min(m_ends, x0 + m_endsPerPage);
    const int y0 = pickBlock * m_picksPerPage;
    const int y1 = std::min(m_picks, y0 + m_picksPerPage);
    const double left = kMarginMm + kLabelMm;
    double top = kMarginMm;

    painter.save();
    painter.setPen(Qt::black);
    m.font(12, true);
    m.text(kMarginMm, top, m_page.width() - 2 * kMarginMm, 7, Qt::AlignLeft | Qt::AlignVCenter,
           m_name.trimmed().isEmpty() ? Tx(QStringLiteral("上机图")) : m_name);
    m.font(9);
    m.text(kMarginMm, top + 7, m_page.width() - 2 * kMarginMm, 6, Qt::AlignLeft | Qt::AlignVCenter,
           Tx(QStringLiteral("组织循环 %1 × %2（经 × 纬）  综框 %3 片  经 %4–%5 根，纬 %6–%7 根"))
               .arg(m_ends).arg(m_picks).arg(m_shafts).arg(x0 + 1).arg(x1).arg(y0 + 1).arg(y1));
    // Drawn in the same box as the summary line but right-aligned, so the page counter shares that
    // line.
    m.text(kMarginMm, top + 7, m_page.width() - 2 * kMarginMm, 6, Qt::AlignRight | Qt::AlignVCenter,
           Tx(QStringLiteral("第 %1 页 共 %2 页")).arg(page + 1).arg(PageCount()));
    top += kHeaderMm;

    // Drafting: one row a shaft, shaft 1 at the bottom, numbered on the left.
    m.font(6);
    drawCells(m, left, top, m_weaves.ChuanZong, x0, x1, 0, m_shafts, cell);
    painter.setPen(Qt::black);
    for (int s = 0; s < m_shafts; ++s)
        m.text(kMarginMm, top + (m_shafts - 1 - s) * cell, kLabelMm - 1, cell, Qt::AlignRight | Qt::AlignVCenter,
               QString::number(s + 1));
    top += m_shafts * cell + kGapMm / 2;
    if (m_reedRows > 0) {
        drawCells(m, left, top, m_weaves.ChuanKou, x0, x1, 0, m_reedRows, cell);
        top += m_reedRows * cell + kGapMm / 2;
    }
    // Weave with the pick numbers on the left, end numbers under it; lifting plan beside it.
    drawCells(m, left, top, m_weaves.Weave, x0, x1, y0, y1, cell);
    // The lifting plan shows all its columns for the same picks as this weave block, placed right
    // after the block's last end.
    drawCells(m, left + (x1 - x0) * cell + kGapMm, top, m_weaves.WenBan, 0, m_weaves.WenBan.WeaveX, y0, y1, cell);
    painter.setPen(Qt::black);
    // Only every fourth pick and the block's first pick are numbered; a block starting at index 56
    // shows 57, 60, 64 and so on.
    for (int y = y0; y < y1; ++y)
        if ((y + 1) % 4 == 0 || y == y0)
            m.text(kMarginMm, top + (y1 - 1 - y) * cell, kLabelMm - 1, cell, Qt::AlignRight | Qt::AlignVCenter,
                   QString::number(y + 1));
    const double under = top + (y1 - y0) * cell + 0.5;
    for (int x = x0; x < x1; ++x)
        if ((x + 1) % 4 == 0 || x == x0)
            m.text(left + (x - x0) * cell - 2, under, cell + 4, 4, Qt::AlignHCenter | Qt::AlignTop,
                   QString::number(x + 1));
    painter.restore();
}

void WriteDraftPdf(const TWeaveDatas &weaves, const QString &name, const QString &path)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw Exception(QStringLiteral("EFileError"), Tx(QStringLiteral("无法写入文件 %1: %2")).arg(path, file.errorString()));
    {
        // The writer lives in its own block, so it is gone before the save file is committed.
        QPdfWriter writer(&file);
        writer.setResolution(600);
        // Zero margins make painting coordinates start at the paper edge, matching the 210 x 297
        // mm page that TDraftPrint assumes by default.
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
        writer.setTitle(name);
        writer.setCreator(QStringLiteral("Qarna"));
        const TDraftPrint draft(weaves, name);
        QPainter painter;
        if (!painter.begin(&writer))
            throw Exception(QStringLiteral("EFileError"), Tx(QStringLiteral("无法写入文件 %1")).arg(path));
        for (int page = 0; page < draft.PageCount(); ++page) {
            if (page > 0)
                writer.newPage();
            draft.PaintPage(painter, writer.resolution() / 25.4, page);
        }
        painter.end();
    }
    // Until commit the target file is untouched, so a failure here throws and leaves any earlier
    // file in place.
    if (!file.commit())
        throw Exception(QStringLiteral("EFileError"), Tx(QStringLiteral("无法写入文件 %1: %2")).arg(path, file.errorString()));
}

} // namespace qarna
