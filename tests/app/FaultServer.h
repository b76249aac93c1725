#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>

// A small HTTP server on 127.0.0.1 that answers each path the way a test asks: a body cut short,
// no Content-Length, a stall, an error status. Paths it does not know answer 404.
class FaultServer : public QObject
{
    Q_OBJECT

public:
    struct Response
    {
        int status = 200;
        QByteArray body;
        bool announceLength = true;
        // The Content-Length announced, when it is not the body's.
        qint64 announced = -1;
        // Body bytes sent before the connection is closed; -1 sends them all.
        qint64 cutAfter = -1;
        // Body bytes sent before the server falls silent, keeping the connection open.
        qint64 stallAfter = -1;
        // Body bytes sent before a short pause, so the client reports progress part-way.
        qint64 pauseAfter = -1;
    };

    FaultServer();
    ~FaultServer() override;

    bool isListening() const { return m_server.isListening(); }
    // "http://127.0.0.1:PORT/"
    QString baseAddress() const;
    void serve(const QString& path, Response response) { m_responses.insert(path, response); }
    int requests(const QString& path) const { return m_requests.value(path); }
    int totalRequests() const;

private:
    void onConnection();
    void onReadable(QTcpSocket* socket);
    void respond(QTcpSocket* socket, const QString& path);

    static constexpr int PAUSE_MS = 150;

    QTcpServer m_server;
    QHash<QString, Response> m_responses;
    QHash<QString, int> m_requests;
    QHash<QTcpSocket*, QByteArray> m_pending;
    QList<QPointer<QTcpSocket>> m_sockets;
};
