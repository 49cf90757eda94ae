#pragma once

#include "core/app/reporter.h"

#include <QImage>
#include <QString>

namespace qarna {

class TApp;

// The garment model a new workspace comes with: a shirt dress on a dress form, photographed
// against a studio wall, with its mask and region file.
struct TDemoGarment
{
    QImage Photo; // 750 x 1130, 24-bit
    QImage Mask; // the same size; green bands per piece
    QString RegionText; // the region file's Name=Value lines
};

// Draws the model; the same every time.
TDemoGarment makeDemoGarment();
// The second model: a man's shirt on the same dress form.
TDemoGarment makeDemoShirt();

// Adds both models as ModelEx records (the shirt dress is model 1) with their folders and
// thumbnails, and the sample fabrics as Fabric records with their swatches.
void seedDemoGarment(TApp &app, const TReporter &progress);

} // namespace qarna
