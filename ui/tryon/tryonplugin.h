#pragma once

namespace qarna {

class TFrmDeSignMain;

// Registers the try-on workbench with the main window's switch (模特着装); it is made the first
// time it is chosen.
void installTryOn(TFrmDeSignMain &main);

} // namespace qarna
