#include "ui/yarndesign/yarndesignplugin.h"

#include "core/app/app.h"
#include "core/fabric/scchangefabricshow.h"
#include "ui/app/uiobj.h"
#include "ui/design/frmafabric.h"
#include "ui/design/frmdesignmain.h"
#include "ui/yarndesign/frmyarndesignmain.h"

#include <QAction>

namespace qarna {

namespace {

// Fabrics that use the yarn load its pictures again; the current one is drawn anew when the
// user is back in fabric design.
void handOver(TFrmDeSignMain &main, int yarnId)
{
    if (!App || !App->IsConnected())
        return;
    for (TFrmAFabric *instance : main.Instances()) {
        TScChangeFabricShow &view = instance->FabricView();
        bool uses = false;
        for (int position = 0; position < kYarnCount; ++position)
            uses = uses || view.TexYarns.YarnAt(position) == yarnId;
        if (uses)
            view.LoadYarns(App->Q);
    }
}

} // namespace

void installYarnDesign(TFrmDeSignMain &main)
{
    TUIObj &switcher = main.Workbenches().UIObj();
    switcher.YarnDesign.create = [&main]() -> TJqMainForm * {
        auto *window = new TFrmYarnDesignMain(&main);
        window->YarnSaved = [&main](int yarnId) { handOver(main, yarnId); };
        return window;
    };
    switcher.YarnDesign.shown = [](TJqMainForm *window) {
        if (auto *yarn = qobject_cast<TFrmYarnDesignMain *>(window))
            yarn->Relayout();
    };
    if (QAction *action = main.command(QStringLiteral("SysYarnDesign"))) {
        action->setEnabled(true);
        QObject::connect(action, &QAction::triggered, &main,
                         [&main] { main.Workbenches().ShowYarnDesign(); });
    }
}

} // namespace qarna
