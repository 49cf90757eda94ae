#pragma once

#include <QDialog>

class QDialogButtonBox;
class QLabel;
class QLineEdit;

namespace qarna {

class TApp;

// 登录数据库服务器: the password of a library on a server, asked at start when neither
// PGPASSWORD nor the password file gives one. What is typed lives in memory for this run only.
class TFrmDbLogin : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmDbLogin(const QString &server, const QString &user, QWidget *parent = nullptr);

    QString Password() const;
    // The reason the last password was refused, shown above the field.
    void ShowProblem(const QString &text);

    QLabel *LblServer;
    QLabel *LblUser;
    QLineEdit *EdtPassword;
    QLabel *LblProblem;
    QDialogButtonBox *Buttons;
};

// Asks for the server's password until the library opens or the user gives up; true when
// connected. Nothing is asked when the library is no server library, is open already, or the
// server wants no password the program lacks (it is down, say: DbError tells).
bool LogInToServerLibrary(TApp &app, QWidget *parent = nullptr);

} // namespace qarna
