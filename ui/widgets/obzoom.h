#pragma once

#include <QImage>
#include <QPointer>
#include <QWidget>

#include <functional>

class QTimer;

namespace qarna {

// A magnifying lens: shows the square around a point of a picture, enlarged, with a cross hair.
// It reads the pixels of the picture that Source gives (the picture Surface shows at 1:1), not
// of the screen, so it shows the same everywhere, also where screen grabs are refused. While
// Active, a timer follows the mouse cursor over Surface.
class TOBZoom : public QWidget
{
    Q_OBJECT
public:
    explicit TOBZoom(QWidget *parent = nullptr);

    bool Active() const { return m_active; }
    void SetActive(bool active);
    // Percentage of the lens size taken from the picture: 25 shows a quarter, four times larger.
    int ZoomLevel = 100;
    int Delay() const { return m_delay; }
    void SetDelay(int milliseconds);

    std::function<QImage()> Source;
    QPointer<QWidget> Surface;

    // Shows the picture around point (picture pixels) at once.
    void ShowPoint(const QPoint &point);
    QPoint Point() const { return m_point; }
    // The square of the picture the lens shows now.
    QRect SourceRect() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void tick();

    bool m_active = true;
    int m_delay = 100;
    QTimer *m_timer;
    QPoint m_point {-1, -1};
};

} // namespace qarna
