/*
 * Renders yarn-dyed checks and stripes. Each warp and weft stripe list is expanded to one colour
 * per thread, and the image is sized to whole repeats of both the colour sequence and the weave.
 * Each pixel then takes the warp or weft colour, depending on which thread the weave puts on top
 * at that cell, and is darkened by a shade that rounds the thread. The sample designs are listed
 * here as well.
 */
#include "core/demo/demoswatch.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <numeric>
#include <vector>

namespace qarna {

namespace {

// Gives one entry per thread. Each Count is clamped to 1..10000, so a zero or negative count still
// yields one thread. An empty list yields a single white thread, which keeps the later modulo by
// size from dividing by zero.
std::vector<QRgb> threadColours(const QList<TSwatchStripe> &stripes)
{
    std::vector<QRgb> colours;
    for (const TSwatchStripe &stripe : stripes)
        colours.insert(colours.end(), size_t(std::clamp(stripe.Count, 1, 10000)), stripe.Colour);
    if (colours.empty())
        colours.push_back(qRgb(255, 255, 255));
    return colours;
}

// Pixels of whole repeats of the colours and the weave, at least minSize.
int repeatPixels(size_t threads, int weaveRepeat, int threadPixels, int minSize)
{
    // Example: 32 threads in a 4-pick twill give an lcm of 32, times 4 pixels is 128. For minSize
    // 240, (240 + 127) / 128 = 2, so the result is 256.
    const int unit = std::lcm(int(threads), weaveRepeat) * threadPixels;
    return unit * std::max(1, (minSize + unit - 1) / unit);
}

} // namespace

QImage DrawYarnDyedSwatch(const TSwatchDesign &design, int minSize)
{
    const std::vector<QRgb> warp = threadColours(design.Warp);
    const std::vector<QRgb> weft = threadColours(design.Weft);
    // The clamp keeps the shade table non-empty and the divisions by tp valid.
    const int tp = std::clamp(design.ThreadPixels, 1, 64);
    const int weaveRepeat = design.Plain ? 2 : 4;
    const int width = repeatPixels(warp.size(), weaveRepeat, tp, minSize);
    const int height = repeatPixels(weft.size(), weaveRepeat, tp, minSize);
    // A thread is lit along its middle and falls off towards its edges.
    std::vector<double> shade(static_cast<size_t>(tp));
    for (int i = 0; i < tp; ++i)
        shade[size_t(i)] = 0.80 + 0.20 * std::sin(std::numbers::pi * (i + 0.5) / tp);

    QImage image(width, height, QImage::Format_RGB888);
    for (int y = 0; y < height; ++y) {
        const int pick = y / tp;
        const QRgb weftColour = weft[size_t(pick) % weft.size()];
        const double weftShade = shade[size_t(y % tp)];
        uchar *row = image.scanLine(y);
        for (int x = 0; x < width; ++x) {
            const int end = x / tp;
            // In plain weave warp and weft alternate like a checkerboard. In the twill the warp is
            // up where (end + pick) mod 4 is 0 or 1, giving two up and two down, shifted by one
            // each pick.
            const bool warpUp = design.Plain ? (end + pick) % 2 == 0 : (end + pick) % 4 < 2;
            const QRgb colour = warpUp ? warp[size_t(end) % warp.size()] : weftColour;
            // Warp threads run down the image, so their shade varies with x. Weft threads run
            // across, so theirs varies with y.
            const double s = warpUp ? shade[size_t(x % tp)] : weftShade;
            // Format_RGB888 stores three bytes per pixel in R, G, B order. Since s is at most 1,
            // no product exceeds 255.
            row[x * 3] = uchar(std::lround(qRed(colour) * s));
            row[x * 3 + 1] = uchar(std::lround(qGreen(colour) * s));
            row[x * 3 + 2] = uchar(std::lround(qBlue(colour) * s));
        }
    }
    return image;
}

// Every design uses the same stripes for warp and weft except the pink one. Its weft is a single
// white thread, so it comes out as stripes rather than a check.
QList<TSwatchDesign> demoSwatchDesigns()
{
    const QRgb white = qRgb(250, 250, 246);
    const QRgb navy = qRgb(28, 42, 92);
    const QRgb blue = qRgb(52, 98, 178);
    const QRgb red = qRgb(186, 32, 40);
    const QRgb black = qRgb(30, 28, 30);
    const QRgb green = qRgb(30, 96, 62);
    const QRgb yellow = qRgb(232, 196, 72);
    const QRgb pink = qRgb(226, 120, 150);
    const QRgb brown = qRgb(120, 78, 48);
    const QRgb beige = qRgb(222, 204, 170);
    const QList<TSwatchStripe> gingham = {{16, blue}, {16, white}};
    const QList<TSwatchStripe> buffalo = {{24, red}, {24, black}};
    const QList<TSwatchStripe> tartan
        = {{4, red}, {20, navy}, {4, yellow}, {20, green}, {4, red}, {20, navy}, {8, green}};
    const QList<TSwatchStripe> oxford = {{10, pink}, {10, white}, {2, navy}, {10, white}};
    const QList<TSwatchStripe> glen
        = {{6, brown}, {6, beige}, {2, brown}, {2, beige}, {2, brown}, {2, beige}, {12, beige}};
    const QList<TSwatchStripe> windowpane = {{28, green}, {2, yellow}};
    return {
        {QStringLiteral("蓝白格"), gingham, gingham, true, 4},
        {QStringLiteral("红黑格"), buffalo, buffalo, false, 4},
        {QStringLiteral("苏格兰格"), tartan, tartan, false, 4},
        {QStringLiteral("粉色条"), oxford, {{1, white}}, true, 4},
        {QStringLiteral("咖啡格"), glen, glen, false, 4},
        {QStringLiteral("绿色窗格"), windowpane, windowpane, true, 4},
    };
}

} // namespace qarna
