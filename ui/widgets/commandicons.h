#pragma once

#include <QIcon>
#include <QString>

namespace qarna {

// The tool bar pictures of the fabric design and weave editor commands, drawn here so that they
// need no icon theme and stay sharp at any screen scale. Empty for a command without a picture.
QIcon commandIcon(const QString &commandName);

} // namespace qarna
