#pragma once

#include "core/fabric/singlefabricshow.h"

namespace qarna {

// The fabric view of a design window: shows a two-layer fabric of layer kind 2 as a
// face-and-back composite, every other fabric as drawn.
class TScChangeFabricShow : public TSingleFabricShow
{
public:
    bool DrawFabric() override;

private:
    bool toCommonRepeat(QImage &first);
};

} // namespace qarna
