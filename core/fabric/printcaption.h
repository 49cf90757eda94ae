#pragma once

#include <QRectF>
#include <QRgb>
#include <QString>

#include <vector>

class QPainter;

namespace qarna {

class TFabricDesign;

// What a customer reads under a printed cloth: the fabric's name, densities, weave,
// arrangements and the colours of the yarns it uses (swatch, letter, name, colour code).
struct TFabricCaption
{
    struct TColour
    {
        QChar Letter;
        QString Name;
        QRgb Rgb = 0;
        // The colour as a code a dyer can match: #RRGGBB.
        QString Code() const;
    };
    QString Name;
    int DensityX = 0;
    int DensityY = 0;
    QString Weave;
    QString Warp;
    QString Weft;
    std::vector<TColour> Colours;

    // The caption of a design as it was last drawn (the yarns in use are those of the drawing).
    static TFabricCaption Of(const TFabricDesign &design);
};

// Lays the caption out from the top of areaMm (millimetres on a device of dpi) and returns the
// height it takes; with no painter it only measures.
double PaintFabricCaption(QPainter *painter, double dpi, const QRectF &areaMm, const TFabricCaption &caption);

} // namespace qarna
