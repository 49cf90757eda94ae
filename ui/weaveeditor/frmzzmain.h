#pragma once

#include "core/app/database.h"
#include "core/fabric/originator.h"
#include "core/weave/weavedatas.h"
#include "ui/app/jqmainform.h"

#include <QHash>
#include <QPointer>

#include <array>
#include <functional>
#include <map>
#include <memory>

class QAction;
class QLabel;
class QMenu;
class QPrinter;
class QScrollBar;
class QStatusBar;
class QTimer;
class QToolBar;

namespace qarna {

class TCareTaker;
class TDesignDocument;
class TFrmInPutChuanZongOrder;
class TFrmZzCopyCol;
class TFrmZzCopyhang;
class TFrmZzCopySeries;
class TFrmZzShowWeaveE;
class TJumpLine;
class TShowJOrder;
class TWeaveShow;

// The weave design workbench: the weave with its drafting, lifting plan and reed plan as four
// editable grids, the derivations between them, digital entries and the weave library. The
// grids show the weave of the active design's document: every edit here is one step of that
// design's history, and undo here is the design's undo. With no design (only in tests and
// while the last one closes) the editor shows a weave of its own with a history of its own.
class TFrmZZMain : public TJqMainForm
{
    Q_OBJECT
public:
    explicit TFrmZZMain(QWidget *parent = nullptr);
    ~TFrmZZMain() override;

    static constexpr int kMarginLeft = 10;
    static constexpr int kMarginTop = 10;
    static constexpr int kMarginRight = 10;
    static constexpr int kMarginBottom = 10;
    static constexpr int kGapX = 17;
    static constexpr int kGapY = 17;
    static constexpr int kShafts = 24;
    static constexpr int kHistorySteps = 10;

    TWeaveShow *WeaveGrid = nullptr;
    TWeaveShow *ChuanZongGrid = nullptr; // drafting
    TWeaveShow *WenBanGrid = nullptr; // lifting plan
    TWeaveShow *ChuanKouGrid = nullptr; // reed plan
    TWeaveShow *ActiveGrid = nullptr;
    int CellSize = 10;
    int ViewCols = 100;
    int ViewRows = 100;

    QWidget *PanelMain = nullptr;
    QScrollBar *ScrollW = nullptr;
    QScrollBar *ScrollH = nullptr;
    QLabel *ImgTmp = nullptr;
    QLabel *StaticText1 = nullptr;
    QStatusBar *StatusBar1 = nullptr;
    std::array<QLabel *, 4> StatusPanels {};
    QToolBar *CoolBar1 = nullptr;
    QToolBar *ToolBar1 = nullptr;
    QToolBar *ToolBar2 = nullptr;
    QMenu *PmEdit = nullptr;
    QMenu *PMCopys = nullptr;
    QMenu *PmChuanZong = nullptr;
    QMenu *PMAuto = nullptr;
    QTimer *Timer1 = nullptr;
    TJumpLine *Marquee = nullptr;

    // The arrangements of the active design, shown beside the drafting and by the viewers.
    std::function<QString()> WarpOrder;
    std::function<QString()> WeftOrder;

    QAction *action(const QString &name) const { return m_actions.value(name); }
    TWeaveData &Weave() const;
    TWeaveData &ChuanZong() const;
    TWeaveData &WenBan() const;
    TWeaveData &ChuanKou() const;
    TWeaveShow *GridByName(const QString &gridName) const;
    TCareTaker &History() { return *m_history; }
    TFrmZzShowWeaveE *WeaveLibrary();
    TFrmInPutChuanZongOrder *DigitalDraftingWindow() const;
    TShowJOrder *OrderViewer() const;
    TFrmZzCopySeries *SeriesCopyWindow() const;
    TFrmZzCopyhang *RowCopyWindow() const;
    TFrmZzCopyCol *ColumnCopyWindow() const;

    // Shows the weave of a design from now on; edits here are steps of its document.
    void AttachDocument(TDesignDocument &document);
    // The document is going away: when the grids show its weave, they show the editor's own
    // weave from now on.
    void ReleaseDocument(TDesignDocument &document);
    TDesignDocument *Document() const { return m_document; }
    // Shows the four matrices of weaves from now on, with a history of the editor's own.
    void SetWeaves(TWeaveDatas &weaves);
    // Whether the grids show the editor's own weave (no design is attached).
    bool ShowsOwnWeave() const;
    // Whether the weave shown differs from the one last opened, made or saved here.
    bool IsWeaveModified() const;
    // Asked before the weave shown is replaced or the program quits with it changed: 保存 saves
    // it to the weave library. False when the user cancels or the save failed.
    bool MaySaveWeave();
    // Told after the attached design's weave changed here (an edit, undo or redo).
    std::function<void()> DocumentChanged;
    // Told when the weave shown counts as saved again (stored, replaced, let go) or a design's
    // weave took the place of the editor's own.
    std::function<void()> SavedStateChanged;

