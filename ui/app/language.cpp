/*
 * Translates the interface in two ways. Per-window sections of an INI language file are applied by
 * TranslateComponent and keyed by object name ("Name.Caption", "Name.Hint"); DumpCaptions writes
 * the same keys out. In the whole-interface mode, SetInterfaceLanguage loads a table keyed by the
 * built-in Chinese text and installs one application-wide event filter. That filter calls
 * TranslateTexts on each window or workbench as it is shown, and TranslateTexts replaces each text
 * of the widget, its descendant widgets and its actions that the table holds. LanguageTexts holds
 * the process-wide language name, quit question and message caption that both modes switch.
 */
#include "ui/app/language.h"

#include "core/app/app.h"
#include "core/app/exception.h"
#include "core/app/inifile.h"
#include "core/app/interfacetexts.h"

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QHeaderView>
#include <QLineEdit>
#include <QSpinBox>
#include <QTabBar>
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

// A key is the object name plus ".Caption" for shown text or ".Hint" for a tool tip, e.g. Button1
// gives "Button1.Caption".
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
    // findChildren searches recursively, so parts inside nested containers are included; the
    // component itself is not, which is why TranslateComponent sets the window title separately.
    for (QObject *child : component->findChildren<QObject *>())
        if (!child->objectName().isEmpty())
            parts.append(child);
    return parts;
}

// A button's new text brings its own mnemonic; a shortcut the window gave the button (Ctrl+S,
// say) is kept.
void setButtonText(QAbstractButton *button, const QString &text)
{
    // The shortcut is read before setText, because setText replaces it with the new text's
    // ampersand mnemonic. With old text "保存(&S)" and Alt+S, mnemonic is true and the new text's
    // letter takes over; a Ctrl+S shortcut compares unequal and is put back afterwards.
    const QKeySequence shortcut = button->shortcut();
    const bool mnemonic = shortcut == QKeySequence::mnemonic(button->text());
    button->setText(text);
    if (!mnemonic)
        button->setShortcut(shortcut);
}

void translateAction(QAction *action)
{
    // Each text is looked up by its current built-in value; a text the table lacks is left as it
    // is.
    const TInterfaceTexts &texts = CurrentInterfaceTexts();
    // An action without a tool tip of its own shows its text as the tip; that follows the text.
    if (texts.Contains(action->toolTip()))
        action->setToolTip(texts.Text(action->toolTip()));
    // The icon text follows the text unless it was set apart (short texts under tool buttons).
    const QString iconText = action->iconText();
    // The icon text was captured above because QAction derives an unset icon text from the text,
    // so after setText it would already report the new text.
    if (texts.Contains(action->text()))
        action->setText(texts.Text(action->text()));
    if (texts.Contains(iconText))
        action->setIconText(texts.Text(iconText));
    if (texts.Contains(action->statusTip()))
        action->setStatusTip(texts.Text(action->statusTip()));
    if (QMenu *menu = action->menu(); menu && texts.Contains(menu->title()))
        menu->setTitle(texts.Text(menu->title()));
}

void translateHeaders(QAbstractItemModel *model)
{
    // A header view without a model has nothing to translate.
    if (!model)
        return;
    const TInterfaceTexts &texts = CurrentInterfaceTexts();
    for (const Qt::Orientation orientation : {Qt::Horizontal, Qt::Vertical}) {
        const int count = orientation == Qt::Horizontal ? model->columnCount() : model->rowCount();
        // At most the first 200 sections of each orientation are looked up, so a table of 1000
        // rows gets only rows 0 to 199 of its vertical header translated.
        for (int i = 0; i < count && i < 200; ++i) {
            const QString text = model->headerData(i, orientation).toString();
            if (texts.Contains(text))
                model->setHeaderData(i, orientation, texts.Text(text));
        }
    }
}

