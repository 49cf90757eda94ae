#pragma once

#include "core/fabric/realisticfabric.h"
#include "core/fabric/basictex.h"
#include "core/fabric/fabricstore.h"
#include "ui/app/jqmainform.h"
#include "ui/design/designcallbacks.h"
#include "ui/design/frmafabric.h"

#include <QFuture>
#include <QHash>
#include <QPointer>

#include <vector>

#include <array>
#include <functional>
#include <memory>

class QAction;
class QActionGroup;
class QCheckBox;
class QComboBox;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QStatusBar;
class QLabel;
class QPrinter;
class QTimer;

namespace qarna {

class TFabricDesign;
class TFrmAuto;
class TFrmAutogezi;
class TFrmYarnsOrder;
class TFrmYarnsOrderDouble;
class TFrmYarnsOrderPro;
class TFrmSaveTuxing;
class TFrmProcessSheet;
class TFrmHelp;
class TFrmColorSet;
class TFrmColorCardEx;
class TInterface;
class TScChangeFabricShow;
class TWeaveDatas;
class TYarnEditor;

// The main window: the frame of the workbenches and the fabric design workbench itself. Every
// fabric being designed lives in its own design instance inside the MDI area, which owns its
// document; the commands of each menu live in a file of their own (frmdesignmain_file.cpp,
// _view, _yarns, _document) and send the active document its edits.
class TFrmDeSignMain : public TJqMainForm
{
    Q_OBJECT
public:
    explicit TFrmDeSignMain(QWidget *parent = nullptr);
    ~TFrmDeSignMain() override;

    QMdiArea *mdiArea() const { return m_mdiArea; }
    TInterface &Workbenches() { return *m_workbenches; }
    // The named command of the menus and tool bar, or null.
    QAction *command(const QString &name) const { return m_actions.value(name); }

    // The active design instance and its fabric view; null when none is open.
    TFrmAFabric *ActiveInstance() const { return m_active; }
    TScChangeFabricShow *FabricView() const;
    QList<TFrmAFabric *> Instances() const;
    // The document of the active design; null when none is open.
    TDesignDocument *ActiveDocument() const;
    QCheckBox *SingleRepeatBox() const { return m_chkSingle; }

    TFrmAFabric *NewInstance();
    void EnsureInstance();
    void GetFabricImg(int face);
    void ShowTrueSize(int face);
    // The cloth as woven (真实感效果), side 0 face or 1 back, at the realistic zoom (1, 2, 4, 8
    // times 120 pixels a centimetre).
    void ShowRealistic(int side);
    int RealisticZoom() const { return m_realisticZoom; }
    void SetViewYarnColor();
    void RefreshStatusbar();
    void NotifyInstance(const QString &text);
    void ApplyEffect(int mode);

    // Sends the active document one edit; the design is drawn and every window showing it
    // follows. A refused edit is said (quietly in the status bar) and changes nothing.
    bool ApplyEdit(const TDesignDocument::TEdit &edit, bool quiet = false,
                   const QString &mergeKey = {});
    // One step back or forward in the active design's history.
    void Undo();
    void Redo();
    // Every window that shows the active design shows it as its document holds it now;
    // newDesign when another design took its place (arrangements being typed are dropped).
    void ShowDocument(bool newDesign = false);
    // The instance's unsaved changes are asked about (保存 / 不保存 / 取消); false when the user
    // cancels or the save failed, so that the caller keeps the work.
    bool MaySave(TFrmAFabric *instance);
    void ZoomQuarter();

    // Callbacks of the dialogs and finders.
    void SetFabricById(int fabricId, int flag);
    void SetWeaveById(int weaveId);
    void SetYarnOrder(const TYarnOrderRecord &record, int flag);
    void SetYarnColor(const TYarnColorRecord &record, int flag);
    void SetYarnName(const TYarnNameRecord &record, int flag);
    void SetDensity(const TDensityRecord &record, int flag);
    QString GetWarpOrder() const;
    QString GetWeftOrder() const;
    void ShowColorSet(QObject *sender);

