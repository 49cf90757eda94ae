#pragma once

#include "core/app/workspace.h"

namespace qarna {

// Makes a new demo workspace in dir: everything a new workspace has, with the sample weaves,
// fabrics, yarns and garment model in its library. An existing library is never overwritten:
// throws Exception instead. progress receives one line per step.
void initWorkspace(const QString &dir, const TProgress &progress = {});

} // namespace qarna
