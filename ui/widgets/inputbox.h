#pragma once

#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace qarna {

// One-line input boxes of the interface. Tests install an answerer that returns the typed text
// (or nothing for cancel), so no modal loop runs.
class TInputBox
{
public:
    struct Request
    {
        QString caption;
        QString prompt;
        QString defaultText;
    };
    using Answerer = std::function<std::optional<QString>(const Request &)>;

    // The text the user confirmed, or nothing when the box was cancelled.
    static std::optional<QString> ask(QWidget *parent, const QString &caption,
                                      const QString &prompt, const QString &defaultText);
    // Installs an answerer for tests; an empty one restores the real box.
    static void setAnswerer(Answerer answerer);
};

} // namespace qarna
