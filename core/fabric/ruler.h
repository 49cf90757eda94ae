#pragma once

#include <QImage>

namespace qarna {

// A ruler with labelled major ticks and optional minor ticks, drawn in red on white.
class TRuler
{
public:
    int LabelStep = 8;
    double Spacing = 64.0;
    int TickCount = 20;
    int MinorLength = 6;
    int MinorCount = 8;
    int MajorLength = 10;
    int Margin = 20;
    bool ShowMinor = false;
    bool LabelZero = true;
    int Orientation = 1; // 1 horizontal, 2 vertical

    // A new 24-bit picture. Ticks beyond it (the margin is not part of its size) are clipped.
    QImage Draw() const;
};

} // namespace qarna
