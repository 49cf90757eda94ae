// Unsaved work outlives a crash: designs with unsaved changes, and the unsaved work the
// workbenches register as sources, are written to the workspace's autosave folder every minute,
// and the next start after an abnormal end offers them back.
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

// Sixty thousand milliseconds, so the timer started in startAutosave fires once a minute.
constexpr int kAutosaveMs = 60 * 1000;
// The key under which autosaveBytes stores the library identity beside the fabric's own keys;
// recoverDesign reads it back from the same key.
const QString kIdentity = QStringLiteral("autosave");

// The design as a fabric file, with which library row it is saved as, so that a recovered
// design saves where it came from (the change counter still guards that row).
QByteArray autosaveBytes(TFrmAFabric &instance)
{
    QSqlQuery none;
    TFabricDocument document = App && App->IsConnected()
                                   ? instance.Design().ToDocument(App->Q)
                                   : instance.Design().ToDocument(none);
    // The written fabric file is parsed back into a JSON object so that the identity can be added
    // to it. ReadFabricDocument later reads the same bytes with this extra key present.
    QJsonObject root = QJsonDocument::fromJson(WriteFabricDocument(document)).object();
    const TBasicTex &tex = instance.Document().Record();
    root.insert(kIdentity, QJsonObject{{QStringLiteral("TexId"), tex.TexId},
                                       {QStringLiteral("ChangeCount"), tex.ChangeCount},
                                       {QStringLiteral("Title"), instance.windowTitle().remove(QStringLiteral("[*]"))}});
    return QJsonDocument(root).toJson(QJsonDocument::Compact);
}

} // namespace

QString TFrmDeSignMain::AutosaveFolder()
{
    // Empty when there is no App. AutosaveNow and removeAutosave then return without touching any
    // file.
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
    if (AutosaveFolder().isEmpty())
        return;
    // Each instance gets its file name once and keeps it, so every minute overwrites the same file
    // instead of adding another.
    for (TFrmAFabric *instance : Instances()) {
        if (instance->AutosaveName.isEmpty())
            instance->AutosaveName = QUuid::createUuid().toString(QUuid::Id128) + QStringLiteral(".fab");
        // An unmodified design, for example one just saved, has its earlier file removed rather
        // than written.
        if (!instance->Document().IsModified()) {
            removeAutosave(instance->AutosaveName);
            continue;
        }
        // A failure is reported for this design alone; the loop goes on to the other designs and
        // the sources.
        try {
            writeAutosave(instance->AutosaveName, autosaveBytes(*instance));
        } catch (const std::exception &e) {
            reportError(Tx(QStringLiteral("自动保存失败：%1")).arg(exceptionMessage(e)));
        }
    }
    // m_autosaveSources and m_autosaveSourceFiles share indexes, because AddAutosaveSource grows
    // both together.
    for (size_t i = 0; i < m_autosaveSources.size(); ++i) {
        const TAutosaveSource &source = m_autosaveSources[i];
        QString &name = m_autosaveSourceFiles[i];
        // removeAutosave ignores an empty name, so a source that was never written costs nothing
        // here.
        if (!source.HasUnsaved()) {
            removeAutosave(name);
            continue;
        }
        if (name.isEmpty())
            name = QUuid::createUuid().toString(QUuid::Id128) + source.Suffix;
        try {
            writeAutosave(name, source.Write());
        } catch (const std::exception &e) {
            reportError(Tx(QStringLiteral("自动保存失败：%1")).arg(exceptionMessage(e)));
        }
    }
}

// Sources are never removed, so the returned index stays valid for AutosaveSourceSaved.
int TFrmDeSignMain::AddAutosaveSource(TAutosaveSource source)
{
    m_autosaveSources.push_back(std::move(source));
    m_autosaveSourceFiles.emplace_back();
    return int(m_autosaveSources.size()) - 1;
}

// An out-of-range number is ignored. The file goes only if the source itself reports no unsaved
// work.
void TFrmDeSignMain::AutosaveSourceSaved(int source)
{
    if (source >= 0 && size_t(source) < m_autosaveSources.size()
        && !m_autosaveSources[size_t(source)].HasUnsaved())
        removeAutosave(m_autosaveSourceFiles[size_t(source)]);
}

// The bytes are made here, on the GUI thread; only the writing runs in the background.
void TFrmDeSignMain::writeAutosave(const QString &name, const QByteArray &bytes)
{
    const QString folder = AutosaveFolder();
    QDir().mkpath(folder);
    const QString path = QDir(folder).filePath(name);
    // Finished writes are dropped so that the list does not grow by one future every minute.
    m_autosaveWrites.removeIf([](const QFuture<void> &write) { return write.isFinished(); });
    // The path and bytes are captured by value because the lambda runs on a pool thread after this
    // method has returned.
    m_autosaveWrites << QtConcurrent::run([path, bytes] {
        QSaveFile file(path);
        // QSaveFile commits only a complete write. A short or failed write leaves the previous
        // file whole.
        if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size())
            file.commit();
    });
}

