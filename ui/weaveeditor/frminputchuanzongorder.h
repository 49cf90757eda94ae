#pragma once

#include <QDialog>

#include <functional>

class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;

namespace qarna {

class TWeaveData;

// Keeps only the characters of a number-list entry in an edit: digits, the separators given
// in allowed, and control keys; a typed "." becomes ",".
class TEntryKeyFilter : public QObject
{
public:
    TEntryKeyFilter(const QString &allowed, QObject *parent);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QString m_allowed;
};

// The weave editor's window for digital drafting and reed input: the drafting code beside the
// active design's warp arrangement, entry and thread counts, extracting the code from the
// drafting grid, and handing both codes back to the editor.
class TFrmInPutChuanZongOrder : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmInPutChuanZongOrder(QWidget *parent = nullptr);

    // Receives (kind "1", drafting text, reed text).
    std::function<void(const QString &, const QString &, const QString &)> Callback;
    std::function<QString()> WarpOrder;
    std::function<TWeaveData *()> Drafting;

    QLabel *Label4;
    QPlainTextEdit *Edit1;
    QMenu *PopupMenu2;
    QPushButton *Button1;
    QLabel *Label9;
    QLabel *Label2;
    QLineEdit *EdtNoKou;
    QLabel *Label3;
    QLabel *Label5;
    QPlainTextEdit *Memo1;
    QMenu *PopupMenu1;
    QPushButton *Button4;
    QLabel *Label7;
    QPushButton *que;
    QPushButton *Button7;
    QPushButton *Button2;

    void SetDrafting(const QString &text);
    // Shows the warp arrangement of the active design again.
    void Refresh();
    void SetReed(const QString &text);
    void CountEntriesClick();
    void CountThreadsClick();
    void ExtractClick();
    void OkClick();

protected:
    void showEvent(QShowEvent *event) override;
};

// The drafting code of a drafting matrix: for each end the 1-based shafts it is drawn on,
// compressed into repeat groups. Empty when no cell is marked.
QString ExtractDraftingCode(const TWeaveData &drafting);

} // namespace qarna
