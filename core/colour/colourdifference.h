#pragma once

#include <QColor>

namespace qarna {

// A colour in CIE L*a*b* (D65 white, 2° observer).
struct TLab
{
    double L = 0;
    double a = 0;
    double b = 0;
};

// sRGB (the screen's and the library's colours) to L*a*b*.
TLab LabFromRgb(const QColor &color);

// The CIEDE2000 colour difference ΔE00 between two colours (kL = kC = kH = 1): about 1 is the
// smallest difference a trained eye sees side by side.
double DeltaE2000(const TLab &first, const TLab &second);

} // namespace qarna
