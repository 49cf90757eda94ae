/*
 * Shows message, yes/no and multi-button boxes. Every prompt passes through translated() first and
 * then goes either to a test hook or to a modal QMessageBox. Two function-local hooks are shared
 * by the whole process. The choice answerer is used only by choice(). The plain answerer is used
 * by ask(), and also by choice() when no choice answerer is set. changedElsewhere and saveChanges
 * build fixed three-button choices on choice(), and maySave acts on the saveChanges answer.
 */
#include "ui/widgets/prompts.h"

#include "core/app/interfacetexts.h"

#include <QMessageBox>
#include <QPushButton>

namespace qarna {

namespace {

// Each hook is a function-local static built on first call. An empty std::function means no hook
// is installed, and every caller tests for that before calling it.
TPrompts::Answerer &answerer()
{
    static TPrompts::Answerer instance;
    return instance;
}

TPrompts::ChoiceAnswerer &choiceAnswerer()
{
    static TPrompts::ChoiceAnswerer instance;
    return instance;
}

// The prompt in the interface language: texts filled in before they got here are translated
// when the whole text has a translation.
TPrompts::Prompt translated(TPrompts::Prompt prompt)
{
    prompt.caption = Tx(prompt.caption);
    prompt.text = Tx(prompt.text);
    // Button texts are translated as well, so a choice answerer sees the same texts the box would
    // show.
    for (QString &choice : prompt.choices)
        choice = Tx(choice);
    return prompt;
}

} // namespace

void TPrompts::setChoiceAnswerer(ChoiceAnswerer a)
{
    choiceAnswerer() = std::move(a);
}

int TPrompts::choice(QWidget *parent, const QString &caption, const QString &text,
                     const QStringList &choices, int defaultChoice)
{
    // The prompt given to either answerer is already translated. The box below uses the translated
    // texts, but takes its button count from the untranslated list, which has the same length.
    const Prompt prompt = translated({Kind::Choice, caption, text, choices, defaultChoice});
    if (choiceAnswerer())
        return choiceAnswerer()(prompt);
    // With only the plain answerer installed, its bool result is dropped and the default index is
    // returned, so tests answering yes/no still get a fixed choice.
    if (answerer()) {
        answerer()(prompt);
        return defaultChoice;
    }
    QMessageBox box(QMessageBox::Question, prompt.caption, prompt.text, QMessageBox::NoButton,
                    parent);
    QList<QAbstractButton *> buttons;
    for (qsizetype i = 0; i < choices.size(); ++i) {
        // Only the last button gets RejectRole and the rest AcceptRole; for the three-button
        // prompts below, that last button is Cancel.
        const auto role
            = i + 1 == choices.size() ? QMessageBox::RejectRole : QMessageBox::AcceptRole;
        QPushButton *button = box.addButton(prompt.choices[i], role);
        buttons.append(button);
        // A defaultChoice outside 0..size-1 leaves the box with no default button.
        if (i == defaultChoice)
            box.setDefaultButton(button);
    }
    box.exec();
    // indexOf yields -1 for any button not in the list, a null one included.
    return int(buttons.indexOf(box.clickedButton()));
}

TPrompts::ChangedElsewhere TPrompts::changedElsewhere(QWidget *parent, const QString &caption,
                                                      const QString &text)
{
    // Default index 2 is the last button, Cancel, so Enter cancels rather than overwrites.
    const int answer = choice(parent, caption, text,
                              {Tx(QStringLiteral("覆盖")), Tx(QStringLiteral("另存为")),
                               Tx(QStringLiteral("取消"))},
                              2);
    // Any other answer, including -1 from a closed box, maps to Cancel.
    return answer == 0 ? ChangedElsewhere::Overwrite
        : answer == 1  ? ChangedElsewhere::SaveAs
                       : ChangedElsewhere::Cancel;
}

TPrompts::SaveChanges TPrompts::saveChanges(QWidget *parent, const QString &caption,
                                            const QString &text)
{
    // Default 0 makes Enter save. With only the plain answerer installed, choice also returns 0,
    // so such tests see Save.
    const int answer = choice(parent, caption, text,
                              {Tx(QStringLiteral("保存")), Tx(QStringLiteral("不保存")),
                               Tx(QStringLiteral("取消"))},
                              0);
    return answer == 0 ? SaveChanges::Save
        : answer == 1  ? SaveChanges::Discard
                       : SaveChanges::Cancel;
}

bool TPrompts::maySave(QWidget *parent, const QString &caption, const QString &text,
                       const std::function<bool()> &save)
{
    switch (saveChanges(parent, caption, text)) {
    case SaveChanges::Save:
        // The caller's save result decides, so a failed save returns false just as Cancel does.
        return save();
    case SaveChanges::Discard:
        return true;
    case SaveChanges::Cancel:
        return false;
    }
    // Reached only for a value outside the three enumerators.
    return false;
}

void TPrompts::setAnswerer(Answerer a)
{
    answerer() = std::move(a);
}

bool TPrompts::ask(QWidget *parent, const Prompt &original)
{
    const Prompt prompt = translated(original);
    // With an answerer installed no box is shown. The information, warning and error wrappers drop
    // this return value.
    if (answerer())
        return answerer()(prompt);
    switch (prompt.kind) {
    case Kind::Information:
        QMessageBox::information(parent, prompt.caption, prompt.text);
        return true;
    case Kind::Warning:
        QMessageBox::warning(parent, prompt.caption, prompt.text);
        return true;
    case Kind::Error:
        QMessageBox::critical(parent, prompt.caption, prompt.text);
        return true;
    case Kind::Choice:
        // Choice prompts are shown only through choice(); without an answerer one ends here as
        // false.
        return false;
    case Kind::Question:
    {
        QMessageBox box(QMessageBox::Information, prompt.caption, prompt.text,
                        QMessageBox::Yes | QMessageBox::No, parent);
        box.setDefaultButton(QMessageBox::Yes);
        // Yes is the default button, so Enter answers true; any other result, including No,
        // returns false.
        return box.exec() == QMessageBox::Yes;
    }
    }
    return false;
}

void TPrompts::information(QWidget *parent, const QString &caption, const QString &text)
{
    ask(parent, {Kind::Information, caption, text});
}

void TPrompts::warning(QWidget *parent, const QString &caption, const QString &text)
{
    ask(parent, {Kind::Warning, caption, text});
}

void TPrompts::error(QWidget *parent, const QString &caption, const QString &text)
{
    ask(parent, {Kind::Error, caption, text});
}

bool TPrompts::question(QWidget *parent, const QString &caption, const QString &text)
{
    return ask(parent, {Kind::Question, caption, text});
}

} // namespace qarna
