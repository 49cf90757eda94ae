#pragma once

#include "core/fabric/listtexts.h"

#include <QImage>
#include <QRgb>
#include <QSize>
#include <QString>

#include <array>

namespace qarna {

class TFabricDesign;

// How the woven-looking picture is drawn.
struct TRealisticOptions
{
    // Zoom: screen pixels per centimetre of cloth (the thread pitch follows the densities).
    double PixelsPerCm = 120;
    int Side = 0; // 0 face, 1 back
    // What shows between the threads where the cloth is open.
    QRgb Background = qRgb(246, 244, 238);
    // Linear density of each yarn letter in tex; 0 takes a width from the density that covers
    // the cloth as a shirting does.
    std::array<double, kYarnCount> YarnTex {};
    // Twist direction of each yarn letter, 'Z' or 'S'.
    std::array<char, kYarnCount> Twist = [] {
        std::array<char, kYarnCount> z {};
        z.fill('Z');
        return z;
    }();
    // The reed plan bunches the ends of a dent and opens a gap after it.
    bool ApplyReed = true;
    // Rows of the tile are drawn on all cores.
    bool Parallel = true;
};

struct TTechnicRecord;

// The flattened width of a yarn of tex in the cloth, in millimetres.
double YarnWidthMm(double tex);

// The yarn counts of a fabric's order data (纱支 per letter, Ne or tex) as the options' tex.
void TakeYarnCounts(TRealisticOptions &options, const TTechnicRecord &order);

// The cloth as woven, drawn thread by thread: each float a yarn with volume (lit centre, dark
// edges), darker where it dives under the crossing thread, a sheen growing with the float's
// length, twist streaks slanting by its twist, a little hairiness; fancy yarns take their
// pictures' colours along their length. Threads sit at the true pitch of the densities, as wide
// as their counts make them, with the background showing where the cloth is open.
class TRealisticFabric
{
public:
    // One repeat of the cloth, which tiles without seams. Null, with the reason, when the
    // design cannot be drawn (no densities, no weave or arrangement, a zoom too large). What
    // the design's view shows stays as it was.
    static QImage RenderTile(TFabricDesign &design, const TRealisticOptions &options,
                             QString *problem = nullptr);
    // The cloth over size, each thread at its exact place (k × pitch from the top-left corner),
    // which a tile stretched to whole pixels is not over many repeats.
    static QImage Render(TFabricDesign &design, const TRealisticOptions &options, QSize size,
                         QString *problem = nullptr);

    static constexpr int kMaxTileSide = 8000;

private:
    static QImage draw(TFabricDesign &design, const TRealisticOptions &options, QSize area,
                       QString *problem);
};

// Fills out with tile repeated from its top-left corner, row by row with block copies. Both
// pictures are 24-bit.
void FillTiled(const QImage &tile, QImage &out);

} // namespace qarna
