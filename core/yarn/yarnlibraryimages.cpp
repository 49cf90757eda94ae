/*
 * Serves fancy-yarn pictures to the fabric view by building a TYarnImage, either from the library
 * or from a record and picture, and drawing it with TYarnShow. Every failure becomes std::nullopt:
 * a missing yarn, a fringe mismatch, zero rows or a null drawing.
 */
#include "core/yarn/yarnlibraryimages.h"

#include "core/yarn/yarnimage.h"
#include "core/yarn/yarnshow.h"

namespace qarna {

namespace {

std::optional<TFancyYarnImages> imagesOf(const TYarnImage &yarn)
{
    if (yarn.Rows() <= 0)
        return std::nullopt;
    TFancyYarnImages images;
    images.Warp = TYarnShow::Vertical(yarn);
    images.Weft = TYarnShow::Horizontal(yarn);
    // The thickness is the full row count, fringes included.
    images.Thickness = yarn.Rows();
    if (images.Warp.isNull() || images.Weft.isNull())
        return std::nullopt;
    return images;
}

} // namespace

std::optional<TFancyYarnImages> TYarnLibraryImages::LoadYarnImages(QSqlQuery &query, int yarnId)
{
    TYarnImage yarn;
    if (!yarn.LoadYarn(query, yarnId))
        return std::nullopt;
    return imagesOf(yarn);
}

std::optional<TFancyYarnImages> TYarnLibraryImages::MakeYarnImages(const TYarnData &record,
                                                                   const TWeaveData &picture)
{
    TYarnImage yarn;
    try {
        // SetYarn takes the picture by value, so the caller's picture is copied and left
        // unchanged.
        yarn.SetYarn(record, picture);
    } catch (const std::exception &) {
        return std::nullopt;
    }
    return imagesOf(yarn);
}

TYarnLibraryImages &TYarnLibraryImages::Instance()
{
    static TYarnLibraryImages instance;
    return instance;
}

} // namespace qarna
