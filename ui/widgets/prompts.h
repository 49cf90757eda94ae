#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace qarna {

// Message and question boxes of the interface. Tests install an answerer that records each
// prompt and answers it, so no modal loop runs.
class TPrompts
{
public:
    enum class Kind { Information, Warning, Error, Question };

    struct Prompt
    {
        Kind kind;
        QString caption;
        QString text;
    };

    // Returns true for yes (questions) and is ignored for the other kinds.
    using Answerer = std::function<bool(const Prompt &)>;

    static void information(QWidget *parent, const QString &caption, const QString &text);
    static void warning(QWidget *parent, const QString &caption, const QString &text);
    static void error(QWidget *parent, const QString &caption, const QString &text);
    // Yes/no question; true on yes.
    static bool question(QWidget *parent, const QString &caption, const QString &text);

    // Installs an answerer for tests; an empty one restores the real boxes.
    static void setAnswerer(Answerer answerer);

private:
    static bool ask(QWidget *parent, const Prompt &prompt);
};

} // namespace qarna
