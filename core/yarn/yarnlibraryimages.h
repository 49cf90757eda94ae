#pragma once

#include "core/fabric/yarnimagesource.h"

namespace qarna {

// The fabric view's source of fancy yarn pictures: yarns of the library, drawn by TYarnShow.
class TYarnLibraryImages : public TYarnImageSource
{
public:
    std::optional<TFancyYarnImages> LoadYarnImages(QSqlQuery &query, int yarnId) override;
    std::optional<TFancyYarnImages> MakeYarnImages(const TYarnData &record,
                                                   const TWeaveData &picture) override;

    // The one instance the fabric views use by default.
    static TYarnLibraryImages &Instance();
};

} // namespace qarna
