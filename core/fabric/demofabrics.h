#pragma once

#include <QString>

#include <functional>

namespace qarna {

class TApp;

// Adds the sample fabrics of a new workspace to its (connected) library: shirtings and checks a
// mill would recognise, in two library sets, each with its sample picture.
void seedDemoFabrics(TApp &app, const std::function<void(const QString &)> &progress);

} // namespace qarna
