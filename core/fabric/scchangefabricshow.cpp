#include "core/fabric/scchangefabricshow.h"

#include <algorithm>
#include <cstring>

namespace qarna {

namespace {

// Copies the rectangle r of source onto the same place of target, clipped to both pictures.
void copyQuadrant(QImage &target, const QImage &source, QRect r)
{
    r = r.intersected(source.rect()).intersected(target.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        std::memcpy(target.scanLine(y) + 3 * r.left(), source.constScanLine(y) + 3 * r.left(),
                    size_t(3 * r.width()));
}

} // namespace

bool TScChangeFabricShow::DrawFabric()
{
    if (Tex.LayerKind != 2)
        return TSingleFabricShow::DrawFabric();

    // The side asked for first, then the other one; the face ends up top-left and
    // bottom-right, the back in the other two quadrants, whichever side was asked for.
    const bool back = BackSide;
    struct RestoreSide
    {
        bool &side;
        bool value;
        ~RestoreSide() { side = value; }
    } restore {BackSide, back};
    if (!TSingleFabricShow::DrawFabric())
        return false;
    const QImage first = RepeatImage.copy();
    BackSide = !back;
    if (!TSingleFabricShow::DrawFabric())
        return false;
    const int hw = first.width() / 2;
    const int hh = first.height() / 2;
    if (back) {
        copyQuadrant(RepeatImage, first, QRect(0, hh, hw, hh));
        copyQuadrant(RepeatImage, first, QRect(hw, 0, hw, hh));
    } else {
        copyQuadrant(RepeatImage, first, QRect(0, 0, hw, hh));
        copyQuadrant(RepeatImage, first, QRect(hw, hh, hw, hh));
    }
    return true;
}

} // namespace qarna
