#include "ui/app/singleinstance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>

namespace qarna {

namespace {

constexpr int kWaitMs = 3000;

} // namespace

QString TSingleInstance::ServerName(const QString &workspace)
{
    const QByteArray key = (qEnvironmentVariable("USER") + u'|' + QDir(workspace).absolutePath()).toUtf8();
    return QStringLiteral("qarna-") + QString::fromLatin1(QCryptographicHash::hash(key, QCryptographicHash::Sha1).toHex().left(16));
}

bool TSingleInstance::HandOver(const QString &name, const QStringList &files)
{
    QLocalSocket socket;
    socket.connectToServer(name);
    if (!socket.waitForConnected(kWaitMs))
        return false;
    socket.write(files.join(u'\n').toUtf8() + "\n\n");
    if (!socket.waitForBytesWritten(kWaitMs))
        return false;
    // The running program answers once it has the files.
    return socket.waitForReadyRead(kWaitMs) && socket.readAll().startsWith("ok");
}

bool TSingleInstance::Listen(const QString &name, std::function<void(const QStringList &)> opened)
{
    m_opened = std::move(opened);
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(name)) {
        // A socket left by a program that ended without closing it: take the name over.
        QLocalServer::removeServer(name);
        if (!m_server->listen(name))
            return false;
    }
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *socket = m_server->nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
                const QByteArray all = socket->peek(socket->bytesAvailable());
                if (!all.endsWith("\n\n"))
                    return; // the rest is on its way
                const QString text = QString::fromUtf8(socket->readAll()).trimmed();
                socket->write("ok\n");
                socket->flush();
                const QStringList files = text.split(u'\n', Qt::SkipEmptyParts);
                // Opened after this handler has returned: opening may show a message, and a
                // message box run from inside the socket's handler lets the socket be freed
                // under it.
                if (m_opened && !files.isEmpty())
                    QMetaObject::invokeMethod(
                        this, [this, files] { m_opened(files); }, Qt::QueuedConnection);
            });
        }
    });
    return true;
}

} // namespace qarna
