#pragma once

#include "ui/weaveeditor/dboperate.h"

#include <QDialog>

#include <memory>

class QLineEdit;
class QPushButton;
class QTableView;

namespace qarna {

// Maintenance of the basic weaves (WeaveData rows of kind 1) that serve as fill and insert
// patterns: rename and delete.
class TfrmWeaveStore : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmWeaveStore(QWidget *parent = nullptr);
    ~TfrmWeaveStore() override;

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
    TDBWeaveSet Operator;

    void SetBrowse(bool browse);
    void SelectRow(int row);

private:
    void afterScroll();
    void remove();
};

} // namespace qarna
