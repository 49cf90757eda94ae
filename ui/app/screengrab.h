#pragma once

#include <QString>
#include <QStringList>

namespace qarna {

// "--grab FILE [--grab-delay MS]": after the delay, saves a picture of the whole screen as PNG
// and quits. Lets a developer or a test script look at the running program on a virtual screen.
// Returns false when the arguments ask for no grab.
bool scheduleScreenGrab(const QStringList &arguments);

} // namespace qarna
