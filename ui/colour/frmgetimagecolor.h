#pragma once

#include "ui/colour/frmcolorcardex.h"

#include <QDialog>
#include <QImage>

#include <optional>

class QLabel;
class QPushButton;
class QScrollArea;

namespace qarna {

// 图片取色: takes a colour from a picture (a customer's swatch photographed or scanned).
class TFrmGetImageColor : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmGetImageColor(QWidget *parent = nullptr);

    QLabel *Label2; // 当前色, under the mouse
    QLabel *Label1; // 选中颜色, clicked
    QPushButton *BtnOpen;
    QPushButton *BtnZoom;
    QPushButton *BtnOk;
    QPushButton *BtnCancel;
    QLabel *Image1;
    QScrollArea *ScrollBox1;
    int Zoom = 1;

    TColourPickedHandler Picked;

    // Shows a picture file at its natural size; false (and said) when it cannot be read.
    bool OpenPicture(const QString &path);
    void ZoomIn();
    // The colour the picture shows at a point of Image1.
    QColor ColorAt(const QPoint &at) const;
    std::optional<QColor> Chosen() const { return m_chosen; }
    void Confirm();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showPicture();

    QImage m_picture;
    std::optional<QColor> m_chosen;
};

} // namespace qarna
