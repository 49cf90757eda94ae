#include "core/fabric/scchangefabricshow.h"

#include "core/app/interfacetexts.h"
#include "core/app/reporter.h"
#include "core/fabric/basiccalculate.h"
#include "core/fabric/imagelab.h"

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
    QImage first = RepeatImage.copy();
    BackSide = !back;
    if (!TSingleFabricShow::DrawFabric())
        return false;
    if (first.size() != RepeatImage.size() && !toCommonRepeat(first))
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

// Layers of different repeats: both sides are laid over their common repeat, so that the
// quadrants of each show whole cloth of that side.
bool TScChangeFabricShow::toCommonRepeat(QImage &first)
{
    const qint64 width = TBasicCalculate::Lcm(first.width(), RepeatImage.width());
    const qint64 height = TBasicCalculate::Lcm(first.height(), RepeatImage.height());
    if (width > kMaxRepeatSide || height > kMaxRepeatSide || width * height > kMaxRepeatPixels) {
        report(Reporter,
               Tx(QStringLiteral("正面和反面的循环的公倍数太大(%1×%2 像素)，无法组合显示。"))
                   .arg(width)
                   .arg(height));
        return false;
    }
    // The drawn side's sizes grow with its picture.
    const int timesX = int(width / RepeatImage.width());
    const int timesY = int(height / RepeatImage.height());
    TrueWidthPx *= timesX;
    TrueHeightPx *= timesY;
    WidthCm *= timesX;
    HeightCm *= timesY;
    first = TImageLab::Tile(first, int(width), int(height));
    RepeatImage = TImageLab::Tile(RepeatImage, int(width), int(height));
    return true;
}

} // namespace qarna
