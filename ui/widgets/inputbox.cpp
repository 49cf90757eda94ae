#include "ui/widgets/inputbox.h"

#include <QInputDialog>

namespace qarna {

namespace {

TInputBox::Answerer &answerer()
{
    static TInputBox::Answerer instance;
    return instance;
}

} // namespace

std::optional<QString> TInputBox::ask(QWidget *parent, const QString &caption,
                                      const QString &prompt, const QString &defaultText)
{
    if (answerer())
        return answerer()({caption, prompt, defaultText});
    bool ok = false;
    const QString text
        = QInputDialog::getText(parent, caption, prompt, QLineEdit::Normal, defaultText, &ok);
    if (!ok)
        return std::nullopt;
    return text;
}

void TInputBox::setAnswerer(Answerer answerer_)
{
    answerer() = std::move(answerer_);
}

} // namespace qarna
