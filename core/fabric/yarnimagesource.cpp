#include "core/fabric/yarnimagesource.h"

namespace qarna {

namespace {
TYarnImageSource *defaultSource = nullptr;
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
