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

// Writes the model's photograph, mask and region file into the workspace of app, adds its
// ModelEx record with thumbnail and the sample fabrics as Fabric records with their swatches.
void seedDemoGarment(TApp &app, const TReporter &progress);

} // namespace qarna
