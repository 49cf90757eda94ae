#pragma once

#include "core/fabric/originator.h"
#include "core/yarn/yarnimage.h"
#include "core/yarn/yarnshow.h"
#include "ui/app/jqmainform.h"

#include <QHash>

#include <array>
#include <functional>
#include <memory>
#include <optional>

class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class QScrollBar;
class QSpinBox;
class QStackedWidget;
class QTimer;
class QToolBar;

namespace qarna {

class TCareTaker;
class TJumpLine;
class TWeaveShow;
class TYarnPosView;

// The yarn design workbench: the yarn picture as an editable grid in yarn mode, a navigator
// strip of the whole picture, the fifteen palette boxes, the fringe and body widths, the
// cross-section in which the plies of a twisted yarn are placed, and the synthesis that winds
// them (or makes a slub or space-dyed yarn) into the picture. Yarns go to and come from the yarn
// library and ".yarn" files.
class TFrmYarnDesignMain : public TJqMainForm
{
    Q_OBJECT
public:
    explicit TFrmYarnDesignMain(QWidget *parent = nullptr);
    ~TFrmYarnDesignMain() override;

    static constexpr int kMinCell = 5;
    static constexpr int kMaxCell = 12;
    static constexpr int kColorBoxes = TYarnImage::kColours;
    static constexpr int kHistorySteps = 10;

    TWeaveShow *YarnDesign = nullptr;
    QWidget *plNavigate = nullptr;
    QWidget *Image1 = nullptr;
    QFrame *SpNavgate = nullptr;
    QScrollBar *ScrollW = nullptr;
    QWidget *plColors = nullptr;
    std::array<QLabel *, kColorBoxes> ColorBoxes {};
    TYarnPosView *YarnPos = nullptr;
    QSpinBox *seUpRow = nullptr;
    QSpinBox *seYarnWidth = nullptr;
    QSpinBox *seDownRow = nullptr;
    QPushButton *btnInstallAsPri = nullptr;
    QComboBox *cmbYarnKind = nullptr;
    QStackedWidget *pgYarnKind = nullptr;
    QRadioButton *rdZ = nullptr;
    QRadioButton *rds = nullptr;
    QComboBox *ComboBox1 = nullptr;
    QSpinBox *seNianShu = nullptr;
    QCheckBox *rdFrame = nullptr;
    QSpinBox *seFrame = nullptr;
    QSpinBox *seThinWidth = nullptr;
    QSpinBox *seThinColor = nullptr;
    QSpinBox *seSlubColor = nullptr;
    QSpinBox *seSlubLength = nullptr;
    QSpinBox *seSlubMin = nullptr;
    QSpinBox *seSlubMax = nullptr;
    QSpinBox *seSlubSeed = nullptr;
    QLineEdit *edtDyeSections = nullptr;
    QPushButton *BitBtn1 = nullptr;
    QPushButton *BitBtn2 = nullptr;
    QToolBar *CoolBar1 = nullptr;
    QMenu *PmEdit = nullptr;
    QTimer *Timer1 = nullptr;
    TJumpLine *Marquee = nullptr;

    // The colour dialog CD1 and the file dialogs; tests replace them to answer without a modal
    // loop. Nothing returned means cancelled.
    std::function<std::optional<QColor>(const QColor &initial)> ChooseColour;
    std::function<QString(bool save, const QString &suggested)> ChooseFile;
    // Told after a yarn was stored in the library, so that fabrics drawn with it follow.
    std::function<void(int yarnId)> YarnSaved;

    QAction *action(const QString &name) const { return m_actions.value(name); }
    TYarnImage &Yarn() { return m_yarn; }
    TYarnShow &Strip() { return m_strip; }
    TCareTaker &History() { return *m_history; }
    int CellSize() const;
    int CurrentBox() const;

    void NewYarn();
    Q_INVOKABLE bool OpenYarnById(int yarnId);
    // 保存 / 另存为 with the name given (the input box's answer); the yarn id or -1.
    int SaveYarn(const QString &name, bool asNew);
    int storeYarn(const QString &name, bool asNew, TSaveMode mode);
    // 保存 over a library yarn that fabrics use asks first (覆盖 / 另存为 / 取消), as weaves do:
    // overwriting changes how those fabrics look.
    enum class TOverwrite { Overwrite, SaveAs, Cancel };
    TOverwrite AskOverwrite();
    bool SaveYarnFile(const QString &path);
    bool OpenYarnFile(const QString &path);
    void ColorBoxClicked(int index);
    void RefreshColorBoxes();
    void RefreshWidthFields();
    void InstallWidths();
    bool Synthesize();
    void ClearSynthesis();
    void SetCellSize(int size);
    void Undo();
    void Redo();
    void UpdateCaption();
    // Whether the yarn shown differs from the one last opened, made or saved.
    bool IsYarnModified() const;
    // Asked before the yarn shown is replaced or the program quits with it changed: 保存 saves
    // it to the yarn library. False when the user cancels or the save failed.
    bool MaySaveYarn();
    void Relayout();
    // Told when the yarn shown counts as saved again (stored, written, replaced, let go).
    std::function<void()> SavedStateChanged;
    // The yarn shown as a yarn file that also carries its library record and what shows it
    // again exactly: the work autosave keeps.
    QByteArray AutosaveBytes() const;
    // The yarn of such a file; throws Exception when it is no yarn file.
    static TYarnImage ReadAutosave(const QString &path);
    // Shows a recovered yarn, with unsaved changes.
    void ShowRecoveredYarn(TYarnImage yarn);

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QAction *addAction(const QString &name, const QString &caption,
                       const QKeySequence &shortcut = {});
    void buildActions();
    void buildMenus();
    void buildControls();
    QWidget *buildWidthBox();
    void placeColorBoxes();
    QWidget *buildSynthesisBox();
    void connectActions();
    void setTool(int drawState, const QCursor &cursor);
    void applyScroll(int position);
    void placeNavigator();
    void resetHistory();
    // The yarn as shown becomes one step when it differs from the step before.
    void commitStep();
    void restoreSnapshot();
    void updateHistoryActions();
    // Asks for a name and saves to the library; false when cancelled or refused.
    bool saveCommand(bool asNew);
    void afterLoad();
    void showYarn(TYarnImage read);
    // The yarn shown counts as saved.
    void markYarnSaved();
    void report(const QString &text);

    TYarnImage m_yarn;
    TYarnShow m_strip;
    TOriginator m_originator;
    // The yarn as last opened, made or saved.
    QString m_savedState;
    std::unique_ptr<TCareTaker> m_history;
    QHash<QString, QAction *> m_actions;
    QWidget *m_gridArea = nullptr;
    int m_dragFrom = -1;
    int m_dragLeft = 0;
};

} // namespace qarna
