#pragma once

#include "core/weave/weavedata.h"

#include <QImage>
#include <QString>

namespace qarna {

// Preview pictures of stored weaves, as the weave library shows them: files under WeaveImage/
// of the workspace, with "nopic.bmp" standing in for a missing one.

// The weave tiled over a size x size square in cells with a grid: warp-up points dark, weft-up
// points white. At least two repeats are shown each way where the size allows.
QImage DrawWeavePreview(const TWeaveData &weave, int size = 90);
// The stand-in picture: an empty frame with a cross.
QImage DrawNoPicture(int size = 90);
// Writes the preview of weave as WeaveImage/<GUID>.bmp under appPath and returns the file name
// (relative to WeaveImage/). Throws Exception when it cannot be written.
QString SaveWeavePreview(const QString &appPath, const TWeaveData &weave);
// Deletes a preview written by SaveWeavePreview, once its weave row points at another one.
// Only a plain file name inside WeaveImage/ is touched (never the stand-in), whatever a
// library row holds.
void RemoveWeavePreview(const QString &appPath, const QString &name);
// Writes WeaveImage/nopic.bmp under appPath unless it exists.
void EnsureNoPicture(const QString &appPath);

} // namespace qarna
