#include "core/yarn/yarnsynthesis.h"

#include "core/app/interfacetexts.h"
#include "core/fabric/listtexts.h"
#include "core/weave/weavedata.h"
#include "core/yarn/yarnposobj.h"

#include <cmath>
#include <numbers>
#include <vector>

namespace qarna {

namespace {

int listValue(const QString &text, bool *ok)
{
    int value = 0;
    *ok = parseListInteger(text, &value);
    return *ok ? value : 0;
}

// Widens the palette entries in place for every thick ply and returns the colour index each
// ply paints with. Fails, touching nothing, when a shade run would pass the palette's end.
bool expandPalette(QStringList &entries, std::vector<int> &indices,
                   const std::vector<int> &diameters, int step, QString *why)
{
    QStringList work = entries;
    std::vector<int> base = indices;
    const int count = int(work.size());
    for (size_t p = 0; p < base.size(); ++p) {
        const int n = ShadeCount(diameters[p]);
        if (n == 1)
            continue;
        const int b = base[p];
        if (b < 0 || b + n - 1 >= count) {
            *why = Tx(QStringLiteral("第 %1 股单纱(颜色 %2,直径 %3)的阴影需要调色板第 %4 号颜色,"
                                     "而调色板只有 %5 种颜色(0 到 %6)"))
                       .arg(p + 1)
                       .arg(b)
                       .arg(diameters[p])
                       .arg(b + n - 1)
                       .arg(count)
                       .arg(count - 1);
            return false;
        }
        for (int j = count - 1; j >= b + n - 1; --j)
            work[j] = work[j - n + 1];
        for (int c = 1; c < n; ++c) {
            bool ok = false;
            work[b + c] = QString::number(DarkenColor(listValue(work[b + c - 1], &ok), step));
        }
        for (size_t later = p + 1; later < base.size(); ++later)
            base[later] += n - 1;
    }
    entries = work;
    indices = base;
    return true;
}

void paintCell(TWeaveData &image, int x, int y, int value, bool front)
{
    if (!image.Contains(x, y))
        return;
    if (image.Cell(x, y) == 0 || front)
        image.SetCell(x, y, quint8(value));
}

} // namespace

double TwistPeriod(double pixelsPerInch, int turnsPerMetre)
{
    return (pixelsPerInch / 2.54) / (turnsPerMetre / 100.0);
}

int ShadeCount(int diameter)
{
    return diameter < 2 ? 1 : (diameter + 1) / 2;
}

QStringList ShadeList(int base, int diameter)
{
    const int n = ShadeCount(diameter);
    QStringList list;
    if (n == 1)
        return list;
    for (int c = n - 1; c >= 0; --c)
        list << QString::number(base + c);
    for (int c = diameter % 2 == 0 ? 0 : 1; c < n; ++c)
        list << QString::number(base + c);
    return list;
}

int DarkenColor(int color, int step)
{
    const auto channel = [&](int shift) { return std::max(((color >> shift) & 0xFF) - step, 0); };
    return channel(0) | (channel(8) << 8) | (channel(16) << 16);
}

bool SynthesizeYarn(TWeaveData &image, TColorList &palette, TYarnPosObj &plies,
                    const TSynthesisOptions &options, const TReporter &reporter)
{
    if (options.Twist < 10 || options.Twist > 3000) {
        report(reporter, Tx(QStringLiteral("捻度应在 10 到 3000 次/m 之间")));
        return false;
    }
    if (options.Shading && (options.ShadeStep < 1 || options.ShadeStep > 50)) {
        report(reporter, Tx(QStringLiteral("阴影应在 1 到 50 之间")));
        return false;
    }
    if (!(options.PixelsPerInch > 0)) {
        report(reporter, Tx(QStringLiteral("屏幕分辨率无效")));
        return false;
    }

    std::vector<int> indices;
    std::vector<int> diameters;
    for (const TPlyRec &ply : plies.Plies) {
        indices.push_back(ply.ColorIndex);
        diameters.push_back(ply.Diameter);
    }
    // The whole widening is worked out before the image is touched, so a run that does not fit
    // the palette leaves the yarn as the user had it.
    QStringList entries = palette.items();
    if (options.Shading) {
        QString why;
        if (!expandPalette(entries, indices, diameters, options.ShadeStep, &why)) {
            report(reporter,
                   Tx(QStringLiteral("纱线合成失败:")) + why
                       + Tx(QStringLiteral("。请减少单纱直径或选用靠前的颜色,"
                                           "纱线图和颜色未改变。")));
            return false;
        }
    }

    image.Clear();
    plies.SavedColors = palette.text();
    if (options.Shading) {
        palette.setText(entries.join(u'p'));
        for (size_t p = 0; p < plies.Plies.size(); ++p)
            plies.Plies[p].ColorIndex = indices[p];
    }

    const double period = TwistPeriod(options.PixelsPerInch, options.Twist);
    const double axis = options.BodyWidth / 2.0 + options.DownRow;
    for (const TPlyRec &ply : plies.Plies) {
        const int d = ply.Diameter;
        const int b = ply.ColorIndex;
        const int m = d / 2;
        const int s0 = (d % 2 == 0 ? 1 : 0) - m;
        const double rho = ply.Distance - m;
        const QStringList shades = options.Shading ? ShadeList(b, d) : QStringList();
        for (int i = 0; i < TWeaveData::kMaxX; ++i) {
            const double theta = 2 * std::numbers::pi * i / period + ply.Angle;
            const double depth = std::cos(theta);
            const double lateral = options.STwist ? std::cos(theta) : std::sin(theta);
            const int row0 = int(std::trunc(rho * lateral + axis));
            const bool front = depth < 0;
            paintCell(image, i, row0, b, front);
            for (int u = s0; u <= m; ++u) {
                int v = b;
                const int k = u - s0;
                if (k < shades.size()) {
                    bool ok = false;
                    const int shade = listValue(shades[k], &ok);
                    if (ok)
                        v = shade;
                }
                paintCell(image, i, row0 + u, v, front);
            }
        }
    }
    return true;
}

} // namespace qarna
