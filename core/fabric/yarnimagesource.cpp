/*
 * Holds the default image source every fabric view uses: the yarn library's instance until
 * SetDefault replaces it.
 */
#include "core/fabric/yarnimagesource.h"
#include "core/yarn/yarnlibraryimages.h"

namespace qarna {

namespace {
TYarnImageSource *defaultSource = &TYarnLibraryImages::Instance();
}

TYarnImageSource *TYarnImageSource::Default()
{
    return defaultSource;
}

void TYarnImageSource::SetDefault(TYarnImageSource *source)
{
    defaultSource = source;
}

} // namespace qarna
