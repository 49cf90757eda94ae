#pragma once

#include <QDialog>

class QLabel;
class QListWidget;
class QPushButton;

namespace qarna {

// 数据备份与恢复: the backups of the library folder; a backup made now, or one chosen to be the
// library from the next start.
class TFrmDbBack : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmDbBack(QWidget *parent = nullptr);

    QPushButton *Button1; // 手工备份
    QPushButton *Button2; // 恢复选中
    QListWidget *FList;
    QLabel *LblNote;

    void ShowFolder();
    void Backup();
    void Restore();
};

} // namespace qarna
