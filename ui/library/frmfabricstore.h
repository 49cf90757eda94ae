#pragma once

#include "ui/weaveeditor/dboperate.h"

#include <QDialog>

#include <memory>

class QLineEdit;
class QPushButton;
class QTableView;

namespace qarna {

// 基础信息维护-面料库设置: adds, renames and deletes the chapters of the fabric library.
class TfrmFabricStore : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmFabricStore(QWidget *parent = nullptr);
    ~TfrmFabricStore() override;

    enum class TMode { Add, Modify };

    QPushButton *btnAdd;
    QPushButton *btnEdit;
    QPushButton *btnDel;
    QPushButton *btnSave;
    QPushButton *btnCancel;
    QPushButton *btnClose;
    QTableView *Grid;
    QLineEdit *teCode;
    QLineEdit *teName;
    TMode Mode = TMode::Modify;
    std::unique_ptr<TEditableQuery> qCity;
    TDBTest Operator;

    void SetBrowse(bool browse);
    void SelectRow(int row);

private:
    void afterScroll();
    void save();
    void remove();
    // A refused edit is said, with the database's reason.
    void report(bool done, const QString &what);
};

} // namespace qarna
