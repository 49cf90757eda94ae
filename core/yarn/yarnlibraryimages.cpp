#include "core/yarn/yarnlibraryimages.h"

#include "core/yarn/yarnimage.h"
#include "core/yarn/yarnshow.h"

namespace qarna {

std::optional<TFancyYarnImages> TYarnLibraryImages::LoadYarnImages(QSqlQuery &query, int yarnId)
{
    TYarnImage yarn;
    if (!yarn.LoadYarn(query, yarnId) || yarn.Rows() <= 0)
        return std::nullopt;
    TFancyYarnImages images;
    images.Warp = TYarnShow::Vertical(yarn);
    images.Weft = TYarnShow::Horizontal(yarn);
    images.Thickness = yarn.Rows();
    if (images.Warp.isNull() || images.Weft.isNull())
        return std::nullopt;
    return images;
}

TYarnLibraryImages &TYarnLibraryImages::Instance()
{
    static TYarnLibraryImages instance;
    return instance;
}

} // namespace qarna