    // Library and file commands. Each returns whether it did its work; failures are shown.
    bool SaveFabric(bool asNew);
    bool SaveFabric(bool asNew, const QString &name, const QString &libraryId);
    bool OpenFabricFile(const QString &path);
    bool SaveFabricFile(const QString &path);
    // kind 0: the picture shown, 1: the repeat shown; the cloth as printed (page settings,
    // 300 dpi): 2 the whole print area, 3 one repeat.
    bool SavePicture(const QString &path, int kind);

    // Designs with unsaved changes are written to AutosaveFolder() every minute (as fabric files)
    // and their files removed once saved or closed; OfferRecovery asks, at a start after an
    // abnormal end, whether to open them again (恢复 / 放弃), and returns how many it opened.
    static QString AutosaveFolder();
    void AutosaveNow();
    int OfferRecovery();
    // A workbench's unsaved work of its own (a weave, a yarn) is autosaved and offered back with
    // the designs; the main window knows it only by these calls.
    struct TAutosaveSource
    {
        // The suffix of its files (".wea"): what recovery tells the sources' files apart by.
        QString Suffix;
        std::function<bool()> HasUnsaved;
        // The file of its unsaved work, made on the GUI thread and written in the background.
        std::function<QByteArray()> Write;
        // Shows the work of the file again as unsaved work; false when it could not (said
        // already), throws when the file is bad.
        std::function<bool(const QString &path)> Recover;
    };
    // Returns the source's number for AutosaveSourceSaved.
    int AddAutosaveSource(TAutosaveSource source);
    // The source's work was saved or let go: its autosaved file goes at once.
    void AutosaveSourceSaved(int source);

    // Asked before the program quits, after the designs: each workbench with unsaved work of its
    // own asks 保存 / 不保存 / 取消 and returns false when the user cancels the quit.
    std::vector<std::function<bool()>> QuitGuards;

    // One-shot notification at the end of SetFabricById.
    std::function<void()> AfterFabricLoad;
    // Called when a design instance becomes active or its document changed, so that the weave
    // editor shows its weave.
    std::function<void(TDesignDocument &)> InstanceActivated;
    // Called while a design instance is being destroyed, with its document, so that a window
    // showing it lets go at once.
    std::function<void(TDesignDocument &)> InstanceClosing;
    // The library id of the active design's fabric, or -1 (new, from a file, or none open).
    int ActiveFabricId() const;
    // The yarn currently used by yarn insert and replace.
    int CurrentYarn = 0;

    // Yarn editing on the fabric picture: the operation chosen in CmbYarns, and the span
    // between the first click (SpanStart holds its x + 1, y - 1) and the second (SpanEnd).
    int YarnOperation = 0;
    bool SpanOpen = false;
    QPoint SpanStart;
    QPoint SpanEnd;
    QComboBox *CmbYarns() const { return m_cmbYarns; }
    QComboBox *CmbWeave() const { return m_cmbWeave; }
    QMenu *PopupMenu1() const { return m_popupMenu1; }
    TYarnEditor &YarnEditor() { return *m_yarnEditor; }
    void SetYarnOperation(int code);
    void Image1MouseDown(TFrmAFabric *instance, Qt::MouseButton button, QPoint at);
    void Image1MouseMove(TFrmAFabric *instance, QPoint at);
    void ApplyYarnOperation(int code);
    void DrawSpan(QPoint at);
    void ClearSpan(int code);

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // Names under the tool bar's icons while they fit; icons alone (the names in their tips)
    // on a narrower window, so that no tool hides behind the extension button.
    void fitToolBar();
    int m_toolBarTextWidth = 0;
    void FormCreate();
    void FormFirstShow();
    void buildMenus();
    QMenu *addMenu(const QString &name, const QString &caption);
    QAction *addCommand(QMenu *menu, const QString &name, const QString &caption,
                        const QKeySequence &shortcut = {}, bool toolButton = false);
    void connectCommands();
    void applySystemType(int systemType);
    void showAbout();
    void showHelp();
    bool saveFabric(int texId, const QString &name, const QString &libraryId, TSaveMode mode);
    void chooseLanguage(const QString &language);
    void tileSubWindows(Qt::Orientation orientation);
    void buildToolBarExtras();
    void FormActivate(QMdiSubWindow *window);
    void showYarnsOrder();
    void reportError(const QString &text);
    void saveFabricFileCommand();
    void openFabricFileCommand();
    void savePictureCommand(int kind);
    void updateCommandStates();
    void InstanceClosed(TFrmAFabric *closed);
    // The arrangement windows show the active design. An arrangement the user is typing (its
    // text differs from what the window last showed) is kept unless force says the design
    // shown is another one.
    void refreshYarnsOrder(bool force = false);
    QString m_shownWarp;
    QString m_shownWeft;
    void showFabricDensity();
    void showWeftCover();
    void showYarnWidths();
    void showYarnChoice();
    void showAutoColouring();
    void showAutoChecks();
    void showYarnsOrderDouble();
    void showYarnsOrderPro();
    // The fabric library's finders and chapters.
    bool libraryOpen();
    void showFabricBrowser();
    void showTechnicQuery();
    void showFabricSearch();
    void showFabricStore();
    TFrmProcessSheet *showProcessSheet();
    QPrinter &printer();
    int m_realisticZoom = 1;
    int m_realisticSide = 0;
    // Background and twists the realistic cloth is drawn with (真实感设置).
    TRealisticOptions m_realistic;
    static QString weaveName(TFrmAFabric &instance);
    void printFabric(bool preview);
    void explainEmptyPicture(const TBasicTex &tex);
    void recountThreads();
    void buildYarnEditing();
    void fillFollowWeaves();
    void CmbWeaveChange();
    void closeSpan();
    bool canEditYarns(TFrmAFabric &instance);
    // The span in threads (as the picture of one pixel per thread counts them).
    void spanInThreads(QPoint pixelStart, QPoint pixelEnd, QPoint *start, QPoint *end) const;

