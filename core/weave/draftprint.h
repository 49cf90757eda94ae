#pragma once

#include <QSizeF>
#include <QString>

class QPainter;

namespace qarna {

class TWeaveDatas;

// The loom draft as a technician reads it on paper: the used area of the drafting on top, the
// reed plan under it, the weave below them and the lifting plan beside the weave, in cells of at
// least 3 mm, with end, pick and shaft numbers. A draft larger than a page goes on over several
// pages, a block of ends and picks each.
class TDraftPrint
{
public:
    static constexpr double kCellMm = 3.5;
    static constexpr double kMarginMm = 12;

    TDraftPrint(const TWeaveDatas &weaves, const QString &name, const QSizeF &pageMm = {210, 297});

    int PageCount() const { return m_endBlocks * m_pickBlocks; }
    int EndsPerPage() const { return m_endsPerPage; }
    int PicksPerPage() const { return m_picksPerPage; }
    // Draws page index (from 0) on a device of pixelsPerMm; fonts follow the device's resolution.
    void PaintPage(QPainter &painter, double pixelsPerMm, int page) const;

private:
    const TWeaveDatas &m_weaves;
    QString m_name;
    QSizeF m_page;
    int m_ends = 0;
    int m_picks = 0;
    int m_shafts = 0;
    int m_reedRows = 0;
    int m_endsPerPage = 1;
    int m_picksPerPage = 1;
    int m_endBlocks = 1;
    int m_pickBlocks = 1;
};

// All pages of the draft as an A4 PDF at 600 dpi; throws Exception when the file cannot be written.
void WriteDraftPdf(const TWeaveDatas &weaves, const QString &name, const QString &path);

} // namespace qarna
