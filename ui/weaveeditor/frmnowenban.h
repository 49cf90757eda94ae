#pragma once

#include <QDialog>

#include <functional>

class QPlainTextEdit;
class QPushButton;

namespace qarna {

// Digital lifting plan entry: one line per pick.
class TFrmNoWenBan : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmNoWenBan(QWidget *parent = nullptr);
    ~TFrmNoWenBan() override;
    QPlainTextEdit *SynEdit1;
    QPushButton *BtnOk;
    QPushButton *BtnClose;
    std::function<void(const QString &)> OnConfirm;
    void SetText(const QString &text);
    // The text as confirmed: tabs become spaces and trailing blanks of each line go.
    QString Text() const;
};

} // namespace qarna
