#pragma once

#include <QObject>
#include <QStringList>

#include <functional>

class QLocalServer;

namespace qarna {

// One program per user and workspace: a second start with files hands them to the one already
// running (over a local socket) and ends, as desktop users expect of a double click.
class TSingleInstance : public QObject
{
    Q_OBJECT
public:
    // The socket name of a user's program on a workspace.
    static QString ServerName(const QString &workspace);
    // Sends the files (absolute paths) to the program listening on name; true when it took
    // them, false when none runs there.
    static bool HandOver(const QString &name, const QStringList &files);

    // Listens on name; opened receives the files another start hands over, from the event loop
    // after the socket's handler has returned (so that it may show messages). False when the
    // name cannot be taken (the program then just runs alone).
    bool Listen(const QString &name, std::function<void(const QStringList &)> opened);

private:
    QLocalServer *m_server = nullptr;
    std::function<void(const QStringList &)> m_opened;
};

} // namespace qarna
