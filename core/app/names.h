#pragma once

#include <QString>

namespace qarna {

// Longest name of a library record (fabric, yarn, weave): names are listed, searched, printed
// and shown in messages, so a name of megabytes would make each of those crawl.
constexpr int kMaxNameLength = 200;

// True when text holds a control character (a terminal escape, a line break, NUL...).
bool HasControlCharacter(const QString &text);

// Why name cannot be stored ("名称太长…", "名称中有控制字符"); empty when it can.
QString NameProblem(const QString &name);

} // namespace qarna