void translateWidget(QWidget *widget)
{
    const TInterfaceTexts &texts = CurrentInterfaceTexts();
    // apply takes any setter and calls it only when the table holds the current text, so a missing
    // entry leaves the property untouched.
    auto apply = [&texts](const QString &text, auto set) {
        if (texts.Contains(text))
            set(texts.Text(text));
    };
    // Title, tool tip and status tip are tried on every widget; the chain below then handles only
    // the first type whose cast succeeds.
    apply(widget->windowTitle(), [widget](const QString &t) { widget->setWindowTitle(t); });
    apply(widget->toolTip(), [widget](const QString &t) { widget->setToolTip(t); });
    apply(widget->statusTip(), [widget](const QString &t) { widget->setStatusTip(t); });
    if (auto *label = qobject_cast<QLabel *>(widget))
        apply(label->text(), [label](const QString &t) { label->setText(t); });
    else if (auto *button = qobject_cast<QAbstractButton *>(widget))
        apply(button->text(), [button](const QString &t) { setButtonText(button, t); });
    else if (auto *group = qobject_cast<QGroupBox *>(widget))
        apply(group->title(), [group](const QString &t) { group->setTitle(t); });
    else if (auto *menu = qobject_cast<QMenu *>(widget))
        apply(menu->title(), [menu](const QString &t) { menu->setTitle(t); });
    else if (auto *spin = qobject_cast<QSpinBox *>(widget)) {
        apply(spin->prefix(), [spin](const QString &t) { spin->setPrefix(t); });
        apply(spin->suffix(), [spin](const QString &t) { spin->setSuffix(t); });
    } else if (auto *spin = qobject_cast<QDoubleSpinBox *>(widget)) {
        apply(spin->prefix(), [spin](const QString &t) { spin->setPrefix(t); });
        apply(spin->suffix(), [spin](const QString &t) { spin->setSuffix(t); });
    } else if (auto *edit = qobject_cast<QLineEdit *>(widget))
        apply(edit->placeholderText(), [edit](const QString &t) { edit->setPlaceholderText(t); });
    else if (auto *combo = qobject_cast<QComboBox *>(widget); combo && !combo->isEditable())
        // Only fixed choices: an editable box holds what the user typed.
        for (int i = 0; i < combo->count(); ++i)
            apply(combo->itemText(i), [combo, i](const QString &t) { combo->setItemText(i, t); });
    else if (auto *tabs = qobject_cast<QTabBar *>(widget))
        for (int i = 0; i < tabs->count(); ++i) {
            apply(tabs->tabText(i), [tabs, i](const QString &t) { tabs->setTabText(i, t); });
            apply(tabs->tabToolTip(i), [tabs, i](const QString &t) { tabs->setTabToolTip(i, t); });
        }
    else if (auto *header = qobject_cast<QHeaderView *>(widget))
        translateHeaders(header->model());
    // Actions added to a widget, such as menu entries and tool bar buttons, need not be its
    // children, so they are taken from widget->actions() as well.
    for (QAction *action : widget->actions())
        translateAction(action);
}

// Translates each window as it is shown, and each workbench as it comes into the main window.
class TWindowTranslator : public QObject
{
public:
    using QObject::QObject;

    // Installed on the application, this filter sees every event of every object; it acts only on
    // Show events of widgets.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && watched->isWidgetType()) {
            auto *widget = static_cast<QWidget *>(watched);
            // A workbench is embedded in the main window and is not a window itself, so the
            // class-name test catches it when it is shown there.
            if (widget->isWindow() || widget->inherits("qarna::TJqMainForm"))
                TranslateTexts(widget);
        }
        // The filter runs before the widget receives Show, so texts are replaced before it
        // appears; returning false lets the event proceed.
        return false;
    }
};

} // namespace

void SetInterfaceLanguage(const QString &language)
{
    // Both the language texts and the table are reset first, so a switch to any non-English name
    // restores the Chinese quit question and caption and leaves the table empty.
    LanguageTexts() = TLanguageTexts();
    LanguageTexts().Language = language;
    CurrentInterfaceTexts() = TInterfaceTexts();
    // The filter is created once per process and never removed; after a switch back to Chinese it
    // stays installed, but TranslateTexts returns at once because the table is empty.
    static TWindowTranslator *translator = nullptr;
    if (!IsEnglishInterface())
        return;
    // Without a language file the table stays empty and windows keep their Chinese texts, while
    // the quit question and caption below still switch to English.
    if (const QString path = LanguageFile(language); !path.isEmpty())
        CurrentInterfaceTexts() = TInterfaceTexts::FromLanguageFile(path);
    LanguageTexts().QuitQuestion = QStringLiteral("Are you sure you want to quit?");
    LanguageTexts().MessageCaption = QStringLiteral("Qarna Fabric Design System");
    // Before an application object exists the filter cannot be installed; a later call made after
    // qApp exists installs it.
    if (!translator && qApp) {
        translator = new TWindowTranslator(qApp);
        qApp->installEventFilter(translator);
    }
}

QString StartLanguage(const QStringList &arguments, TApp &app)
{
    // "--language" needs a following argument; as the last argument it is ignored and the
    // remembered language is used.
    const qsizetype at = arguments.indexOf(QStringLiteral("--language"));
    if (at < 0 || at + 1 >= arguments.size())
        return app.Language;
    const QString chosen = arguments[at + 1].trimmed();
    // Only the exact name "English" is remembered as such. "--language French" saves "Chinese" but
    // returns "French", which IsEnglishInterface then treats as not English.
    const QString remembered = chosen == QLatin1String("English") ? QStringLiteral("English")
                                                                  : QStringLiteral("Chinese");
    try {
        // The setting is written only when it changes.
        if (app.Language != remembered)
            app.SaveLanguage(remembered);
    } catch (const std::exception &e) {
        // A settings file that cannot be written still lets this start use the language.
        qWarning("%s", qPrintable(exceptionMessage(e)));
    }
    return chosen;
}

bool IsEnglishInterface()
{
    // The default Language, "English1", fails this test, so the built-in Chinese is what a fresh
    // TLanguageTexts gives.
    return LanguageTexts().Language.trimmed() == QLatin1String("English");
}

