#pragma once

#include "core/fabric/designdocument.h"
#include "core/fabric/fabricprint.h"
#include "core/fabric/ruler.h"

#include <QWidget>

#include <array>
#include <functional>

class QGroupBox;
class QLabel;
class QScrollArea;

namespace qarna {

class TOBZoom;
class TSpanMarker;

// How the picture shown was made: yarn editing maps its pixels to threads only on the normal
// face picture.
enum TPictureKind { pkFace, pkBack, pkTrueSize, pkZoomed, pkRealistic };

// A design instance: one fabric being designed, with its picture, rulers and yarn swatches.
// It owns the design's document (state, history, modified flag); the main window sends the
// document its edits and has the instance show it.
class TFrmAFabric : public QWidget
{
    Q_OBJECT
public:
    explicit TFrmAFabric(QWidget *parent = nullptr);
    // The warp and weft arrangement of a new design.
    static constexpr const char *kDefaultArrangement = "8A4B2D4B";
    ~TFrmAFabric() override;

    TDesignDocument &Document() { return m_document; }
    TFabricDesign &Design() { return m_document.Design(); }
    TScChangeFabricShow &FabricView() { return m_document.View(); }
    TWeaveDatas &Weaves() { return m_document.Weaves(); }
    // The window's title: the fabric's name, or the name given while it has none, with the
    // unsaved-changes mark while the document holds changes.
    void UpdateTitle(const QString &fallback = QString());
    TPageSettings PageSettings;

    QLabel *Image1() const { return m_image1; }
    QLabel *Image2() const { return m_image2; }
    QLabel *Image3() const { return m_image3; }
    QScrollArea *ScrollBox1() const { return m_scrollBox1; }
    const std::array<QLabel *, 15> &Swatches() const { return m_swatches; }

    // The picture shown; kept here so that effects and the image commands work on it.
    QImage Picture;
    TPictureKind PictureKind = pkFace;
    // An effect (fuzz, towel) is laid over the picture drawn: it shows the design's look, no
    // longer its drawing.
    bool PictureEffected = false;
    // The document's revision the picture was drawn from: another one means the design changed
    // while the picture was not redrawn (a yarn stored while the design was in the background).
    quint64 DrawnRevision = 0;
    bool PictureIsStale() const { return DrawnRevision != m_document.Revision(); }
    void ShowPicture(const QImage &picture, TPictureKind kind);
    // Where the cloth lies across and down the picture shown, for the rulers; set with it.
    TClothAxis RulerX;
    TClothAxis RulerY;

    // The magnifier over the picture (inactive until a yarn operation is chosen).
    TOBZoom *SumZoom() const { return m_sumZoom; }
    // The span marker of a yarn edit, drawn over the picture without changing it: the strip
    // along the top (warp) or left edge (weft) while an operation is chosen, and the dashed
    // marker from the first click to the mouse while a span is open. Code 0 hides both.
    void ShowSpan(int code, bool open, QPoint start, QPoint at);

    // Redraws the rulers (centimetres of the cloth shown) and recolours the swatches.
    void initBiaoji();
    // The instance's answer to the main window's notifications ("truesize" or empty).
    void Notify(const QString &text);
    void SetViewYarnColor();

    // Set by the main window: a click on a swatch, and the mouse on the picture (its pixels).
    std::function<void(int yarn)> SwatchClicked;
    std::function<void(Qt::MouseButton button, QPoint at)> PictureMouseDown;
    std::function<void(QPoint at)> PictureMouseMove;
    // Asked before the instance closes with unsaved changes; false keeps it open.
    std::function<bool()> MayClose;
    // The file name its unsaved changes are autosaved under (made on first use).
    QString AutosaveName;

signals:
    // Sent while the instance is being destroyed, its design still intact: every window that
    // borrowed its weaves or view lets go of them here.
    void closing(qarna::TFrmAFabric *instance);

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FormCreate();

    TDesignDocument m_document;
    QString m_fallbackTitle;
    QLabel *m_image1;
    QLabel *m_image2;
    QLabel *m_image3;
    QScrollArea *m_scrollBox1;
    QGroupBox *m_groupBox1;
    TSpanMarker *m_spanMarker;
    TOBZoom *m_sumZoom;
    std::array<QLabel *, 15> m_swatches{};
};

} // namespace qarna
