#include "ui/yarndesign/yarndesignplugin.h"

#include "core/app/app.h"
#include "core/fabric/scchangefabricshow.h"
#include "ui/app/uiobj.h"
#include "ui/design/frmafabric.h"
#include "ui/design/frmdesignmain.h"
#include "ui/yarndesign/frmyarndesignmain.h"

#include <QAction>
#include <QPointer>

#include <memory>

namespace qarna {

namespace {

// Fabrics that use the yarn load its pictures again; the current one is drawn anew when the
// user is back in fabric design.
void handOver(TFrmDeSignMain &main, int yarnId)
{
    if (!App || !App->IsConnected())
        return;
    for (TFrmAFabric *instance : main.Instances())
        instance->Document().ReloadYarnPictures(App->Q, yarnId);
}

} // namespace

void installYarnDesign(TFrmDeSignMain &main)
{
    TUIObj &switcher = main.Workbenches().UIObj();
    // Made on first use; a yarn with unsaved changes is asked about when the program quits.
    auto designer = std::make_shared<QPointer<TFrmYarnDesignMain>>();
    // ... and outlives a crash like a design.
    const int autosave = main.AddAutosaveSource(
        {QStringLiteral(".yarn"), [designer] { return *designer && (*designer)->IsYarnModified(); },
         [designer] { return (*designer)->AutosaveBytes(); },
         [&main, designer](const QString &path) {
             TYarnImage yarn = TFrmYarnDesignMain::ReadAutosave(path);
             main.Workbenches().ShowYarnDesign();
             if (!*designer)
                 return false;
             (*designer)->ShowRecoveredYarn(std::move(yarn));
             return true;
         }});
    switcher.YarnDesign.create = [&main, designer, autosave]() -> TJqMainForm * {
        auto *window = new TFrmYarnDesignMain(&main);
        window->YarnSaved = [&main](int yarnId) { handOver(main, yarnId); };
        window->SavedStateChanged = [&main, autosave] { main.AutosaveSourceSaved(autosave); };
        *designer = window;
        return window;
    };
    main.QuitGuards.push_back([designer] { return !*designer || (*designer)->MaySaveYarn(); });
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