void TranslateTexts(QWidget *widget)
{
    // An empty table means no English texts were loaded, so nothing is walked.
    if (!widget || CurrentInterfaceTexts().IsEmpty())
        return;
    translateWidget(widget);
    // Every descendant widget is handled first, then every descendant action, including actions
    // held by menus below the widget.
    for (QWidget *child : widget->findChildren<QWidget *>())
        translateWidget(child);
    for (QAction *action : widget->findChildren<QAction *>())
        translateAction(action);
}

TLanguageTexts &LanguageTexts()
{
    // Created on first use and shared by the whole process.
    static TLanguageTexts texts;
    return texts;
}

QString FormClassName(const QObject *form)
{
    QString name = QString::fromLatin1(form->metaObject()->className());
    // For "qarna::TFrmSysSet" the last colon is at index 6, so mid(7) gives "TFrmSysSet"; a name
    // without a namespace is returned whole.
    const qsizetype colon = name.lastIndexOf(u':');
    return colon < 0 ? name : name.mid(colon + 1);
}

QString LanguageFile(const QString &language)
{
    const QString fileName = language.trimmed() + QStringLiteral(".ini");
    QStringList folders;
    // Early in start-up App may not exist yet, and the workspace folder is then skipped.
    if (App)
        folders << App->AppPath;
    folders << QCoreApplication::applicationDirPath();
    // An installed program keeps its language files in share/qarna beside bin/.
    folders << QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../share/qarna"));
    // The first folder holding the file wins: workspace, then the program's folder, then
    // share/qarna.
    for (const QString &folder : folders) {
        const QString path = QDir(folder).filePath(fileName);
        if (QFileInfo::exists(path))
            return path;
    }
    return {};
}

void ApplyLanguage(const QString &language, const QString &section, QWidget *form)
{
    // Any language but English leaves the window's built-in texts and the Chinese quit question.
    if (language.trimmed() != QLatin1String("English"))
        return;
    const QString path = LanguageFile(language);
    if (!path.isEmpty())
        TranslateComponent(TIniFile(path), form, section);
    LanguageTexts().QuitQuestion = QStringLiteral("Are you sure you want to quit?");
    LanguageTexts().MessageCaption = QStringLiteral("Qarna Fabric Design System");
}

void TranslateComponent(const TIniFile &file, QObject *component, const QString &section)
{
    // The window is not among namedParts, so its title is read here under its class name, e.g.
    // "TFrmSysSet.Caption". Each ReadString falls back to the current text, so an absent key
    // changes nothing.
    if (auto *window = qobject_cast<QWidget *>(component); window && window->isWindow())
        window->setWindowTitle(
            file.ReadString(section, caption(FormClassName(window)), window->windowTitle()));

    for (QObject *part : namedParts(component)) {
        const QString name = part->objectName();
        // The order matters: QCheckBox and QToolButton are also QAbstractButtons and are caught
        // first. A check box therefore reads only its caption and a tool button only its hint,
        // while other buttons read both.
        if (auto *label = qobject_cast<QLabel *>(part)) {
            label->setText(file.ReadString(section, caption(name), label->text()));
        } else if (auto *check = qobject_cast<QCheckBox *>(part)) {
            check->setText(file.ReadString(section, caption(name), check->text()));
        } else if (auto *group = qobject_cast<QGroupBox *>(part)) {
            group->setTitle(file.ReadString(section, caption(name), group->title()));
        } else if (auto *tool = qobject_cast<QToolButton *>(part)) {
            tool->setToolTip(file.ReadString(section, hint(name), tool->toolTip()));
        } else if (auto *button = qobject_cast<QAbstractButton *>(part)) {
            setButtonText(button, file.ReadString(section, caption(name), button->text()));
            button->setToolTip(file.ReadString(section, hint(name), button->toolTip()));
        } else if (auto *menu = qobject_cast<QMenu *>(part)) {
            menu->setTitle(file.ReadString(section, caption(name), menu->title()));
        } else if (auto *action = qobject_cast<QAction *>(part)) {
            // An action always takes a caption; its icon text and hint are set only when their
            // keys exist, so an unset icon text keeps following the new text.
            action->setText(file.ReadString(section, caption(name), action->text()));
            // A shorter text under its tool button, where the caption would crowd the tool bar.
            if (file.ValueExists(section, name + QStringLiteral(".IconText")))
                action->setIconText(file.ReadString(section, name + QStringLiteral(".IconText"),
                                                    action->iconText()));
            // An action without a hint of its own keeps showing its caption as the hint.
            if (file.ValueExists(section, hint(name)))
                action->setToolTip(file.ReadString(section, hint(name), action->toolTip()));
        }
    }
}

void DumpCaptions(QStringList &list, QObject *component)
{
    // Appends to list without clearing it, one "key=text" line per text.
    auto line = [&](const QString &key, const QString &text) { list << key + u'=' + text; };
    // The type tests and keys follow TranslateComponent's order, so a dump holds the keys it
    // reads. The window title is not dumped, and each action gets a Hint line even when its tool
    // tip is only its text.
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
