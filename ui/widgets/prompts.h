#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

namespace qarna {

// Message and question boxes of the interface. Tests install an answerer that records each
// prompt and answers it, so no modal loop runs.
class TPrompts
{
public:
    enum class Kind { Information, Warning, Error, Question, Choice };

    struct Prompt
    {
        Kind kind;
        QString caption;
        QString text;
        // The buttons of a choice, and the one Enter presses.
        QStringList choices = {};
        int defaultChoice = 0;
    };

    // Returns true for yes (questions) and is ignored for the other kinds.
    using Answerer = std::function<bool(const Prompt &)>;

    static void information(QWidget *parent, const QString &caption, const QString &text);
    static void warning(QWidget *parent, const QString &caption, const QString &text);
    static void error(QWidget *parent, const QString &caption, const QString &text);
    // Yes/no question; true on yes.
    static bool question(QWidget *parent, const QString &caption, const QString &text);

    // A question with several answers; returns the index of the button pressed, or -1 when
    // the box was closed without one.
    static int choice(QWidget *parent, const QString &caption, const QString &text,
                      const QStringList &choices, int defaultChoice);

    // A save found the library row saved elsewhere since it was read: text says so and what each
    // answer does. Overwrite, SaveAs or Cancel (also when the box is closed).
    enum class ChangedElsewhere { Overwrite, SaveAs, Cancel };
    static ChangedElsewhere changedElsewhere(QWidget *parent, const QString &caption,
                                             const QString &text);

    // Unsaved work is about to be dropped: text names it. Save, Discard or Cancel (also when the
    // box is closed); Enter saves.
    enum class SaveChanges { Save, Discard, Cancel };
    static SaveChanges saveChanges(QWidget *parent, const QString &caption, const QString &text);
    // Asks saveChanges and acts on it: true when the work may go (saved by save, or let go),
    // false when the user cancelled or save failed.
    static bool maySave(QWidget *parent, const QString &caption, const QString &text,
                        const std::function<bool()> &save);

    // Installs an answerer for tests; an empty one restores the real boxes.
    static void setAnswerer(Answerer answerer);
    // Answers choices in tests; without one, an installed answerer takes the default button.
    using ChoiceAnswerer = std::function<int(const Prompt &)>;
    static void setChoiceAnswerer(ChoiceAnswerer answerer);

private:
    static bool ask(QWidget *parent, const Prompt &prompt);
};

} // namespace qarna