    // Whether the editor's own weave is shown with unsaved changes: the work autosave keeps.
    bool HasUnsavedOwnWeave() const;
    // The weave shown as a weave file (.wea) that also carries what shows it again exactly.
    QByteArray AutosaveBytes() const;
    // The weave of such a file; throws Exception when it is no weave file.
    static TWeaveDatas ReadAutosave(const QString &path);
    // Shows a recovered weave as one step, with unsaved changes; false when the design refused
    // it (said already).
    bool ShowRecoveredWeave(const TWeaveDatas &weaves);

    // The library id of the fabric whose weave the grids show, or -1; set by the main window.
    std::function<int()> CurrentFabricId;

    void CreateGrids();
    void PlaceGrids();
    void Relayout();
    void DrawCorner();
    void SetCellSize(int size);
    void NewWeave();
    void OpenWeaveById(int id);
    void UpdateCaption();
    void AutoDraft();
    void ResetHistory();
    // A grid's edit is done (snapshot names the grid): it becomes one step.
    void OnHistory(const QString &snapshot);
    // An edit of the matrices made outside the grids (a dialog's sizes, say) is done.
    void CommitEdit();
    void Undo();
    void Redo();
    void RestoreSnapshot();
    void ShowStatus(TWeaveShow *grid);
    void SetActiveGrid(TWeaveShow *grid);

    // Digital entries as the dialogs hand them back.
    void ApplyDigitalDrafting(const QString &drafting, const QString &reed);
    void ApplyUniformReed(const QString &dents);
    void ApplyNumReed(const QString &text);
    void ApplyDigitalLifting(const QString &text);

    // File and library commands; each returns whether it did its work, failures are shown.
    bool SaveWeave(bool asNew);
    enum class TOverwrite { Overwrite, SaveAs, Cancel };
    TOverwrite AskOverwrite();
    bool SaveWeaveAs(const QString &name);
    bool storeWeave(const QString &name, TSaveMode mode);
    bool OpenWeaveFile(const QString &path);
    bool SaveWeaveFile(const QString &path);
    bool ReadLiftingFile(const QString &path);
    void PrintDiagrams(QPrinter &printer);

protected:
    void closeEvent(QCloseEvent *event) override;
    // The tool windows act on what the workbench shows: they hide with it.
    void hideEvent(QHideEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    TWeaveDatas shownDraft() const;
    QAction *addAction(const QString &name, const QString &caption,
                       const QKeySequence &shortcut = {});
    void buildActions();
    void buildMenus();
    void buildToolBars();
    void connectActions();
    void setTool(int drawState, int penValue);
    void applyScrollH();
    void applyScrollW();
    void showOrderViewer(int direction);
    void showDigitalDrafting();
    void showDigitalReed();
    void showDigitalLifting();
    void showSeriesCopy(bool fromSelection);
    void showRowCopy();
    void showColumnCopy();
    void showLoomParameters();
    void showLiftingColumns();
    void showShafts();
    void showDoubleWeave();
    void openLibrary();
    void openFileCommand();
    void saveFileCommand();
    void readExcelCommand();
    void printCommand();
    void pageSetupCommand();
    void reportError(const QString &text);
    bool applyReed(const std::function<void(TWeaveData &)> &fill);
    // Several grid edits of one command (a digital entry filling the drafting and the reed
    // plan, say) are one step, taken when the outermost batch finishes.
    class TEditBatch
    {
    public:
        explicit TEditBatch(TFrmZZMain &editor) : m_editor(editor) { ++m_editor.m_batch; }
        ~TEditBatch() { Finish(); }
        TEditBatch(const TEditBatch &) = delete;
        TEditBatch &operator=(const TEditBatch &) = delete;
        void Finish()
        {
            if (!m_open)
                return;
            m_open = false;
            if (--m_editor.m_batch == 0)
                m_editor.commitStep();
        }

    private:
        TFrmZZMain &m_editor;
        bool m_open = true;
    };
    void commitStep();
    void afterStep();
    void updateHistoryActions();
    void repaintGrids();
    // The weave shown counts as saved (opened, made anew or stored in the library).
    void markWeaveSaved();

    TWeaveDatas m_own;
    TDesignDocument *m_document = nullptr;
    int m_batch = 0;
    bool m_pending = false;
    // The weave as last opened, made or saved, per design shown (null: the editor's own).
    std::map<const TDesignDocument *, QString> m_savedWeaves;
    // The reed plan as the last accepted edit left it (its text code).
    QString m_acceptedReed;
    bool m_loading = false;
    QHash<QString, QAction *> m_actions;
    TOriginator m_originator;
    std::unique_ptr<TCareTaker> m_history;
    QPointer<TFrmZzShowWeaveE> m_library;
    QPointer<TFrmInPutChuanZongOrder> m_digitalDrafting;
    QPointer<TShowJOrder> m_orderViewer;
    QPointer<TFrmZzCopySeries> m_seriesCopy;
    QPointer<TFrmZzCopyhang> m_rowCopy;
    QPointer<TFrmZzCopyCol> m_columnCopy;
};

// The pen cursor of the grids.
QCursor PenCursor();

} // namespace qarna
