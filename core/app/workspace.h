#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace qarna {

// The workspace folder of a run: "--workspace DIR" (or "--workspace=DIR") on the command line,
// else the environment variable QARNA_HOME, else the program's own folder.
QString resolveWorkspace(const QStringList &arguments, const QString &programFolder);
// Whether the program in programFolder is an installed one: <prefix>/bin with its files in
// <prefix>/share/qarna, and no workspace of its own there.
bool IsInstalledProgram(const QString &programFolder);
// The user's own workspace of an installed program: qarna in the user's data folder
// ($XDG_DATA_HOME, by default ~/.local/share).
QString UserWorkspace();
// The arguments without "--workspace DIR", for the command parsers that follow.
QStringList withoutWorkspaceOption(const QStringList &arguments);

// Folders every workspace has, relative to its root.
QStringList workspaceFolders();

class TApp;

using TProgress = std::function<void(const QString &)>;
// Fills a new library that is open on the given data module.
using TLibrarySeeder = std::function<void(TApp &, const TProgress &)>;

// Makes a new workspace in dir: its folders, Config/Config.inf with every default, the print
// template folders with their layout files, and a new library (full schema and the twelve
// monthly library sets) that seed then fills. An existing library is never overwritten: throws
// Exception instead. progress receives one line per step.
void createWorkspace(const QString &dir, const TProgress &progress, const TLibrarySeeder &seed);

} // namespace qarna
