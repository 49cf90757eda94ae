#pragma once

#include "core/fabric/basictex.h"
#include "core/fabric/technic.h"
#include "core/weave/weavedatas.h"

#include <QImage>
#include <QSizeF>
#include <QString>
#include <QStringList>

class QPainter;
class QSqlQuery;

namespace qarna {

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
    bool ShowWarpPerMetre = true; // 自动计算一米经长
    bool ShowWheelTeeth = true;   // 自动计算纬密牙
    TSheetLayout Layout;

    // The sheet's facts as label-value lines, in the order they are printed.
    QStringList Lines() const;
    // The drafting as the shop writes it: shafts of the ends in bracket notation.
    QString DraftingText() const;
};

// Assembles the sheet of a fabric from the design's record and loom draft and its order data,
// with the company name and the options of the settings.
TProcessSheet MakeProcessSheet(const TBasicTex &tex, const TWeaveDatas &weaves,
                               const TTechnicRecord &order, QSqlQuery *query);

// The sheet of a library fabric with its stored order data (new order data with the usual
// values when it has none). Throws Exception when the fabric is not in the library.
TProcessSheet LoadProcessSheet(QSqlQuery &query, int texId);

// Draws the sheet on a page of pageMm millimetres, on a device of pixelsPerMm (whose resolution
// the fonts' point sizes follow).
void PaintProcessSheet(QPainter &painter, double pixelsPerMm, const QSizeF &pageMm,
                       const TProcessSheet &sheet);
// The sheet as an A4 picture, for the screen.
QImage ProcessSheetPicture(const TProcessSheet &sheet, double pixelsPerMm);

// Writes the sheet as an A4 PDF; throws Exception when the file cannot be written.
void WriteProcessSheetPdf(const TProcessSheet &sheet, const QString &path);

} // namespace qarna
