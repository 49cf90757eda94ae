#pragma once

#include "core/tryon/garmentmodels.h"
#include "ui/app/jqmainform.h"

#include <QHash>
#include <QImage>
#include <QPointer>

#include <memory>

class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QMenu;
class QProgressBar;
class QPushButton;
class QScrollArea;
class QScrollBar;
class QWidget;

namespace qarna {

class TExecThread;
class TFrmPropertySetting;
class TShowDesign;

// One entry of a thumbnail list: its record id and the file it stands for.
struct TThumbEntry
{
    int Id = 0;
    QString File; // the picture file
    QString Stored; // as the library stores it
};

// The garment try-on workbench: garment models on the left, the dressed picture in the middle,
// the fabric swatches on the right. Choosing a fabric or opening a fabric picture dresses the
// current model in it; a dressing is sequenced by a worker thread whose every step runs here,
// on the GUI thread.
class TFrmShiyi_main : public TJqMainForm
{
    Q_OBJECT
public:
    explicit TFrmShiyi_main(QWidget *parent = nullptr);
    ~TFrmShiyi_main() override;

    // Only-region := region (0 for all) and a dressing starts; ignored while one runs.
    void StartRender(int region);
    // Rebuilds both thumbnail lists from the library.
    void RebuildLists();
    // Makes model id current (its photograph, mask and regions) and dresses it again; false,
    // with a message, when its files cannot be read (the current model stays).
    bool SelectModel(int id);
    // The fabric of list entry index becomes current and is dressed.
    void SelectFabric(int index);
    // A fabric picture from a file becomes current (with a new tag) and is dressed.
    bool OpenFabricPicture(const QString &path);
    bool SaveResult(const QString &path);
    void LoadOffsets(const QString &path);
    bool SaveOffsets(const QString &path);
    void DeleteFabric(int index);
    void DeleteModel(int index);
    // The current fabric picture as a new swatch of the library, the list showing it.
    bool AddCurrentFabric();
    // A new model from its photograph, mask and region file, listed at once; false with a
    // message when they do not fit together.
    bool AddModelFromFiles(const QString &name, const QString &photo, const QString &mask,
                           const QString &regions);
    // 对格: pattern offsets that continue the checks of the current fabric across the seams;
    // false, with a message, when the reduction factor is no number or there is no model. The
    // note of how many seams were matched is in MatchedNote() and in the status bar.
    bool MatchPattern();
    const QString &MatchedNote() const { return m_matchedNote; }
    void Relayout();

    QAction *command(const QString &name) const { return m_actions.value(name); }
    TShowDesign &Model() { return *m_model; }
    const QImage &Result() const { return m_result; }
    const QImage &FabricPicture() const { return m_fabric; }
    const QList<TThumbEntry> &Fabrics() const { return m_fabrics; }
    const QList<TThumbEntry> &Models() const { return m_models; }
    int CurrentModelId() const { return m_garment.Id; }
    int CurrentFabricIndex() const { return m_fabricIndex; }
    bool Busy() const { return m_busy; }
    // Whether the last dressing was taken from the stored results.
    bool LastFromStore() const { return m_lastFromStore; }
    TFrmPropertySetting *PropertyWindow();

    QLineEdit *Stretch = nullptr;
    QCheckBox *CheckOneColor = nullptr;
    QCheckBox *CheckSample = nullptr;
    QScrollBar *ScrollBar1 = nullptr;
    QLabel *BrightnessLabel = nullptr;
    QPushButton *Button3 = nullptr;
    QProgressBar *ProgressBar1 = nullptr;
    QScrollArea *ScrollBox1 = nullptr; // models
    QScrollArea *ScrollBox2 = nullptr; // fabrics
    QScrollArea *ScrollBox3 = nullptr; // result
    QLabel *Image3 = nullptr;
    QWidget *Panel3 = nullptr;

signals:
    // A dressing ended (done, refused or failed); the button is enabled again.
    void RenderFinished();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildCommands();
    void buildPanels();
    QAction *addCommand(QMenu *menu, const QString &name, const QString &caption, bool onToolBar);
    bool renderJob();
    bool loadFabric(int index);
    void centreResult();
    void showResult(const QImage &picture);
    void rebuildFabricList();
    void rebuildModelList();
    QString fabricKey() const;
    void printResult();
    // A passing note in the status bars the user sees.
    void showNote(const QString &text);

    std::unique_ptr<TShowDesign> m_model;
    TGarmentModel m_garment;
    QImage m_fabric;
    QImage m_result;
    QString m_fabricTag;
    QString m_matchedNote;
    int m_fabricIndex = -1;
    int m_onlyRegion = 0;
    int m_brightness = 100;
    bool m_busy = false;
    bool m_lastFromStore = false;
    QList<TThumbEntry> m_fabrics;
    QList<TThumbEntry> m_models;
    QWidget *m_fabricPanel = nullptr;
    QWidget *m_modelPanel = nullptr;
    QPointer<TExecThread> m_render;
    QPointer<TFrmPropertySetting> m_property;
    QHash<QString, QAction *> m_actions;
};

} // namespace qarna
