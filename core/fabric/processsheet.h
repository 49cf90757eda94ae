#pragma once

#include "core/fabric/basictex.h"
#include "core/fabric/technic.h"
#include "core/weave/weavedatas.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QSizeF>
#include <QString>
#include <QStringList>

class QPagedPaintDevice;
class QPainter;
class QSqlQuery;

namespace qarna {

class TFabricDesign;

// Sizes of the sheet's parts from the print template (section printRange of its Config.inf),
// in the template's units of 0.2 mm.
struct TSheetLayout
{
    int JOrderWidth = 654;      // warp arrangement box
    int JOrderHeight = 222;
    int JOrderMaxWidth = 910;   // the widest a drawing may run
    int WOrderWidth = 754;      // weft arrangement box
    int WOrderHeight = 136;
    int PrintGridXSpace = 13;   // one column of a draft diagram
    int PrintGridYSpace = 22;   // one row of a draft diagram
    int WenBanWidth = 276;      // lifting plan box
    int WenBanHeight = 316;

    static double Mm(int units) { return units / 5.0; }
    // The layout of the current print template of the settings.
    static TSheetLayout FromSettings();
};

// The loom process sheet of one fabric: the order data, the loom set-up calculated from it, the
// yarns, the arrangements and the loom draft, as the weaving shop gets it.
struct TProcessSheet
{
    QString CompanyName;
    TBasicTex Tex;
    TTechnicRecord Order;
    TLoomCalculation Loom;
    QString WeaveName;
    TWeaveDatas Weaves;
    QImage Cloth; // the face of the cloth, as the design draws it; null when it cannot be drawn
    bool ShowWarpPerMetre = true; // 自动计算一米经长
    bool ShowWheelTeeth = true;   // 自动计算纬密牙
    TSheetLayout Layout;

    // The sheet's facts as label-value lines: FactLines, then (when the loom could be
    // calculated) the arrangements and the yarns.
    QStringList Lines() const;
    // The order data and the loom set-up.
    QStringList FactLines() const;
    // The warp's or the weft's arrangement with the threads of its repeat.
    QString ArrangementLine(bool warp) const;
    // A yarn's count and amounts; empty when the arrangements do not use it.
    QString YarnLine(int yarn) const;
    QColor YarnColor(int yarn) const;
    // The drafting as the shop writes it: shafts of the ends in bracket notation.
    QString DraftingText() const;

    // Ends of each dent of the weave's reed plan; empty when the weave has none.
    QList<int> ReedDents() const;
    // The ends per dent the loom is set up with: the reed plan's (on average, when its dents
    // differ), or the order data's when the weave has no reed plan.
    double EndsPerDent() const;
    // Dents per 10 cm of the reed for those ends per dent; 0 when it cannot be calculated.
    double ReedNumber() const;
    // The line that says the order data's ends per dent differ from the reed plan's; empty when
    // they agree or there is no reed plan.
    QString ReedNote() const;
};

// Assembles the sheet of a fabric from the design's record and loom draft and its order data,
// with the company name and the options of the settings; cloth is the picture of its face.
TProcessSheet MakeProcessSheet(const TBasicTex &tex, const TWeaveDatas &weaves,
                               const TTechnicRecord &order, QSqlQuery *query,
                               const QImage &cloth = {});

// The face of a design's cloth for the sheet: whole repeats from the corner, a square of at
// least a few hundred pixels. The design's view shows what it showed before; a design that
// cannot be drawn gives a null picture.
QImage SheetClothPicture(TFabricDesign &design);

// The sheet of a library fabric with its stored order data (new order data with the usual
// values when it has none). Throws Exception when the fabric is not in the library.
TProcessSheet LoadProcessSheet(QSqlQuery &query, int texId);

// Draws every page of the sheet on a paged device (a PDF writer, a printer), A4, whose
// resolution the fonts' point sizes follow.
void PaintProcessSheet(QPainter &painter, QPagedPaintDevice &device, const TProcessSheet &sheet);
// The pages of the sheet as A4 pictures, for the screen.
QList<QImage> ProcessSheetPictures(const TProcessSheet &sheet, double pixelsPerMm);

// Writes the sheet as an A4 PDF of as many pages as it needs; throws Exception when the file
// cannot be written.
void WriteProcessSheetPdf(const TProcessSheet &sheet, const QString &path);

} // namespace qarna
