/*
 * Checks a library record name for length and control characters, giving the first problem as a
 * message for the user, or empty text when the name can be stored.
 */
#include "core/app/names.h"

#include "core/app/interfacetexts.h"

#include <algorithm>

namespace qarna {

bool HasControlCharacter(const QString &text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.category() == QChar::Other_Control; });
}

QString NameProblem(const QString &name)
{
    if (name.size() > kMaxNameLength)
        return Tx(QStringLiteral("名称太长（%1 个字符，最多 %2 个）")).arg(name.size()).arg(kMaxNameLength);
    if (HasControlCharacter(name))
        return Tx(QStringLiteral("名称中有控制字符"));
    return {};
}

} // namespace qarna
