#pragma once

#include <QString>

#include <functional>

namespace qarna {

class TApp;

// Fills a new, connected library with the sample weaves, fabrics, yarns and garment model that
// a demo workspace starts with. Each subject adds its own records here.
void seedDemoLibrary(TApp &app, const std::function<void(const QString &)> &progress);

} // namespace qarna
