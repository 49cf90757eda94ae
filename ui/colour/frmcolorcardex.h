#pragma once

#include <QDialog>
#include <QImage>

#include <functional>

class QAction;
class QLabel;
class QScrollArea;
class QToolBar;
class QMenuBar;

namespace qarna {

// The colour picked from a picker, handed to its caller.
struct TPickedColour
{
    QColor Color;
};
using TColourPickedHandler = std::function<void(const TPickedColour &, int flag)>;

// 色卡: the 8000 colours of the colour card, a page at a time; printed one page or all twenty.
// Opened as a picker (Picked set), a click on a swatch hands its colour over and closes.
class TFrmColorCardEx : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmColorCardEx(QWidget *parent = nullptr);

    QMenuBar *MainMenu;
    QToolBar *ToolBar1;
    QAction *actPreview; // 上一页
    QAction *actNext;    // 下一页
    QAction *actFirst;   // 首页
    QAction *actLast;    // 末页
    QAction *actPrint;   // 打印当前页
    QAction *actPrintAll; // 打印套色
    QAction *actPrintSet; // 页面设置
    QAction *actHelp;    // 帮助
    QLabel *Img1;
    QScrollArea *ScrollBox1;

    TColourPickedHandler Picked;

    int Page() const { return m_page; }
    void SetPage(int page);
    // The picture the card is drawn on, as the window shows it.
    const QImage &Picture() const { return m_picture; }
    // A click on the card at a point of its picture.
    void PickAt(const QPoint &at);
    // Prints pages first..last: on the chosen printer, or into a PDF file when none is installed.
    void PrintPages(int first, int last);
    // Where PrintPages writes without a printer; asked with a file dialog when empty.
    QString PdfPath;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void draw();
    void showHelp();
    void showAbout();

    int m_page = 0;
    QImage m_picture;
};

} // namespace qarna
