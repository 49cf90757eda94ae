#pragma once

#include <QStringList>

namespace qarna {

// Splits text the way the settings lists were always split: at the delimiter and also at any
// blank or control character, with double-quoted items kept whole (a doubled quote inside is one
// quote). Empty items between two delimiters are kept, a trailing delimiter adds an empty item.
QStringList splitDelimitedText(const QString &text, QChar delimiter, QChar quote = u'"');

} // namespace qarna
