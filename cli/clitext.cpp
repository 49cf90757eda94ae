/*
 * Checks each character's Unicode category and replaces only the Cc ones, working on a copy.
 */
#include "cli/clicommand.h"

namespace qarna::cli {

QString terminalText(const QString &text)
{
    QString result = text;
    for (QChar &c : result)
        if (c.category() == QChar::Other_Control)
            c = u'?';
    return result;
}

} // namespace qarna::cli