void TFrmDeSignMain::removeAutosave(const QString &name)
{
    if (name.isEmpty() || AutosaveFolder().isEmpty())
        return;
    // Every pending write is awaited, not only this name's, so a late write cannot recreate the
    // file just removed.
    for (QFuture<void> &write : m_autosaveWrites)
        write.waitForFinished();
    m_autosaveWrites.clear();
    QFile::remove(QDir(AutosaveFolder()).filePath(name));
}

void TFrmDeSignMain::forgetAutosave(TFrmAFabric *instance)
{
    removeAutosave(instance->AutosaveName);
}

void TFrmDeSignMain::forgetAllAutosaves()
{
    // The timer is stopped first so that no new file appears after the removals.
    if (m_autosave)
        m_autosave->stop();
    for (TFrmAFabric *instance : Instances())
        forgetAutosave(instance);
    for (const QString &name : m_autosaveSourceFiles)
        removeAutosave(name);
}

int TFrmDeSignMain::OfferRecovery()
{
    const QDir folder(AutosaveFolder());
    QStringList patterns {QStringLiteral("*.fab")};
    for (const TAutosaveSource &source : m_autosaveSources)
        patterns << u'*' + source.Suffix;
    // QDir::Time lists the newest files first.
    const QStringList files = folder.entryList(patterns, QDir::Files, QDir::Time);
    if (files.isEmpty())
        return 0;
    // Button 0 (恢复设计) is the default and means recover; any other answer only deletes the files.
    const int answer = TPrompts::choice(
        this, LanguageTexts().MessageCaption,
        Tx(QStringLiteral("上次运行没有正常结束，有 %1 个未保存的设计被自动保存了下来。要恢复它们吗？"))
            .arg(files.size()),
        {Tx(QStringLiteral("恢复设计")), Tx(QStringLiteral("放弃"))}, 0);
    // Designs first: a weave or yarn comes back in its workbench, which is then the one shown.
    QStringList ordered;
    // Designs are prepended and sources appended. Newest-first [a.fab, b.wea, c.fab] becomes
    // [c.fab, a.fab, b.wea].
    for (const QString &name : files)
        (name.endsWith(QStringLiteral(".fab")) ? ordered.prepend(name) : ordered.append(name));
    int recovered = 0;
    for (const QString &name : std::as_const(ordered)) {
        const QString path = folder.filePath(name);
        if (answer == 0
            && (name.endsWith(QStringLiteral(".fab")) ? recoverDesign(path)
                                                      : recoverFromSource(path)))
            ++recovered;
        // Each file is removed whether it was recovered, failed or declined, so the same offer is
        // not made at the next start.
        QFile::remove(path);
    }
    return recovered;
}

bool TFrmDeSignMain::recoverFromSource(const QString &path)
{
    // The first source whose suffix ends the path handles the file. A file matching no source
    // counts as not recovered.
    for (const TAutosaveSource &source : m_autosaveSources) {
        if (!path.endsWith(source.Suffix))
            continue;
        try {
            return source.Recover(path);
        } catch (const std::exception &e) {
            reportError(Tx(QStringLiteral("无法恢复设计：%1")).arg(exceptionMessage(e)));
            return false;
        }
    }
    return false;
}

bool TFrmDeSignMain::recoverDesign(const QString &path)
{
    try {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return false;
        const QByteArray bytes = file.readAll();
        // A missing identity gives an empty object, so TexId falls back to -1 (a new design) and
        // ChangeCount to 0.
        const QJsonObject identity = QJsonDocument::fromJson(bytes).object().value(kIdentity).toObject();
        TFabricDocument document = ReadFabricDocument(bytes);
        TFrmAFabric *instance = NewInstance();
        TDesignDocument &design = instance->Document();
        design.OpenDocument(document);
        // The library row it was saved as, and its unsaved state, come back with it.
        design.View().Tex.TexId = identity.value(QStringLiteral("TexId")).toInt(-1);
        design.View().Tex.ChangeCount = identity.value(QStringLiteral("ChangeCount")).toInt();
        // The yarns' TexId is kept equal to the fabric's, so both are saved to the same library
        // row.
        design.View().TexYarns.TexId = design.View().Tex.TexId;
        // Opening leaves the document unmodified; marking it unsaved makes closing ask about it
        // and lets the next autosave write it again.
        design.MarkUnsaved();
        instance->UpdateTitle(identity.value(QStringLiteral("Title")).toString());
        // true, because another design took the window's place; any arrangements being typed are
        // dropped.
        ShowDocument(true);
        return true;
    } catch (const std::exception &e) {
        reportError(Tx(QStringLiteral("无法恢复设计：%1")).arg(exceptionMessage(e)));
        return false;
    }
}

} // namespace qarna
