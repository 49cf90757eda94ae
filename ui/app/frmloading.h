#pragma once

#include <QWidget>

namespace qarna {

// The splash window shown while the data module starts: borderless, 500 x 313, centred.
class TFrmLoading : public QWidget
{
    Q_OBJECT
public:
    explicit TFrmLoading(QWidget *parent = nullptr);

    // Shows the window and paints it at once, before the event loop runs.
    void showNow();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPixmap m_picture;
};

} // namespace qarna
