/*
 * Lists the .mdb files of the library folder and offers a manual backup and a restore of the
 * selected file. Backup asks App for a new backup. Restore asks the user to confirm, then passes
 * the selected file name to RestoreLibraryBackup. Each action ends with ShowFolder, whether it
 * succeeded or threw, so the list shows the files that exist afterwards. Errors arrive as
 * std::exception and are shown as a warning rather than passed on. For a server library the
 * constructor disables every control and never fills the list.
 */
#include "ui/app/frmdbback.h"

#include "core/app/app.h"
#include "core/app/exception.h"
#include "core/app/interfacetexts.h"
#include "core/app/librarybackup.h"
#include "ui/app/language.h"
#include "ui/widgets/prompts.h"

#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace qarna {

TFrmDbBack::TFrmDbBack(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmDbBack"));
    setWindowTitle(Tx(QStringLiteral("数据备份与恢复")));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    Button1 = new QPushButton(QStringLiteral("手工备份"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button2 = new QPushButton(QStringLiteral("恢复选中"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    FList = new QListWidget(this);
    FList->setObjectName(QStringLiteral("FList"));
    LblNote = new QLabel(QStringLiteral("恢复选中的备份：先把当前的库另存为一个新的备份，再用选中备份的副本替换当前的库；备份文件本身保持不变。"), this);
    LblNote->setObjectName(QStringLiteral("LblNote"));
    LblNote->setWordWrap(true);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    buttons->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(FList, 1);
    layout->addWidget(LblNote);
    resize(460, 380);
    connect(Button1, &QPushButton::clicked, this, &TFrmDbBack::Backup);
    connect(Button2, &QPushButton::clicked, this, &TFrmDbBack::Restore);
    // The server note is set after this call, so whatever text this call gives LblNote is replaced
    // in that case.
    ApplyLanguage(LanguageTexts().Language, QStringLiteral("TFrmDbBack"), this);
    // A library on a server is backed up by the server; there are no files here to keep.
    if (App && App->IsServerLibrary()) {
        Button1->setEnabled(false);
        Button2->setEnabled(false);
        FList->setEnabled(false);
        LblNote->setText(TApp::ServerBackupNote());
        return;
    }
    ShowFolder();
}

void TFrmDbBack::ShowFolder()
{
    FList->clear();
    if (!App)
        return;
    // Only plain files matching *.mdb are listed, sorted by name; the list shows bare file names,
    // which Restore passes on as they are.
    FList->addItems(QDir(App->DbPath).entryList({QStringLiteral("*.mdb")}, QDir::Files, QDir::Name));
}

void TFrmDbBack::Backup()
{
    if (!App)
        return;
    try {
        App->BackupDatabase();
    } catch (const std::exception &e) {
        TPrompts::warning(this, windowTitle(), exceptionMessage(e));
    }
    // The list is refreshed even when the backup threw.
    ShowFolder();
}

void TFrmDbBack::Restore()
{
    const QList<QListWidgetItem *> chosen = FList->selectedItems();
    // Only the first selected row counts, trimmed; with no selection the name is empty and the
    // user is warned.
    const QString name = chosen.isEmpty() ? QString() : chosen.first()->text().trimmed();
    if (name.isEmpty()) {
        TPrompts::warning(this, windowTitle(), QStringLiteral("请选择1行"));
        return;
    }
    // The selection is checked before App, so the warning about choosing a row appears even
    // without App.
    if (!App)
        return;
    if (!TPrompts::question(
            this, windowTitle(),
            Tx(QStringLiteral("用备份 %1 替换当前的库吗？当前的库会先另存为一个新的备份。")).arg(name)))
        return;
    try {
        // The returned name is the backup made from the current library before it was replaced,
        // shown as the second argument of the message.
        const QString kept = RestoreLibraryBackup(*App, name);
        TPrompts::information(
            this, windowTitle(),
            Tx(QStringLiteral("已用备份 %1 恢复库。恢复前的库保存为 %2。")).arg(name, kept));
    } catch (const std::exception &e) {
        TPrompts::warning(this, windowTitle(), exceptionMessage(e));
    }
    ShowFolder();
}

} // namespace qarna
