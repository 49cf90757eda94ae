#pragma once

#include <QDialog>

#include <functional>

class QLineEdit;
class QPushButton;
class QSqlQueryModel;
class QTableView;

namespace qarna {

// A yarn picked from the yarn library: its id (as text) and its name.
struct TYarnChoice
{
    QString Id;
    QString Name;
};

// 选择纱线: searches the yarn library by name; a double click picks a yarn for the caller,
// 删除 retires one (it no longer appears in searches). Used by the yarn choice of the fabric
// design and by the yarn design workbench.
class TFrmOpenYarn : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmOpenYarn(QWidget *parent = nullptr);
    ~TFrmOpenYarn() override;

    QLineEdit *Edit1;
    QPushButton *Button1;
    QTableView *DBGrid1;
    QAction *N1;

    std::function<void(const TYarnChoice &, int flag)> Callback;

    // 查询: the library's yarns in use whose name holds the text, newest first.
    void Search();
    // Picks the yarn of a row after the user confirms.
    void PickRow(int row);
    // 删除: retires the yarn of a row without asking.
    void RetireRow(int row);

private:
    QSqlQueryModel *m_model;
};

} // namespace qarna
