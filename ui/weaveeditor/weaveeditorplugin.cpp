#include "ui/weaveeditor/weaveeditorplugin.h"

#include "ui/app/uiobj.h"
#include "ui/design/frmafabric.h"
#include "ui/design/frmdesignmain.h"
#include "ui/weaveeditor/frmweavestore.h"
#include "ui/weaveeditor/frmzzmain.h"
#include "ui/weaveeditor/frmzzshowweavee.h"

#include <QAction>

namespace qarna {

TFrmZZMain *installWeaveEditor(TFrmDeSignMain &main)
{
    auto *editor = new TFrmZZMain(&main);
    editor->hide();
    // The store made at start stays hidden; the command opens a fresh one each time.
    auto *store = new TfrmWeaveStore(&main);
    store->hide();

    TUIObj &switcher = main.Workbenches().UIObj();
    switcher.WeaveDesign.create = [editor] { return editor; };
    switcher.WeaveDesign.shown = [editor](TJqMainForm *) {
        editor->Relayout();
        editor->UpdateCaption();
    };

    auto previous = main.InstanceActivated;
    main.InstanceActivated = [editor, previous](TWeaveDatas &weaves) {
        if (previous)
            previous(weaves);
        editor->SetWeaves(weaves);
    };
    main.InstanceClosing = [editor](TWeaveDatas &weaves) { editor->ReleaseWeaves(weaves); };
    if (TFrmAFabric *instance = main.ActiveInstance())
        editor->SetWeaves(instance->Weaves());
    editor->CurrentFabricId = [&main] { return main.ActiveFabricId(); };
    editor->WarpOrder = [&main] { return main.GetWarpOrder(); };
    editor->WeftOrder = [&main] { return main.GetWeftOrder(); };

    auto enable = [&main, editor](const char16_t *name, auto slot) {
        if (QAction *action = main.command(QString::fromUtf16(name))) {
            action->setEnabled(true);
            QObject::connect(action, &QAction::triggered, editor, slot);
        }
    };
    // The editor always works on a design's weave: with none open, a new design is made first.
    enable(u"SysWeaveDesign", [&main] {
        main.EnsureInstance();
        main.Workbenches().ShowWeaveDesign();
    });
    enable(u"ViewOpenWeave", [&main, editor] {
        main.EnsureInstance();
        TFrmZzShowWeaveE *library = editor->WeaveLibrary();
        library->OnPick = [&main](const TPickedWeave &picked) { main.SetWeaveById(picked.Id); };
        library->exec();
    });
    enable(u"ViewWeaveStore", [&main] {
        TfrmWeaveStore dialog(&main);
        dialog.exec();
    });
    return editor;
}

} // namespace qarna
