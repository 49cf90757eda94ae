/*
 * Copies an editor's state text between undo snapshots.
 */
#include "core/fabric/originator.h"

#include "core/app/exception.h"
#include "core/app/interfacetexts.h"

namespace qarna {

void TOriginator::Assign(const TPersistent &source)
{
    // Only another TOriginator can be assigned; any other TPersistent throws instead.
    const auto *other = dynamic_cast<const TOriginator *>(&source);
    if (!other)
        throw Exception(QStringLiteral("EConvertError"),
                        Tx(QStringLiteral("不能把其他类型的对象赋给 TOriginator")));
    State = other->State;
}

} // namespace qarna
