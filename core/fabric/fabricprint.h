#pragma once

#include <QImage>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <vector>

class QPagedPaintDevice;
class QPainter;

namespace qarna {

class TFabricDesign;

// Print placement of a design, in cm; Scale is n of the scale 100:n (100 prints the cloth at its
// real size, 200 at half of it).
struct TPageSettings
{
    float Left = 2;
    float Top = 2;
    float Width = 16;
    float Height = 26;
    bool Centred = false;
    float Scale = 100;
    // The cloth as woven (threads with volume) instead of the flat picture.
    bool Realistic = false;
    // The fabric's name, densities, weave, arrangements and colours under the cloth.
    bool Caption = false;
};

// The rectangle of the paper (mm) the fabric is printed in; centred settings centre it on the
// paper actually used.
QRectF PrintAreaMm(const TPageSettings &settings, const QSizeF &paperMm);
// Why the settings cannot be printed on that paper (the area runs off it, a size or scale of
// zero); empty when they can.
QString PrintAreaProblem(const TPageSettings &settings, const QSizeF &paperMm);

// For each of pixels device pixels along one direction, the pixel of the drawn repeat it shows.
// Thread k of the cloth covers the pixels whose centres lie in [k, k + 1) × pitchPx, so that
// every thread starts at its exact place rounded to the pixel and no error adds up over the
// repeats; a thread's drawn pixels (drawn[k], threads one after the other) spread over it.
std::vector<int> ThreadSampling(const std::vector<int> &drawn, double pitchPx, int pixels);

// One repeat of the cloth as printed at dpi: its real size (threads per cm from the densities)
// times 100/Scale. Null, with the reason, when the fabric cannot be drawn. What the design's view
// shows is left as it was.
QImage FabricPrintRepeat(TFabricDesign &design, const TPageSettings &settings, double dpi,
                         QString *problem = nullptr);

// The cloth as printed at dpi: the repeat scaled to its real size (threads per cm from the
// densities) times 100/Scale, tiled over the print area's size. Null, with the reason, when the
// fabric cannot be drawn.
QImage FabricPrintPicture(TFabricDesign &design, const TPageSettings &settings, double dpi,
                          QString *problem = nullptr);

// Draws the print picture into the print area of a page whose device has dpi (the picture is
// stretched to the area when it was made at another resolution).
void PaintFabricPage(QPainter &painter, double dpi, const QSizeF &paperMm,
                     const TPageSettings &settings, const QImage &picture);

struct TFabricCaption;

// The caption under the print area when it fits above the paper's bottom margin, else at the
// top of a page of its own on device.
void PaintCaptionAfterCloth(QPainter &painter, QPagedPaintDevice &device, double dpi, const QSizeF &paperMm,
                            const TPageSettings &settings, const TFabricCaption &caption);

// One A4 page (portrait) with the fabric, as a PDF at 600 dpi; throws Exception when the fabric
// cannot be drawn, the area does not fit the page or the file cannot be written.
void WriteFabricPdf(TFabricDesign &design, const TPageSettings &settings, const QString &path);

} // namespace qarna
