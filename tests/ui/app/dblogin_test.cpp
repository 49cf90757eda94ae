#include "core/app/app.h"
#include "core/app/database.h"
#include "core/app/interfacetexts.h"
#include "core/demo/demoworkspace.h"
#include "support/testlibrary.h"
#include "support/testpostgres.h"
#include "support/testsupport.h"
#include "ui/app/frmdblogin.h"
#include "ui/app/language.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QDirIterator>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

using namespace qarna;
using namespace qarna::test;

namespace {

// A workspace set to a library server that asks for a password.
class ServerLogin : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.IsRunning()) << server.Problem().toStdString();
        initWorkspace(ws.path());
        pointWorkspaceAtServer(ws.path(), server.Location(server.CreateDatabase()));
        app = std::make_unique<TApp>(ws.path());
        app->DataModuleCreate();
        ASSERT_FALSE(app->IsConnected());
    }
    void TearDown() override { SetInterfaceLanguage(QStringLiteral("Chinese")); }

    // Runs step on the login window each time it is shown, until step says it is done.
    void whileLoginShows(const std::function<bool(TFrmDbLogin &)> &step)
    {
        auto *timer = new QTimer(qApp);
        QObject::connect(timer, &QTimer::timeout, timer, [timer, step] {
            auto *login = qobject_cast<TFrmDbLogin *>(QApplication::activeModalWidget());
            if (!login || !login->isVisible())
                return;
            if (step(*login))
                timer->deleteLater();
        });
        timer->start(20);
    }
    void click(QPushButton *button) { QTest::mouseClick(button, Qt::LeftButton); }

    const QString password = QStringLiteral("Wv9-经纬");
    TTestPostgres server{password};
    TempWorkspace ws;
    std::unique_ptr<TApp> app;
};

} // namespace

// A wrong password is said in the window, which asks again; the right one opens the library,
// and it is written to no file of the workspace.
TEST_F(ServerLogin, AsksUntilThePasswordIsRightAndWritesItNowhere)
{
    int shown = 0;
    QString problem;
    whileLoginShows([&](TFrmDbLogin &login) {
        if (shown == 1 && !login.LblProblem->isVisible())
            return false; // still the first showing, closing
        login.EdtPassword->clear();
        if (shown++ == 0) {
            EXPECT_TRUE(login.LblServer->text().contains(QString::number(server.Port())));
            EXPECT_EQ(login.EdtPassword->echoMode(), QLineEdit::Password);
            QTest::keyClicks(login.EdtPassword, QStringLiteral("wrong"));
            click(login.Buttons->button(QDialogButtonBox::Ok));
            return false;
        }
        problem = login.LblProblem->text();
        login.EdtPassword->setText(password); // typed Chinese comes through an input method
        click(login.Buttons->button(QDialogButtonBox::Ok));
        return true;
    });
    EXPECT_TRUE(LogInToServerLibrary(*app));
    EXPECT_EQ(shown, 2);
    EXPECT_FALSE(problem.isEmpty());
    EXPECT_TRUE(app->IsConnected()) << app->DbError.toStdString();
    execBound(app->Q, QStringLiteral("select count(*) from textitle"));
    EXPECT_TRUE(app->Q.next());

    QDirIterator files(ws.path(), QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString file = files.next();
        EXPECT_FALSE(readBytes(file).contains(password.toUtf8())) << file.toStdString();
    }
}

// Given up, the program runs without its library and keeps no password; the window speaks
// English in the English interface.
TEST_F(ServerLogin, CancelLeavesTheLibraryClosedAndThePasswordForgotten)
{
    ASSERT_TRUE(QFile::copy(shippedLanguageFile(), ws.file(QStringLiteral("English.ini"))));
    SetInterfaceLanguage(QStringLiteral("English"));
    QStringList texts;
    bool tried = false;
    whileLoginShows([&](TFrmDbLogin &login) {
        // First a wrong password, then given up.
        if (!tried) {
            QTest::keyClicks(login.EdtPassword, QStringLiteral("wrong"));
            click(login.Buttons->button(QDialogButtonBox::Ok));
            tried = true;
            return false;
        }
        if (!login.LblProblem->isVisible())
            return false;
        texts << login.windowTitle();
        for (const QLabel *label : login.findChildren<QLabel *>())
            if (label != login.LblServer && label != login.LblUser && label != login.LblProblem)
                texts << label->text();
        for (const QPushButton *button : login.findChildren<QPushButton *>())
            texts << button->text();
        click(login.Buttons->button(QDialogButtonBox::Cancel));
        return true;
    });
    EXPECT_FALSE(LogInToServerLibrary(*app));
    EXPECT_FALSE(app->IsConnected());
    EXPECT_TRUE(app->ServerPassword.isEmpty());
    ASSERT_FALSE(texts.isEmpty());
    for (const QString &text : texts)
        EXPECT_FALSE(HasChineseText(text)) << text.toStdString();
}
