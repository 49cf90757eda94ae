// Unsaved work outlives a crash: designs with unsaved changes are written to the workspace's
// autosave folder every minute, and the next start after an abnormal end offers them back.
#include "core/app/app.h"
#include "core/app/exception.h"
#include "core/app/interfacetexts.h"
#include "core/fabric/fabricfile.h"
#include "ui/app/language.h"
#include "ui/design/frmdesignmain.h"
#include "ui/widgets/prompts.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QSqlQuery>
#include <QStatusBar>
#include <QTimer>
#include <QUuid>
#include <QtConcurrent/QtConcurrentRun>

namespace qarna {

namespace {

constexpr int kAutosaveMs = 60 * 1000;
const QString kIdentity = QStringLiteral("autosave");

// The design as a fabric file, with which library row it is saved as, so that a recovered
// design saves where it came from (the change counter still guards that row).
QByteArray autosaveBytes(TFrmAFabric &instance)
{
    QSqlQuery none;
    TFabricDocument document = App && App->IsConnected()
                                   ? instance.Design().ToDocument(App->Q)
                                   : instance.Design().ToDocument(none);
    QJsonObject root = QJsonDocument::fromJson(WriteFabricDocument(document)).object();
    const TBasicTex &tex = instance.Document().Record();
    root.insert(kIdentity, QJsonObject{{QStringLiteral("TexId"), tex.TexId},
                                       {QStringLiteral("ChangeCount"), tex.ChangeCount},
                                       {QStringLiteral("Title"), instance.windowTitle().remove(QStringLiteral("[*]"))}});
    return QJsonDocument(root).toJson(QJsonDocument::Compact);
}

void writeInBackground(const QString &path, const QByteArray &bytes)
{
    (void)QtConcurrent::run([path, bytes] {
        QSaveFile file(path);
        if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size())
            file.commit();
    });
}

} // namespace

QString TFrmDeSignMain::AutosaveFolder()
{
    return App ? QDir(App->AppPath).filePath(QStringLiteral("autosave")) : QString();
}

void TFrmDeSignMain::startAutosave()
{
    m_autosave = new QTimer(this);
    m_autosave->setInterval(kAutosaveMs);
    connect(m_autosave, &QTimer::timeout, this, &TFrmDeSignMain::AutosaveNow);
    m_autosave->start();
}

void TFrmDeSignMain::AutosaveNow()
{
    const QString folder = AutosaveFolder();
    if (folder.isEmpty())
        return;
    for (TFrmAFabric *instance : Instances()) {
        if (instance->AutosaveName.isEmpty())
            instance->AutosaveName = QUuid::createUuid().toString(QUuid::Id128) + QStringLiteral(".fab");
        const QString path = QDir(folder).filePath(instance->AutosaveName);
        if (!instance->Document().IsModified()) {
            QFile::remove(path);
            continue;
        }
        try {
            QDir().mkpath(folder);
            writeInBackground(path, autosaveBytes(*instance));
        } catch (const std::exception &e) {
            reportError(Tx(QStringLiteral("自动保存失败：%1")).arg(exceptionMessage(e)));
        }
    }
}

void TFrmDeSignMain::forgetAutosave(TFrmAFabric *instance)
{
    if (!instance->AutosaveName.isEmpty() && !AutosaveFolder().isEmpty())
        QFile::remove(QDir(AutosaveFolder()).filePath(instance->AutosaveName));
}

int TFrmDeSignMain::OfferRecovery()
{
    const QDir folder(AutosaveFolder());
    const QStringList files = folder.entryList({QStringLiteral("*.fab")}, QDir::Files, QDir::Time);
    if (files.isEmpty())
        return 0;
    const int answer = TPrompts::choice(
        this, LanguageTexts().MessageCaption,
        Tx(QStringLiteral("上次运行没有正常结束，有 %1 个未保存的设计被自动保存了下来。要恢复它们吗？"))
            .arg(files.size()),
        {Tx(QStringLiteral("恢复设计")), Tx(QStringLiteral("放弃"))}, 0);
    int recovered = 0;
    for (const QString &name : files) {
        const QString path = folder.filePath(name);
        if (answer == 0 && recoverDesign(path))
            ++recovered;
        QFile::remove(path);
    }
    return recovered;
}

bool TFrmDeSignMain::recoverDesign(const QString &path)
{
    try {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return false;
        const QByteArray bytes = file.readAll();
        const QJsonObject identity = QJsonDocument::fromJson(bytes).object().value(kIdentity).toObject();
        TFabricDocument document = ReadFabricDocument(bytes);
        TFrmAFabric *instance = NewInstance();
        TDesignDocument &design = instance->Document();
        design.OpenDocument(document);
        // The library row it was saved as, and its unsaved state, come back with it.
        design.View().Tex.TexId = identity.value(QStringLiteral("TexId")).toInt(-1);
        design.View().Tex.ChangeCount = identity.value(QStringLiteral("ChangeCount")).toInt();
        design.View().TexYarns.TexId = design.View().Tex.TexId;
        design.MarkUnsaved();
        instance->UpdateTitle(identity.value(QStringLiteral("Title")).toString());
        ShowDocument(true);
        return true;
    } catch (const std::exception &e) {
        reportError(Tx(QStringLiteral("无法恢复设计：%1")).arg(exceptionMessage(e)));
        return false;
    }
}

} // namespace qarna
