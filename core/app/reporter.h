#pragma once

#include <QString>

#include <functional>

namespace qarna {

// How a model operation tells the user something without owning a window: the GUI installs a
// function that shows a message box, the command-line tool prints, tests capture the text.
using TReporter = std::function<void(const QString &message)>;

inline void report(const TReporter &reporter, const QString &message)
{
    if (reporter)
        reporter(message);
}

} // namespace qarna
