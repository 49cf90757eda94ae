/*
 * Registers the try-on window with the main window's workbench switch: a factory that builds it as
 * a child of the main window, a shown hook that re-lays it out, and the SysModule command that
 * opens it.
 */
#include "ui/tryon/tryonplugin.h"

#include "ui/app/uiobj.h"
#include "ui/design/frmdesignmain.h"
#include "ui/tryon/frmshiyimain.h"

#include <QAction>

namespace qarna {

void installTryOn(TFrmDeSignMain &main)
{
    TUIObj &switcher = main.Workbenches().UIObj();
    // The lambdas capture main by reference, so main must outlive both the switch and the command.
    switcher.TryOn.create = [&main]() -> TJqMainForm * { return new TFrmShiyi_main(&main); };
    switcher.TryOn.shown = [](TJqMainForm *window) {
        if (auto *tryOn = qobject_cast<TFrmShiyi_main *>(window))
            tryOn->Relayout();
    };
    if (QAction *action = main.command(QStringLiteral("SysModule"))) {
        action->setEnabled(true);
        QObject::connect(action, &QAction::triggered, &main, [&main] { main.Workbenches().ShowTryOn(); });
    }
}

} // namespace qarna
