#pragma once

#include <QDialog>
#include <QImage>
#include <QPoint>

class QComboBox;
class QLabel;
class QRubberBand;

namespace qarna {

class TShowDesign;

// 开始坐标设置: where the fabric pattern starts in each region (pattern matching). The red "+"
// marks the texture position the region's first grid point samples; dragging it over the
// texture sets the region's offset.
class TFrmSetAllPosition : public QDialog
{
    Q_OBJECT
public:
    TFrmSetAllPosition(TShowDesign &model, const QImage &texture, QWidget *parent = nullptr);

    static constexpr int kStrip = 100; // ImageTop's height and ImageLeft's width

    QLabel *ImageTop = nullptr;
    QLabel *ImageLeft = nullptr;
    QLabel *Image1 = nullptr;
    QComboBox *ListLayer = nullptr;
    QLabel *Label3 = nullptr;
    QLabel *Marker = nullptr;

    // Region of the selected entry (from 1), 0 with none.
    int SelectedRegion() const;
    // A note beside the coordinates (what 对格 matched), empty for none.
    void ShowNote(const QString &text);
    QLabel *LblNote = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void chooseRegion(int region);
    void dropMarker(QPoint delta);

    TShowDesign &m_model;
    QWidget *m_canvas = nullptr;
    QRubberBand *m_frame = nullptr;
    bool m_dragging = false;
    QPoint m_start;
    QPoint m_last;
    QRect m_frameRect;
    bool m_listed = false;
};

} // namespace qarna
