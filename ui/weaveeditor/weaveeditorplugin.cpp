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
    main.InstanceActivated = [editor, previous](TDesignDocument &document) {
        if (previous)
            previous(document);
        editor->AttachDocument(document);
    };
    main.InstanceClosing = [editor](TDesignDocument &document) { editor->ReleaseDocument(document); };
    if (TFrmAFabric *instance = main.ActiveInstance())
        editor->AttachDocument(instance->Document());
    // Unsaved changes of a weave of the editor's own are asked about on quitting; a design's
    // weave is part of the design, asked about with it.
    main.QuitGuards.push_back([editor] { return !editor->ShowsOwnWeave() || editor->MaySaveWeave(); });
    // The editor's own weave outlives a crash like a design; it comes back on a new design, as
    // the editor always works on one.
    const int autosave = main.AddAutosaveSource(
        {QStringLiteral(".wea"), [editor] { return editor->HasUnsavedOwnWeave(); },
         [editor] { return editor->AutosaveBytes(); },
         [&main, editor](const QString &path) {
             const TWeaveDatas weaves = TFrmZZMain::ReadAutosave(path);
             main.NewInstance();
             main.Workbenches().ShowWeaveDesign();
             return editor->ShowRecoveredWeave(weaves);
         }});
    editor->SavedStateChanged = [&main, autosave] { main.AutosaveSourceSaved(autosave); };
    // The design's title shows its unsaved-changes mark as the weave is edited.
    editor->DocumentChanged = [&main] {
        if (TFrmAFabric *instance = main.ActiveInstance())
            instance->UpdateTitle();
    };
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
