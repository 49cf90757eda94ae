#pragma once

#include <QImage>
#include <QMap>
#include <QPair>
#include <QSize>
#include <QSizeF>

namespace qarna {

class TShowDesign;

// The fabric's repeat in texture pixels once the engine has tiled it and reduced it by scale.
QSizeF TextureRepeat(QSize fabric, float scale);

// Pattern matching as a tailor matches checks: sets the pattern offsets of the regions so that
// the fabric continues across the seams. Along the seam of two regions on the mask (the pixels
// of one within a few pixels of the other) the texture positions both grids sample there are
// compared in the middle of the seam, where a tailor matches (a piece eased or cut on the slant
// cannot match all along); each region reached from region 1 (which keeps
// its offset) through a seam takes the offset that lines its pattern up with its neighbour's,
// modulo the repeat. Regions that are off, turned, or meet no other keep theirs. Returns the
// seams used, as pairs (region, neighbour it was matched to) with the pixels compared.
QMap<QPair<int, int>, int> MatchChecks(TShowDesign &model, const QImage &mask, QSizeF repeat);

// How far, in texture pixels, the patterns of regions a and b (with their offsets) disagree
// along their seam within reach photograph pixels of its middle: how far apart, modulo the
// repeat, their columns or rows (whichever is further) are at 95 in 100 of those pixels. -1 when
// they do not meet.
double SeamMismatch(TShowDesign &model, const QImage &mask, QSizeF repeat, int a, int b, double reach);

} // namespace qarna
