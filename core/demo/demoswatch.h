#pragma once

#include <QImage>
#include <QList>
#include <QRgb>
#include <QString>

namespace qarna {

// One stripe of a colour arrangement: Count threads of one colour.
struct TSwatchStripe
{
    int Count = 1;
    QRgb Colour = 0;
};

// A yarn-dyed check or stripe drawn from its warp and weft colour sequences.
struct TSwatchDesign
{
    QString Name;
    QList<TSwatchStripe> Warp;
    QList<TSwatchStripe> Weft;
    // Plain weave, else a 2/2 twill.
    bool Plain = true;
    // Screen pixels per thread.
    int ThreadPixels = 4;
};

// Draws the swatch as whole repeats of its pattern and weave, at least minSize pixels each way,
// every thread shaded round so that the interlacing shows.
QImage DrawYarnDyedSwatch(const TSwatchDesign &design, int minSize = 240);

// The sample fabrics a new workspace's try-on starts with.
QList<TSwatchDesign> demoSwatchDesigns();

} // namespace qarna
