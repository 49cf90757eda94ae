/*
 * Asks for a server library's password. LogInToServerLibrary drives the dialog and shows it
 * modally in a loop: each accepted password is stored in app.ServerPassword and tried with
 * app.OpenDb. A failure's message is shown through ShowProblem and the dialog opens again; Cancel
 * ends the loop. On success only the field is cleared, and the password stays in ServerPassword.
 * On giving up both the field and ServerPassword are cleared.
 */
#include "ui/app/frmdblogin.h"

#include "core/app/app.h"
#include "core/app/exception.h"
#include "core/app/interfacetexts.h"
#include "core/app/librarylocation.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace qarna {

TFrmDbLogin::TFrmDbLogin(const QString &server, const QString &user, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmDbLogin"));
    setWindowTitle(Tx(QStringLiteral("登录数据库服务器")));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    LblServer = new QLabel(server, this);
    LblServer->setObjectName(QStringLiteral("LblServer"));
    LblServer->setTextInteractionFlags(Qt::TextSelectableByMouse);
    LblUser = new QLabel(user, this);
    LblUser->setObjectName(QStringLiteral("LblUser"));
    EdtPassword = new QLineEdit(this);
    EdtPassword->setObjectName(QStringLiteral("EdtPassword"));
    EdtPassword->setEchoMode(QLineEdit::Password);
    LblProblem = new QLabel(this);
    LblProblem->setObjectName(QStringLiteral("LblProblem"));
    LblProblem->setWordWrap(true);
    // Hidden until ShowProblem gives it non-empty text.
    LblProblem->setStyleSheet(QStringLiteral("color: #b00000"));
    LblProblem->hide();
    Buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    Buttons->setObjectName(QStringLiteral("Buttons"));
    Buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("BtnOk"));
    Buttons->button(QDialogButtonBox::Ok)->setText(Tx(QStringLiteral("登录")));
    Buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("BtnCancel"));
    Buttons->button(QDialogButtonBox::Cancel)->setText(Tx(QStringLiteral("不连接数据库")));

    auto *form = new QFormLayout;
    form->addRow(Tx(QStringLiteral("服务器:")), LblServer);
    form->addRow(Tx(QStringLiteral("用户:")), LblUser);
    form->addRow(Tx(QStringLiteral("密码:")), EdtPassword);
    auto *note = new QLabel(Tx(QStringLiteral("密码只用于本次运行，不会保存。")), this);
    note->setObjectName(QStringLiteral("LblNote"));
    note->setWordWrap(true);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(LblProblem);
    layout->addWidget(note);
    layout->addWidget(Buttons);
    resize(460, sizeHint().height());
    // exec returns Accepted only through the login button, which is what keeps the loop in
    // LogInToServerLibrary going.
    connect(Buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(Buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

QString TFrmDbLogin::Password() const
{
    return EdtPassword->text();
}

void TFrmDbLogin::ShowProblem(const QString &text)
{
    LblProblem->setText(text);
    // An empty text hides the label again; selecting the field's text lets the next typing replace
    // the refused password.
    LblProblem->setVisible(!text.isEmpty());
    EdtPassword->selectAll();
    EdtPassword->setFocus();
}

bool LogInToServerLibrary(TApp &app, QWidget *parent)
{
    // An open connection needs no password, so nothing is shown.
    if (app.IsConnected())
        return true;
    // False here means no dialog was shown: either not a server library, or the server asks for no
    // password.
    if (!app.IsServerLibrary() || !serverAsksForPassword(app.LibraryLocation()))
        return false;
    const TLibraryLocation location = app.LibraryLocation();
    // The user shown is the location's own, else PGUSER, else USER, else an empty string.
    const QString user = location.User.isEmpty() ? qEnvironmentVariable("PGUSER", qEnvironmentVariable("USER"))
                                                 : location.User;
    TFrmDbLogin login(location.Describe(), user, parent);
    // After a failure the same dialog is shown again, keeping the problem text and the selected
    // password.
    while (login.exec() == QDialog::Accepted) {
        // The password is set on app before OpenDb is tried, and it is overwritten on each
        // attempt.
        app.ServerPassword = login.Password();
        try {
            app.OpenDb();
            login.EdtPassword->clear();
            return true;
        } catch (const std::exception &e) {
            login.ShowProblem(exceptionMessage(e));
        }
    }
    // Given up: no password stays behind, not even in memory.
    app.ServerPassword.clear();
    login.EdtPassword->clear();
    return false;
}

} // namespace qarna
