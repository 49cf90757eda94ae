#pragma once

#include <QImage>

#include <optional>

class QSqlQuery;

namespace qarna {

class TWeaveData;
class TYarnData;

// The pictures of one fancy yarn as the fabric view draws its threads: the vertical image of an
// end, the horizontal image of a pick, and the yarn's thickness in pixels.
struct TFancyYarnImages
{
    QImage Warp;
    int Thickness = 1;
    QImage Weft;
};

// Where the fabric view gets fancy yarn pictures from: the yarn image model of the yarn
// library. Kept abstract so that the view does not depend on how yarn images are built.
class TYarnImageSource
{
public:
    virtual ~TYarnImageSource() = default;
    // The pictures of a library yarn, or nothing when it cannot be loaded.
    virtual std::optional<TFancyYarnImages> LoadYarnImages(QSqlQuery &query, int yarnId) = 0;
    // The pictures of a yarn that is not in the library (a fabric file carries its record and
    // picture), or nothing when they cannot be made.
    virtual std::optional<TFancyYarnImages> MakeYarnImages(const TYarnData &record,
                                                           const TWeaveData &picture)
        = 0;

    // The source every new fabric view uses: the yarn library unless replaced (tests may).
    static TYarnImageSource *Default();
    static void SetDefault(TYarnImageSource *source);
};

} // namespace qarna
