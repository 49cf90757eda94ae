/*
 * Numeric helpers for fabric drawing: a least common multiple, the longest run of a character,
 * centimetre-to-pixel conversions for screen and print, and a dent-size analysis that
 * DentWidthFactors builds from LongestRun and Lcm.
 */
#include "core/fabric/basiccalculate.h"

#include "core/app/exception.h"
#include "core/app/interfacetexts.h"

#include <QGuiApplication>
#include <QScreen>

#include <QList>
#include <algorithm>
#include <cmath>

namespace qarna {

// Euclid's algorithm finds the greatest common divisor x, and dividing before multiplying keeps
// the intermediate smaller: 6 and 4 give gcd 2, then 4/2*6 = 12. Non-positive input throws.
qint64 TBasicCalculate::Lcm(qint64 a, qint64 b)
{
    if (a <= 0 || b <= 0)
        throw Exception(QStringLiteral("EDivByZero"),
                        Tx(QStringLiteral("最小公倍数的参数必须为正数: %1, %2")).arg(a).arg(b));
    qint64 small = std::min(a, b);
    qint64 large = std::max(a, b);
    qint64 x = large;
    qint64 y = small;
    while (y != 0) {
        const qint64 r = x % y;
        x = y;
        y = r;
    }
    return small / x * large;
}

// The run resets at each other character: 'aabaaa' with 'a' gives 3, and an empty text gives 0.
int TBasicCalculate::LongestRun(const QString &text, QChar c)
{
    int best = 0;
    int run = 0;
    for (const QChar ch : text) {
        run = ch == c ? run + 1 : 0;
        best = std::max(best, run);
    }
    return best;
}

// Uses the primary screen's logical DPI only when a GUI application is running; otherwise 96.
int TBasicCalculate::CmToScreenPx(double cm)
{
    double dpi = 96.0;
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        if (const QScreen *screen = QGuiApplication::primaryScreen())
            dpi = screen->logicalDotsPerInchX();
    return CmToScreenPx(cm, dpi);
}

int TBasicCalculate::CmToScreenPx(double cm, double logicalDpi)
{
    // Truncates toward zero: 1 cm at 96 dpi is 37.8, which gives 37.
    return int(std::trunc(logicalDpi * cm / 2.54));
}

QSize TBasicCalculate::Cm2PrintPixel(double widthCm, double heightCm, double dpiX, double dpiY)
{
    return QSize(int(std::trunc(dpiX * widthCm / 2.54)), int(std::trunc(dpiY * heightCm / 2.54)));
}

// Each character is one dent's thread count from 1 to 9, and any other character throws. Blank
// text or a single dent size gives no result.
std::optional<QMap<QChar, int>> TBasicCalculate::DentWidthFactors(const QString &dentText)
{
    const QString text = dentText.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    // Entries size=value, sorted by their text: value is the number of dents in the longest
    // unbroken stretch of dents of that size.
    QList<QChar> sizes;
    for (const QChar c : text) {
        if (c < u'1' || c > u'9')
            throw Exception(QStringLiteral("EConvertError"),
                            Tx(QStringLiteral("穿筘数据有误: '%1' 不是筘齿穿入数")).arg(c));
        if (!sizes.contains(c))
            sizes.append(c);
    }
    std::sort(sizes.begin(), sizes.end());
    if (sizes.size() == 1)
        return std::nullopt;
    auto sizeOf = [](QChar c) { return c.unicode() - u'0'; };
    auto valueOf = [&](QChar c) { return LongestRun(text, c) / sizeOf(c); };
    QMap<QChar, int> factors;
    // With two sizes, both values must be at least 2. Each factor is the common multiple divided
    // by the size: sizes 2 and 3 give 6, so the factors are 3 and 2.
    if (sizes.size() == 2) {
        if (valueOf(sizes[0]) < 2 || valueOf(sizes[1]) < 2)
            return std::nullopt;
        const qint64 l = Lcm(sizeOf(sizes[0]), sizeOf(sizes[1]));
        for (const QChar c : sizes)
            factors[c] = int(l / sizeOf(c));
    } else {
        // A size whose value is 1 or less counts as the smallest size in the common multiple.
        // Sizes 2, 3 and 4 with large enough values give 12 and factors 6, 4 and 3. A multiple
        // above 50 makes every factor 1.
        QList<int> taken;
        for (const QChar c : sizes)
            taken.append(valueOf(c) > 1 ? sizeOf(c) : sizeOf(sizes[0]));
        qint64 l = taken[0];
        for (qsizetype i = 1; i < taken.size(); ++i)
            l = Lcm(l, taken[i]);
        for (qsizetype i = 0; i < sizes.size(); ++i)
            factors[sizes[i]] = l > 50 ? 1 : int(l / taken[i]);
    }
    int largest = 0;
    for (const int f : std::as_const(factors))
        largest = std::max(largest, f);
    // A factor of 16 or more gives no result.
    if (largest >= 16)
        return std::nullopt;
    return factors;
}

} // namespace qarna
