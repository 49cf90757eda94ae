#pragma once

#include "core/app/reporter.h"

#include <QString>

#include <utility>
#include <vector>

namespace qarna {

class TWeaveData;

// A slub yarn: a thin yarn with thick places. Lengths and spacings count image columns (cells
// along the yarn), thicknesses image rows. The body of the picture is as wide as a slub; the
// thin yarn runs centred in it.
struct TSlubOptions
{
    int DownRow = 0; // fringe rows below the body
    int BodyWidth = 9; // rows of the body, the thickness of a slub
    int YarnWidth = 3; // rows of the yarn between the slubs, at most BodyWidth
    int ColorIndex = 1; // palette index of the yarn
    int SlubColorIndex = 1; // palette index of the slubs
    int SlubLength = 24; // columns of one slub
    int SpacingMin = 40; // columns of thin yarn between two slubs, drawn at random
    int SpacingMax = 80; // from SpacingMin..SpacingMax
    unsigned Seed = 1; // the same seed draws the same spacings
};

// Paints a slub yarn into the picture (all 512 columns; the rest of the matrix is cleared) and
// returns the first column of every slub. Options out of range are refused with a message
// before anything changes: an empty list, and the picture as it was.
std::vector<int> SynthesizeSlub(TWeaveData &image, const TSlubOptions &options,
                                const TReporter &reporter = {});

// One section of a space-dyed yarn: a palette index and its length in columns.
using TDyeSection = std::pair<int, int>;

// Reads sections written as "index:length" items separated by commas, for example
// "1:40,2:20,3:30". Throws Exception naming the bad item; an empty list is refused too.
std::vector<TDyeSection> ParseDyeSections(const QString &text);
QString DyeSectionsText(const std::vector<TDyeSection> &sections);

// Paints a space-dyed yarn: the body rows (DownRow up to DownRow + bodyWidth) in the sections'
// colours, the list repeated along all 512 columns. colours is the number of palette entries of
// the yarn (the background, entry 0, included): a section's colour number lies in 1..colours-1.
// Bad sections (another colour number, a length below 1) or widths are refused with a message
// naming them before anything changes: false.
bool SynthesizeSpaceDyed(TWeaveData &image, int downRow, int bodyWidth,
                         const std::vector<TDyeSection> &sections, int colours,
                         const TReporter &reporter = {});

} // namespace qarna
