// The settings and backup dialogs, opened from the main window's help menu.
#include "core/app/app.h"
#include "core/app/database.h"
#include "core/app/globals.h"
#include "core/app/inifile.h"
#include "support/testlibrary.h"
#include "ui/app/frmdbback.h"
#include "ui/app/frmsysset.h"
#include "ui/design/frmdesignmain.h"
#include "ui/widgets/prompts.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>

using namespace qarna;
using namespace qarna::test;

namespace {

// Opens a shown main window over a test library and records each prompt text, answering yes. SetUp
// stops early when the library setup failed fatally, and main is then left empty.
class SettingsDialogs : public LibraryTest
{
protected:
    void SetUp() override
    {
        LibraryTest::SetUp();
        if (HasFatalFailure())
            return;
        TPrompts::setAnswerer([this](const TPrompts::Prompt &p) {
            prompts << p.text;
            return true;
        });
        main = std::make_unique<TFrmDeSignMain>();
        main->show();
    }
    void TearDown() override
    {
        // The main window is destroyed before the answerer is cleared, so a prompt raised while
        // closing still reaches the recording answerer.
        main.reset();
        TPrompts::setAnswerer({});
    }
    template<typename Dialog>
    void openAndFill(const char *command, const std::function<void(Dialog &)> &fill)
    {
        // The dialog is modal, so this zero timer, queued before the trigger, runs inside the
        // dialog's own loop. It finds the dialog as the active modal widget, lets fill work on it
        // and then rejects it. Settings therefore count only if fill's own button clicks save
        // them.
        QTimer::singleShot(0, [fill] {
            auto *dialog = qobject_cast<Dialog *>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            fill(*dialog);
            dialog->reject();
        });
        QAction *action = main->command(QLatin1String(command));
        // The command must exist and be enabled and visible, as a user would need it.
        ASSERT_TRUE(action && action->isEnabled() && action->isVisible()) << command;
        action->trigger();
    }
    QString setting(const QString &section, const QString &key)
    {
        // Reads the configuration file, so a value counts only once written to disk; an absent key
        // gives an empty string.
        return TIniFile(app->ConfigFile()).ReadString(section, key, QString());
    }

    std::unique_ptr<TFrmDeSignMain> main;
    QStringList prompts;
};

} // namespace

TEST(ScreenCalibration, MeasuredBlockGivesTheResolution)
{
    // The expected values fit 7620 divided by the measured millimetres, rounded: 76.2 gives 100,
    // 254 gives 30, and 79 gives 96.46, so 96.
    EXPECT_EQ(PixelsPerInchFromMillimetres(76.2), 100);
    EXPECT_EQ(PixelsPerInchFromMillimetres(254), 30);
    EXPECT_EQ(PixelsPerInchFromMillimetres(79), 96);
    EXPECT_EQ(PixelsPerInchFromMillimetres(79.375), 96);
    // Exact halves go to the even side: 63.5, 190.5 and 7.5.
    EXPECT_EQ(PixelsPerInchFromMillimetres(120), 64);
    EXPECT_EQ(PixelsPerInchFromMillimetres(40), 190);
    EXPECT_EQ(PixelsPerInchFromMillimetres(1016), 8);
}

TEST_F(SettingsDialogs, EachPageSavesItsOwnSettings)
{
    // The dialog is rejected at the end, so everything checked afterwards was saved by the buttons
    // clicked here, page by page.
    openAndFill<TFrmSysSet>("HelpSysSet", [this](TFrmSysSet &d) {
        EXPECT_EQ(d.edtPixelsX->value(), Globals().PixelsPerInchX);
        // Calibration: measured sizes in, resolutions computed; a non-number changes nothing.
        d.Editx->setText(QStringLiteral("76.2"));
        d.Edity->setText(QStringLiteral("254"));
        d.Button2->click();
        EXPECT_EQ(d.edtPixelsX->value(), 100);
        EXPECT_EQ(d.edtPixelsY->value(), 30);
        // A non-number in one box gives the prompt and leaves both resolutions as the last valid
        // calculation set them.
        d.Editx->setText(QStringLiteral("七十九"));
        d.Button2->click();
        EXPECT_TRUE(prompts.contains(QStringLiteral("请输入合法的数字")));
        EXPECT_EQ(d.edtPixelsX->value(), 100);
        EXPECT_EQ(d.edtPixelsY->value(), 30);
        d.Button1->click();

        d.EditCompany->setText(QStringLiteral("江南色织厂"));
        d.checkAutoWMY->setChecked(false);
        d.Button3->click();
        d.RadioMetric->click();
        d.Button4->click();
    });
    EXPECT_EQ(Globals().PixelsPerInchX, 100);
    EXPECT_EQ(Globals().PixelsPerInchY, 30);
    EXPECT_EQ(setting(QStringLiteral("SysSeting"), QStringLiteral("PixelsPerInchX")), QStringLiteral("100"));
    EXPECT_EQ(app->CompanyName, QStringLiteral("江南色织厂"));
    EXPECT_EQ(setting(QStringLiteral("UserSet"), QStringLiteral("CompanyName")), QStringLiteral("江南色织厂"));
    EXPECT_EQ(Globals().AutoWMY, 0);
    // The metric choice is stored as unit kind 1.
    EXPECT_EQ(app->DefaultUnitKind, 1);

    // Shown again, the pages show what was saved.
    openAndFill<TFrmSysSet>("HelpSysSet", [](TFrmSysSet &d) {
        EXPECT_EQ(d.EditCompany->text(), QStringLiteral("江南色织厂"));
        EXPECT_FALSE(d.checkAutoWMY->isChecked());
        EXPECT_TRUE(d.checkAutoJC->isChecked());
        EXPECT_TRUE(d.RadioMetric->isChecked());
        EXPECT_EQ(d.edtPixelsY->value(), 30);
    });
}

