#pragma once

#include "core/app/reporter.h"

#include <QString>
#include <QStringList>

namespace qarna {

class TColorList;
class TWeaveData;
class TYarnPosObj;

// How the plies of the cross-section are wound round the yarn axis.
struct TSynthesisOptions
{
    bool STwist = false; // S twist, else Z
    int Twist = 200; // turns per metre, 10..3000
    int BodyWidth = 0; // rows of the yarn body
    int DownRow = 0; // fringe rows below the body
    bool Shading = true; // darker rows towards the edges of thick plies
    int ShadeStep = 30; // darkening per shade step and channel, 1..50
    double PixelsPerInch = 96; // one image column is one screen pixel
};

// Image columns per turn of the twist on a screen of the given resolution.
double TwistPeriod(double pixelsPerInch, int turnsPerMetre);
// Palette entries a ply of this diameter uses when shaded: ceil(D / 2), 1 for D below 2.
int ShadeCount(int diameter);
// The palette indices of a shaded ply's rows, edge to edge, as decimal texts; empty for a
// ply with one shade.
QStringList ShadeList(int base, int diameter);
// A colour with each channel darkened by step, not below 0.
int DarkenColor(int color, int step);

// Winds the plies round the axis into the yarn image (Cells of the 512 columns; rows outside
// the matrix are skipped). With shading the palette is first widened with a darker entry per
// shade step of each thick ply, and the later plies' colour indices move up accordingly.
// plies.SavedColors takes the palette text as it was, for undoing the widening. Options out of
// range, or a shade run that would need entries past the end of the palette, are refused with
// a message before anything changes: false, and the image, palette and plies stay as they were.
bool SynthesizeYarn(TWeaveData &image, TColorList &palette, TYarnPosObj &plies,
                    const TSynthesisOptions &options, const TReporter &reporter = {});

} // namespace qarna
