#pragma once

#include <QImage>

#include <vector>

namespace qarna {

class TAbsFabricShow;

// Where the cloth lies along one direction of a shown picture: the picture repeats a repeat of
// threads from its start, thread k taking Drawn[k] pixels and PitchCm centimetres of cloth,
// the whole magnified by Magnify. A picture drawn at an even scale is one "thread" a pixel; an
// axis of no threads has no centimetres.
struct TClothAxis
{
    std::vector<int> Drawn;
    double PitchCm = 0;
    double Magnify = 1;

    // The picture's pixel at cm of cloth from its start.
    double PixelAt(double cm) const;
    // An even scale of pixelsPerCm.
    static TClothAxis Even(double pixelsPerCm);
};

// The axes of the flat picture of view's side, as its last drawing laid the threads out.
TClothAxis FlatPictureAxisX(const TAbsFabricShow &view, int side);
TClothAxis FlatPictureAxisY(const TAbsFabricShow &view, int side);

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
    // When set, the ticks are centimetres of this cloth (LabelStep, MinorCount and Length
    // apply; Spacing and TickCount do not).
    const TClothAxis *Cloth = nullptr;
    int Length = 0;

    // A new 24-bit picture. Ticks beyond it (the margin is not part of its size) are clipped.
    QImage Draw() const;

private:
    QImage drawCloth() const;
};

} // namespace qarna
