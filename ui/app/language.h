#pragma once

#include <QString>
#include <QStringList>

class QObject;
class QWidget;

namespace qarna {

class TApp;
class TIniFile;

// Interface texts that change with the language.
struct TLanguageTexts
{
    // The built-in texts are Chinese; only "English" (blanks around it ignored) switches.
    QString Language = QStringLiteral("English1");
    QString QuitQuestion = QStringLiteral("您确定要退出吗？");
    QString MessageCaption = QStringLiteral("Qarna织物设计系统");
};
TLanguageTexts &LanguageTexts();

// Reads "<language>.ini" (workspace first, then the program's folder) and replaces the
// window's texts from the given section; then switches the quit question and message caption.
void ApplyLanguage(const QString &language, const QString &section, QWidget *form);
// Sets the texts of component and everything it holds from section; missing keys keep the text.
// An action may also have "Name.IconText", a shorter text for its tool button.
void TranslateComponent(const TIniFile &file, QObject *component, const QString &section);
// Appends the translatable texts of component as "Name.Caption=text" / "Name.Hint=text" lines.
void DumpCaptions(QStringList &list, QObject *component);

// Chooses the interface language of this run. "English" loads the language file's texts (its
// section "Texts", looked up by the built-in text) and translates every window as it is shown,
// also windows that have no section of their own, message boxes and menus; any other name keeps
// the built-in Chinese.
void SetInterfaceLanguage(const QString &language);
bool IsEnglishInterface();
// The interface language of this start: the one the command line names ("--language NAME"),
// which is remembered in the settings for the next starts, else the remembered one.
QString StartLanguage(const QStringList &arguments, TApp &app);
// Replaces the built-in texts of widget and everything it holds (captions, labels, buttons,
// menus, actions, tool tips, tabs, headers, choices, place-holder texts) that the current
// language has. Cells of tables and lists are data and stay as they are.
void TranslateTexts(QWidget *widget);

// The language file path for a language name, or empty when there is none.
QString LanguageFile(const QString &language);
// Class name of a window without our namespace, the section and caption key of its texts.
QString FormClassName(const QObject *form);

} // namespace qarna
