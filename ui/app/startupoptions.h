#pragma once

#include <QStringList>

namespace qarna {

class TFrmDeSignMain;

// Options of the program for checking and documentation: "--open-fabric ID" opens a library
// fabric, "--workbench fabric|weave|yarn|tryon" switches to a workbench, "--screenshot FILE"
// saves a picture of the main window once all that is drawn and quits. Returns false when the
// options are wrong (the reason is printed).
// "--show NAME" opens the named window or dialog (its class name) the way a user opens it,
// over the main window; with "--screenshot" the picture shows it there.
bool applyStartupOptions(TFrmDeSignMain &mainWindow, const QStringList &arguments);

// The class names "--show" accepts.
QStringList ShowableWindowNames();

// The files named on the command line (arguments[0] is the program): every argument that is
// not an option or an option's value.
QStringList PositionalFiles(const QStringList &arguments);

} // namespace qarna
