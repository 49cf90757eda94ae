#pragma once

#include <QDialog>
#include <QList>
#include <QSqlQuery>

#include <functional>

class QComboBox;
class QLabel;
class QMenu;
class QPushButton;
class QScrollArea;

namespace qarna {

// The weave a thumbnail press picked: its id and the thumbnail's index.
struct TPickedWeave
{
    int Id = 0;
    int Index = -1;
};

// The weave library browser: the weaves of one library set as 90 x 90 thumbnails, five to a
// line, newest first. A left click picks a weave for the caller; a right click offers delete,
// rename and the id.
class TFrmZzShowWeaveE : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmZzShowWeaveE(QWidget *parent = nullptr);
    ~TFrmZzShowWeaveE() override;

    QLabel *Label1;
    QComboBox *ComboBox1;
    QPushButton *Button2;
    QScrollArea *ScrollBox1;
    QMenu *PopupMenu1;
    QList<QLabel *> Thumbnails;
    QList<QLabel *> Captions;
    TPickedWeave Picked;
    std::function<void(const TPickedWeave &)> OnPick;

    void Refresh();
    void ThumbnailPressed(int index, Qt::MouseButton button);
    void DeleteWeave();
    void RenameWeave();
    void ShowId();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void freeThumbnails();
    QWidget *m_canvas;
};

} // namespace qarna
