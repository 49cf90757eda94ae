/*
 * Asks a one-line text question with QInputDialog, unless an answerer installed through
 * setAnswerer replies instead. The answerer is held in one function-local static.
 */
#include "ui/widgets/inputbox.h"

#include "core/app/interfacetexts.h"

#include <QInputDialog>

namespace qarna {

namespace {

TInputBox::Answerer &answerer()
{
    // Created empty on first use; while it stays empty, ask uses the real dialog.
    static TInputBox::Answerer instance;
    return instance;
}

} // namespace

std::optional<QString> TInputBox::ask(QWidget *parent, const QString &caption,
                                      const QString &prompt, const QString &defaultText)
{
    // The question in the interface language; the default answer is the user's data.
    if (answerer())
        return answerer()({Tx(caption), Tx(prompt), defaultText});
    bool ok = false;
    const QString text = QInputDialog::getText(parent, Tx(caption), Tx(prompt), QLineEdit::Normal,
                                               defaultText, &ok);
    // Cancel gives nullopt, so a confirmed empty text stays distinct from cancelling.
    if (!ok)
        return std::nullopt;
    return text;
}

void TInputBox::setAnswerer(Answerer answerer_)
{
    answerer() = std::move(answerer_);
}

} // namespace qarna
