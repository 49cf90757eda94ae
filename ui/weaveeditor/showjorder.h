#pragma once

#include <QWidget>

#include <functional>

class QLabel;
class QMenu;
class QPlainTextEdit;
class QPushButton;

namespace qarna {

// The number of threads of an arrangement text, or of its selected part; empty for a blank
// text. Used by the "统计根数" buttons of the arrangement windows.
QString CountThreads(const QString &text);
// The number of entries of a drafting code such as 10(1,2,3,4),5; empty for a blank text.
QString CountEntries(const QString &text);
// The text a "统计根数" button counts: the selection of the memo, or all of it.
QString SelectedOrAll(const QPlainTextEdit *memo);

// Read-only view of the active design's warp or weft arrangement, counting the threads of a
// selected part. Created once by the weave editor and shown again on each opening.
class TShowJOrder : public QWidget
{
    Q_OBJECT
public:
    explicit TShowJOrder(QWidget *parent = nullptr);

    // 0 warp, 1 weft; set by the opener before showing.
    int Direction = 0;
    std::function<QString()> WarpOrder;
    std::function<QString()> WeftOrder;

    QPlainTextEdit *Memo1;
    QPushButton *Button4;
    QLabel *Label5;
    QLabel *Label7;
    QMenu *PopupMenu1;

    void CountClick();
    // Shows the arrangement of the current direction again.
    void Refresh();

protected:
    void showEvent(QShowEvent *event) override;
};

} // namespace qarna