    QMdiArea *m_mdiArea;
    QWidget *m_panel1;
    QStatusBar *m_statusBar1;
    QHash<QString, QAction *> m_actions;
    QActionGroup *m_switchGroup = nullptr;
    std::unique_ptr<TInterface> m_workbenches;
    bool m_firstShow = true;
    QPointer<TFrmAFabric> m_active;
    void updateHistoryCommands();
    // The automatic colouring and check variation act on the design they started on, and only
    // while it is the one shown; the colours of one tick are one step.
    QPointer<TFrmAFabric> m_tickTarget;
    std::vector<TYarnColorRecord> m_tickColours;
    bool tickTargetShown();
    void stopTickWindows();
    // Whether every changed design was saved or let go (退出).
    bool maySaveAll();
    QTimer *m_autosave = nullptr;
    std::vector<TAutosaveSource> m_autosaveSources;
    // The file of each source, named once it is first written.
    std::vector<QString> m_autosaveSourceFiles;
    // Writes still running: a file is removed only after them, so none comes back after it.
    QList<QFuture<void>> m_autosaveWrites;
    void startAutosave();
    void writeAutosave(const QString &name, const QByteArray &bytes);
    void removeAutosave(const QString &name);
    void forgetAutosave(TFrmAFabric *instance);
    // Redraws the active design's picture, in the view it shows, when the design changed since.
    void redrawIfStale();
    // Every autosaved file goes: the session ends normally, its questions answered.
    void forgetAllAutosaves();
    bool recoverDesign(const QString &path);
    bool recoverFromSource(const QString &path);
    QCheckBox *m_chkSingle = nullptr;
    QAction *m_undo = nullptr;
    QAction *m_redo = nullptr;
    QPointer<TFrmYarnsOrder> m_yarnsOrder;
    QPointer<TFrmAuto> m_auto;
    QPointer<TFrmAutogezi> m_autoChecks;
    QPointer<TFrmYarnsOrderDouble> m_yarnsOrderDouble;
    QPointer<TFrmYarnsOrderPro> m_yarnsOrderPro;
    QPointer<TFrmSaveTuxing> m_fabricBrowser;
    QPointer<TFrmProcessSheet> m_processSheet;
    QPointer<TFrmHelp> m_help;
    QPointer<TFrmColorSet> m_colorSet;
    QPointer<TFrmColorCardEx> m_colorCard;
    std::array<QLabel *, 4> m_statusPanels{};
    QComboBox *m_cmbYarns = nullptr;
    QComboBox *m_cmbWeave = nullptr;
    QMenu *m_popupMenu1 = nullptr;
    std::unique_ptr<TYarnEditor> m_yarnEditor;
};

} // namespace qarna
