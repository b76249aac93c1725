/*
 * Accepts connections on a local port, collects each request up to its blank line and answers it
 * once, from the response registered for its path. Each request is counted by path, known or not.
 * Faults are produced by sending only part of the body and then closing, pausing or staying
 * silent; if several are set, a stall wins over a cut and a cut over a pause.
 */
#include "FaultServer.h"

#include <QTimer>

FaultServer::FaultServer()
{
    connect(&m_server, &QTcpServer::newConnection, this, &FaultServer::onConnection);
    // Port 0 lets the system pick a free one, which baseAddress() reads back.
    m_server.listen(QHostAddress::LocalHost, 0);
}

FaultServer::~FaultServer()
{
    // Closes connections a stall has left open; those already deleted read as null.
    for (const QPointer<QTcpSocket>& socket : std::as_const(m_sockets)) {
        if (socket)
            socket->abort();
    }
}

QString FaultServer::baseAddress() const
{
    return QStringLiteral("http://127.0.0.1:%1/").arg(m_server.serverPort());
}

int FaultServer::totalRequests() const
{
    int total = 0;
    for (int count : m_requests)
        total += count;
    return total;
}

void FaultServer::onConnection()
{
    while (QTcpSocket* socket = m_server.nextPendingConnection()) {
        socket->setParent(this);
        m_sockets << socket;
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadable(socket); });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }
}

void FaultServer::onReadable(QTcpSocket* socket)
{
    // A request may arrive in pieces, so they are joined per socket.
    QByteArray& request = m_pending[socket];
    request += socket->readAll();
    if (!request.contains("\r\n\r\n"))
        return;
    // "GET /a.zip HTTP/1.1" yields "/a.zip", so paths given to serve() need the leading slash. The
    // words are copies and outlast the removal of request's buffer.
    const QList<QByteArray> words = request.left(request.indexOf("\r\n")).split(' ');
    m_pending.remove(socket);
    disconnect(socket, &QTcpSocket::readyRead, this, nullptr);
    const QString path = words.size() >= 2 ? QString::fromLatin1(words.at(1)) : QString();
    respond(socket, path);
}

void FaultServer::respond(QTcpSocket* socket, const QString& path)
{
    ++m_requests[path];
    const Response response = m_responses.value(path, Response{.status = 404, .body = "not here"});
    QByteArray head = "HTTP/1.1 " + QByteArray::number(response.status) + " Test\r\n";
    // A body of 100 bytes announced as 500 leaves the client waiting for 400 more. With no length,
    // only the close marks the end.
    if (response.announceLength)
        head += "Content-Length: " +
                QByteArray::number(response.announced >= 0 ? response.announced
                                                           : response.body.size()) +
                "\r\n";
    head += "Content-Type: application/zip\r\nConnection: close\r\n\r\n";
    socket->write(head);
    if (response.stallAfter >= 0) {
        socket->write(response.body.left(response.stallAfter));
        return;
    }
    if (response.cutAfter >= 0) {
        socket->write(response.body.left(response.cutAfter));
        // Closes only after the bytes already written have gone out.
        socket->disconnectFromHost();
        return;
    }
    if (response.pauseAfter >= 0) {
        socket->write(response.body.left(response.pauseAfter));
        // The client may hang up during the pause, which deletes the socket.
        QPointer<QTcpSocket> guarded(socket);
        QTimer::singleShot(PAUSE_MS, this,
                           [guarded, rest = response.body.mid(response.pauseAfter)] {
                               if (!guarded)
                                   return;
                               guarded->write(rest);
                               guarded->disconnectFromHost();
                           });
        return;
    }
    socket->write(response.body);
    socket->disconnectFromHost();
}
