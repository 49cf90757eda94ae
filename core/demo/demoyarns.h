#pragma once

#include <QString>

#include <functional>

namespace qarna {

class TApp;
class TYarnImage;

// The sample fancy yarns of a new workspace: a two-ply S-twisted marl and a three-ply shaded
// yarn made by the synthesis.
TYarnImage DemoMarlYarn();
TYarnImage DemoShadedYarn();
// A slub yarn (thin with thick places at random spacing) and a space-dyed yarn (colour sections
// repeated along it), made by the fancy yarn effects.
TYarnImage DemoSlubYarn();
TYarnImage DemoSpaceDyedYarn();
// The colour sections of the space-dyed demo yarn, as the synthesis dialog writes them.
QString DemoSpaceDyeSections();

// Stores the sample fancy yarns in the (connected) library, with a sample fabric that uses
// them for some of its yarn letters.
// Stores the slub and space-dyed yarns too, with a second fabric that uses those. Throws Exception when a write fails.
void seedDemoYarns(TApp &app, const std::function<void(const QString &)> &progress);

} // namespace qarna
