#pragma once

#include "core/fabric/processsheet.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <functional>

class QPainter;

namespace qarna {

// The process sheet laid out on pages: on every page the heading with the fabric's name and the
// page numbers; on the first the facts with the picture of the cloth beside them; then the
// yarns, the arrangements and the loom draft. Long texts wrap and go on over further pages:
// nothing is cut. Positions are in millimetres, so that every device draws the same pages.
class TSheetPages
{
public:
    explicit TSheetPages(const TProcessSheet &sheet, const QSizeF &pageMm = QSizeF(210, 297));

    int PageCount() const { return int(m_pages.size()); }
    const QSizeF &PageMm() const { return m_pageMm; }
    // Draws page (from 0) on a device of pixelsPerMm, whose resolution the fonts' point sizes
    // follow.
    void PaintPage(QPainter &painter, double pixelsPerMm, int page) const;

private:
    enum class TKind { Text, Frame, Swatch, Picture, Diagram };
    struct TItem
    {
        TItem(TKind kind, const QRectF &mm, const QString &text = {}) : Kind(kind), Mm(mm), Text(text) {}
        TKind Kind = TKind::Text;
        QRectF Mm;
        QString Text;
        double Points = 9;
        bool Bold = false;
        int Align = Qt::AlignLeft;
        QColor Color = Qt::black;
        int Matrix = 0;          // of a diagram: 0 weave, 1 lifting plan, 2 drafting, 3 reed plan
        bool NumberRows = false; // of a diagram
    };
    using TPage = QList<TItem>;

    // Lays the flow out; see the .cpp for the parts.
    void layOut();
    void layOutFacts();
    void layOutYarns();
    void layOutArrangement(const QString &title, const QString &text, double widthMm,
                           double minHeightMm);
    void layOutDiagrams();
    void addHeadings();
    QString heading() const;

    void newPage();
    // Starts a new page unless heightMm fits under y.
    void makeRoom(double heightMm);
    void addText(const QRectF &mm, const QString &text, double points, bool bold = false,
                 int align = Qt::AlignLeft, const QColor &color = Qt::black);
    // Adds a paragraph wrapped to widthMm from left at y, going over to further pages; beside
    // the cloth picture the lines are narrower. Returns the number of lines.
    int addParagraph(double left, double widthMm, const QString &text, double points,
                     const QColor &color = Qt::black);
    // Width for a text line at y of the first page: narrower beside the picture.
    double widthAt(double left, double widthMm, double y) const;

    TProcessSheet m_sheet;
    QSizeF m_pageMm;
    QList<TPage> m_pages;
    double m_y = 0;       // where the flow goes on, on the last page
    double m_bodyTop = 0; // under the heading
    QRectF m_picture;     // the cloth picture with its caption on the first page
};

// Lines of text wrapped to a width as the sheet's font sets them; the width of each line may
// differ (lineWidthMm(line index)).
QStringList WrapSheetText(const QString &text, double points, bool bold,
                          const std::function<double(int line)> &lineWidthMm);

} // namespace qarna
