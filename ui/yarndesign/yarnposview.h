#pragma once

#include "core/yarn/yarnposobj.h"

#include <QWidget>

namespace qarna {

// The cross-section control of the yarn designer: shows a TYarnPosObj, sized to its yarn
// circle, and feeds it mouse and keyboard input.
class TYarnPosView : public QWidget
{
    Q_OBJECT
public:
    explicit TYarnPosView(QWidget *parent = nullptr);

    TYarnPosObj &Section() { return m_section; }
    const TYarnPosObj &Section() const { return m_section; }

    void SetYarnWidth(int bodyWidth);
    void SetPlyDiameter(int diameter);
    void SetBackColor(const QColor &color);
    void ClearPlies();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool focusNextPrevChild(bool next) override;
    void showEvent(QShowEvent *event) override;

private:
    void apply(const TPosResponse &response);

    TYarnPosObj m_section;
};

} // namespace qarna
