#pragma once

#include <QChar>
#include <QMap>
#include <QSize>
#include <QString>

#include <optional>

namespace qarna {

// Number utilities shared by the weave operations, the fabric view and printing.
class TBasicCalculate
{
public:
    // Least common multiple of two positive integers; 0 or a negative argument throws.
    static qint64 Lcm(qint64 a, qint64 b);
    // Length of the longest run of c in text, 0 if c does not occur.
    static int LongestRun(const QString &text, QChar c);
    // Centimetres to pixels at the screen's logical resolution (96 per inch when no screen).
    static int CmToScreenPx(double cm);
    static int CmToScreenPx(double cm, double logicalDpi);
    // Centimetres to printer dots at the given device resolution.
    static QSize Cm2PrintPixel(double widthCm, double heightCm, double dpiX, double dpiY);
    // Reed spacing: from a dent text (one digit per end giving the ends of its dent) the width
    // factor of each dent size, so that every dent ends up equally wide. Empty when no spacing
    // applies (an even reed, short stretches, or a factor of 16 or more). A character that is
    // not a digit from 1 to 9 throws Exception.
    static std::optional<QMap<QChar, int>> DentWidthFactors(const QString &dentText);
};

} // namespace qarna
