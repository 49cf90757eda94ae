#pragma once

namespace qarna {

class TFrmDeSignMain;
class TFrmZZMain;

// Creates the weave editor and the base weave store for the main window and wires them in:
// the workbench switch to 组织设计, the active design's weave shown in the editor, and the
// commands 组织设计, 读入组织 and 基础组织库. Call once, right after the main window exists.
TFrmZZMain *installWeaveEditor(TFrmDeSignMain &main);

} // namespace qarna
