#include "ui/app/language.h"

#include "core/app/app.h"
#include "core/app/inifile.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QToolButton>
#include <QWidget>

namespace qarna {

namespace {

QString caption(const QString &name)
{
    return name + QStringLiteral(".Caption");
}

QString hint(const QString &name)
{
    return name + QStringLiteral(".Hint");
}

// Named parts of a window in creation order; menus and actions included. Every part is named
// once, so a text reached through two parents is still translated once.
QList<QObject *> namedParts(QObject *component)
{
    QList<QObject *> parts;
    for (QObject *child : component->findChildren<QObject *>())
        if (!child->objectName().isEmpty())
            parts.append(child);
    return parts;
}

} // namespace

TLanguageTexts &LanguageTexts()
{
    static TLanguageTexts texts;
    return texts;
}

QString FormClassName(const QObject *form)
{
    QString name = QString::fromLatin1(form->metaObject()->className());
    const qsizetype colon = name.lastIndexOf(u':');
    return colon < 0 ? name : name.mid(colon + 1);
}

QString LanguageFile(const QString &language)
{
    const QString fileName = language.trimmed() + QStringLiteral(".ini");
    QStringList folders;
    if (App)
        folders << App->AppPath;
    folders << QCoreApplication::applicationDirPath();
    // An installed program keeps its language files in share/qarna beside bin/.
    folders << QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../share/qarna"));
    for (const QString &folder : folders) {
        const QString path = QDir(folder).filePath(fileName);
        if (QFileInfo::exists(path))
            return path;
    }
    return {};
}

void ApplyLanguage(const QString &language, const QString &section, QWidget *form)
{
    if (language.trimmed() != QLatin1String("English"))
        return;
    const QString path = LanguageFile(language);
    if (!path.isEmpty())
        TranslateComponent(TIniFile(path), form, section);
    LanguageTexts().QuitQuestion = QStringLiteral("Are your sure Quit?");
    LanguageTexts().MessageCaption = QStringLiteral("Qarna Fabiric Design System");
}

void TranslateComponent(const TIniFile &file, QObject *component, const QString &section)
{
    if (auto *window = qobject_cast<QWidget *>(component); window && window->isWindow())
        window->setWindowTitle(
            file.ReadString(section, caption(FormClassName(window)), window->windowTitle()));

    for (QObject *part : namedParts(component)) {
        const QString name = part->objectName();
        if (auto *label = qobject_cast<QLabel *>(part)) {
            label->setText(file.ReadString(section, caption(name), label->text()));
        } else if (auto *check = qobject_cast<QCheckBox *>(part)) {
            check->setText(file.ReadString(section, caption(name), check->text()));
        } else if (auto *group = qobject_cast<QGroupBox *>(part)) {
            group->setTitle(file.ReadString(section, caption(name), group->title()));
        } else if (auto *tool = qobject_cast<QToolButton *>(part)) {
            tool->setToolTip(file.ReadString(section, hint(name), tool->toolTip()));
        } else if (auto *button = qobject_cast<QAbstractButton *>(part)) {
            button->setText(file.ReadString(section, caption(name), button->text()));
            button->setToolTip(file.ReadString(section, hint(name), button->toolTip()));
        } else if (auto *menu = qobject_cast<QMenu *>(part)) {
            menu->setTitle(file.ReadString(section, caption(name), menu->title()));
        } else if (auto *action = qobject_cast<QAction *>(part)) {
            action->setText(file.ReadString(section, caption(name), action->text()));
            // An action without a hint of its own keeps showing its caption as the hint.
            if (file.ValueExists(section, hint(name)))
                action->setToolTip(file.ReadString(section, hint(name), action->toolTip()));
        }
    }
}

void DumpCaptions(QStringList &list, QObject *component)
{
    auto line = [&](const QString &key, const QString &text) { list << key + u'=' + text; };
    for (QObject *part : namedParts(component)) {
        const QString name = part->objectName();
        if (auto *label = qobject_cast<QLabel *>(part)) {
            line(caption(name), label->text());
        } else if (auto *check = qobject_cast<QCheckBox *>(part)) {
            line(caption(name), check->text());
        } else if (auto *group = qobject_cast<QGroupBox *>(part)) {
            line(caption(name), group->title());
        } else if (auto *tool = qobject_cast<QToolButton *>(part)) {
            line(hint(name), tool->toolTip());
        } else if (auto *button = qobject_cast<QAbstractButton *>(part)) {
            line(caption(name), button->text());
            line(hint(name), button->toolTip());
        } else if (auto *menu = qobject_cast<QMenu *>(part)) {
            line(caption(name), menu->title());
        } else if (auto *action = qobject_cast<QAction *>(part)) {
            line(caption(name), action->text());
            line(hint(name), action->toolTip());
        }
    }
}

} // namespace qarna
