#pragma once

namespace qarna {

class TFrmDeSignMain;

// Wires the yarn design workbench into the main window: the command 纱线设计 of 功能切换
// creates it on first use and switches to it, and every yarn it stores is handed back to the
// open fabrics that use it, so they are drawn with the new picture. Call once, right after the
// main window exists.
void installYarnDesign(TFrmDeSignMain &main);

} // namespace qarna
