/*
 * Converts sRGB colours to CIE L*a*b* and measures the CIEDE2000 difference between two of them.
 * LabFromRgb linearises each channel, maps to XYZ divided by the D65 white, and applies the L*a*b*
 * cube-root curve. DeltaE2000 uses only those Lab values, so callers convert first and compare
 * second.
 */
#include "core/colour/colourdifference.h"

#include <cmath>
#include <numbers>

namespace qarna {

namespace {

constexpr double kPi = std::numbers::pi;

double degrees(double radians)
{
    return radians * 180.0 / kPi;
}

double radians(double degrees)
{
    return degrees * kPi / 180.0;
}

double linear(double channel)
{
    const double c = channel / 255.0;
    // This is the standard sRGB decoding curve, linear below 0.04045; for example, channel 128
    // gives 0.502 and then about 0.216.
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double labF(double t)
{
    // e is (6/29)^3 and k is (29/3)^3; the linear branch keeps the curve continuous near black.
    constexpr double e = 216.0 / 24389.0;
    constexpr double k = 24389.0 / 27.0;
    return t > e ? std::cbrt(t) : (k * t + 16) / 116;
}

// The hue angle of (b, a'), in degrees 0..360; 0 for the achromatic axis.
double hueAngle(double b, double aPrime)
{
    if (b == 0 && aPrime == 0)
        return 0;
    const double h = degrees(std::atan2(b, aPrime));
    return h < 0 ? h + 360 : h;
}

} // namespace

TLab LabFromRgb(const QColor &color)
{
    const double r = linear(color.red());
    const double g = linear(color.green());
    const double b = linear(color.blue());
    // The coefficient rows sum to the white point, so (255,255,255) gives x = y = z = 1, L = 100
    // and a = b ≈ 0.
    const double x = (0.4124564 * r + 0.3575761 * g + 0.1804375 * b) / 0.95047;
    const double y = (0.2126729 * r + 0.7151522 * g + 0.0721750 * b) / 1.0;
    const double z = (0.0193339 * r + 0.1191920 * g + 0.9503041 * b) / 1.08883;
    const double fx = labF(x);
    const double fy = labF(y);
    const double fz = labF(z);
    return {116 * fy - 16, 500 * (fx - fy), 200 * (fy - fz)};
}

// After Sharma, Wu and Dalal (2005), "The CIEDE2000 color-difference formula: implementation
// notes, supplementary test data, and mathematical observations".
double DeltaE2000(const TLab &first, const TLab &second)
{
    const double c1 = std::hypot(first.a, first.b);
    const double c2 = std::hypot(second.a, second.b);
    const double cMean = (c1 + c2) / 2;
    const double c7 = std::pow(cMean, 7);
    // g stretches a* for colours of low chroma: a mean chroma of 0 gives g = 0.5, and large
    // chromas drive g toward 0.
    const double g = 0.5 * (1 - std::sqrt(c7 / (c7 + std::pow(25.0, 7))));
    const double a1 = (1 + g) * first.a;
    const double a2 = (1 + g) * second.a;
    const double cp1 = std::hypot(a1, first.b);
    const double cp2 = std::hypot(a2, second.b);
    const double h1 = hueAngle(first.b, a1);
    const double h2 = hueAngle(second.b, a2);

    const double dL = second.L - first.L;
    const double dC = cp2 - cp1;
    double dh = 0;
    // When either chroma is zero the hue is undefined, so dh stays 0 and hMean keeps the plain sum
    // h1 + h2.
    if (cp1 * cp2 != 0) {
        dh = h2 - h1;
        // The hue difference goes the short way round: h1 = 350 and h2 = 10 give +20, not -340.
        if (dh > 180)
            dh -= 360;
        else if (dh < -180)
            dh += 360;
    }
    const double dH = 2 * std::sqrt(cp1 * cp2) * std::sin(radians(dh / 2));

    const double lMean = (first.L + second.L) / 2;
    const double cpMean = (cp1 + cp2) / 2;
    double hMean = h1 + h2;
    if (cp1 * cp2 != 0) {
        if (std::abs(h1 - h2) <= 180)
            hMean = (h1 + h2) / 2;
        else
            hMean = h1 + h2 < 360 ? (h1 + h2 + 360) / 2 : (h1 + h2 - 360) / 2;
    }
    const double t = 1 - 0.17 * std::cos(radians(hMean - 30)) + 0.24 * std::cos(radians(2 * hMean))
        + 0.32 * std::cos(radians(3 * hMean + 6)) - 0.20 * std::cos(radians(4 * hMean - 63));
    const double dTheta = 30 * std::exp(-std::pow((hMean - 275) / 25, 2));
    const double cp7 = std::pow(cpMean, 7);
    const double rc = 2 * std::sqrt(cp7 / (cp7 + std::pow(25.0, 7)));
    const double l50 = (lMean - 50) * (lMean - 50);
    const double sl = 1 + 0.015 * l50 / std::sqrt(20 + l50);
    const double sc = 1 + 0.045 * cpMean;
    const double sh = 1 + 0.015 * cpMean * t;
    const double rt = -std::sin(radians(2 * dTheta)) * rc;
    const double l = dL / sl;
    const double c = dC / sc;
    const double h = dH / sh;
    return std::sqrt(l * l + c * c + h * h + rt * c * h);
}

} // namespace qarna
