#pragma once

#include <QString>
#include <QStringList>
#include <QTextStream>

#include <functional>

namespace qarna::cli {

struct TCliContext
{
    QString workspace;   // resolved workspace folder
    QTextStream &out;
    QTextStream &err;
};

// One subcommand of qarna-cli. run returns the process exit code.
struct TCliCommand
{
    QString name;
    QString usage;
    QString summary;
    std::function<int(TCliContext &, const QStringList &args)> run;
};

QList<TCliCommand> workspaceCommands();
QList<TCliCommand> fabricCommands();
QList<TCliCommand> tryonCommands();
QList<TCliCommand> yarnCommands();
QList<TCliCommand> colourCommands();
QList<TCliCommand> dbCommands();

// The hidden command the program runs to read a spreadsheet lifting plan in a process of its
// own: "read-sheet-cells FILE.xls" writes the first worksheet's cells as a JSON array of rows.
int readSheetCells(TCliContext &ctx, const QStringList &args);

// Text from the library (a fabric or yarn name) as it may be written to a terminal: control
// characters, and with them terminal escape sequences, are replaced by "?".
QString terminalText(const QString &text);

// Exit codes shared by all commands.
constexpr int kExitOk = 0;
constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

} // namespace qarna::cli