// 恢复选中 asks, keeps the library as it was as a new backup and puts a copy of the chosen
// backup in its place; the backup itself and the settings stay as they were.
TEST_F(SettingsDialogs, BackupNowAndRestoreIt)
{
    // The library's file name and one title are taken first. After the restore the same file must
    // be open again and hold that title as it was before the update made inside the dialog.
    const QString library = app->Connection1.databaseName();
    execBound(app->Q, QStringLiteral("select texname from textitle where texid = 1"));
    ASSERT_TRUE(app->Q.next());
    const QString original = app->Q.value(0).toString();
    app->Q.finish();
    openAndFill<TFrmDbBack>("HelpDbBack", [this](TFrmDbBack &d) {
        const int files = d.FList->count();
        // With no row chosen the restore button only prompts.
        d.Button2->click(); // nothing chosen
        EXPECT_TRUE(prompts.contains(QStringLiteral("请选择1行")));
        d.Button1->click();
        ASSERT_EQ(d.FList->count(), files + 1);
        QListWidgetItem *backup = nullptr;
        for (int i = 0; i < d.FList->count(); ++i)
            if (d.FList->item(i)->text().endsWith(QStringLiteral("DB1.mdb")))
                backup = d.FList->item(i);
        ASSERT_NE(backup, nullptr);
        const QString backupFile = QDir(app->DbPath).filePath(backup->text());
        const QByteArray taken = readBytes(backupFile);
        // The title is changed after the backup, so a successful restore shows as the title
        // returning to its original.
        execBound(app->Cmd, QStringLiteral("update textitle set texname = '改过' where texid = 1"));
        backup->setSelected(true);
        prompts.clear();
        d.Button2->click();
        // There are two prompts: the question, which the fixture answers yes, then the report of
        // the restore.
        ASSERT_EQ(prompts.size(), 2) << prompts.join(u'|').toStdString();
        EXPECT_TRUE(prompts[0].contains(QStringLiteral("替换当前的库"))) << "asked first";
        EXPECT_TRUE(prompts[1].contains(QStringLiteral("已用备份"))) << prompts[1].toStdString();
        EXPECT_EQ(d.FList->count(), files + 2) << "the library as it was is a backup too";
        // The chosen backup file stays byte for byte as it was taken, so the restore copies it
        // rather than moving it.
        EXPECT_EQ(readBytes(backupFile), taken);
    });
    // The settings still name db1.mdb and the connection is to the same file, now with the
    // backup's content.
    EXPECT_EQ(app->DbFile, QStringLiteral("db1.mdb"));
    EXPECT_EQ(setting(QStringLiteral("SysSeting"), QStringLiteral("DbFile")), QStringLiteral("db1.mdb"));
    EXPECT_EQ(app->Connection1.databaseName(), library);
    ASSERT_TRUE(app->IsConnected());
    execBound(app->Q, QStringLiteral("select texname from textitle where texid = 1"));
    ASSERT_TRUE(app->Q.next());
    EXPECT_EQ(app->Q.value(0).toString(), original);
    app->Q.finish();
}

namespace {

class ServerSettingsDialogs : public SettingsDialogs
{
protected:
    // Runs the same fixture over a library on a PostgreSQL server.
    TLibraryEngine engine() const override { return TLibraryEngine::Postgres; }
};

} // namespace

// A library on a server has no backup files here: the dialog says the server keeps the
// backups, and offers nothing to click.
TEST_F(ServerSettingsDialogs, BackupDialogLeavesAServerLibraryToItsServer)
{
    // The files of DbPath before and after must match, so no backup was written there; the click
    // on the disabled button does nothing, as Qt ignores click on a disabled button.
    const QStringList files = QDir(app->DbPath).entryList(QDir::Files);
    openAndFill<TFrmDbBack>("HelpDbBack", [](TFrmDbBack &d) {
        EXPECT_EQ(d.LblNote->text(), TApp::ServerBackupNote());
        EXPECT_FALSE(d.Button1->isEnabled());
        EXPECT_FALSE(d.Button2->isEnabled());
        EXPECT_EQ(d.FList->count(), 0);
        d.Button1->click();
    });
    EXPECT_EQ(QDir(app->DbPath).entryList(QDir::Files), files);
    EXPECT_TRUE(app->IsConnected());
}
