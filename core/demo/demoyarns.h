#pragma once

#include <QString>

#include <functional>

namespace qarna {

class TApp;
class TYarnImage;

// The sample fancy yarns of a new workspace, made by the synthesis: a two-ply S-twisted marl
// and a three-ply shaded yarn.
TYarnImage DemoMarlYarn();
TYarnImage DemoShadedYarn();

// Stores the sample fancy yarns in the (connected) library, with a sample fabric that uses
// them for some of its yarn letters. Throws Exception when a write fails.
void seedDemoYarns(TApp &app, const std::function<void(const QString &)> &progress);

} // namespace qarna
