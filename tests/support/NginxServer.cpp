/*
 * Runs a private nginx that serves one folder on 127.0.0.1. start() finds the program, takes a
 * free port from the system, writes a configuration into the temporary folder, launches the
 * process and then keeps connecting until the server accepts. baseAddress() is built from the port
 * that start() picks, so it is of use only after a successful start(). The destructor ends the
 * process.
 */
#include "NginxServer.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

namespace {

// Bounds the launch, the wait for the first accepted connection and each of the two waits in the
// destructor separately.
constexpr int START_TIMEOUT_MS = 5000;

quint16 freeLoopbackPort()
{
    // Listening on port 0 makes the system choose an unused port. The probe closes on return,
    // which leaves the port for nginx to bind.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

QString nginxBinary()
{
    const QString found = QStandardPaths::findExecutable(QStringLiteral("nginx"));
    if (!found.isEmpty())
        return found;
    // Debian installs nginx in /usr/sbin, which is often not on an ordinary user's PATH.
    return QStandardPaths::findExecutable(QStringLiteral("nginx"), {QStringLiteral("/usr/sbin")});
}

} // namespace

NginxServer::NginxServer(const QString& root)
    : m_root(root)
{}

NginxServer::~NginxServer()
{
    if (m_process.state() != QProcess::NotRunning) {
        // Asks first and kills only after the timeout. The process has to be gone before m_dir
        // deletes the folder with its pid file and log.
        m_process.terminate();
        if (!m_process.waitForFinished(START_TIMEOUT_MS)) {
            m_process.kill();
            m_process.waitForFinished(START_TIMEOUT_MS);
        }
    }
}

QString NginxServer::baseAddress() const
{
    return QStringLiteral("http://127.0.0.1:%1/").arg(m_port);
}

bool NginxServer::start(QString* error)
{
    const QString binary = nginxBinary();
    if (binary.isEmpty()) {
        *error = QStringLiteral("nginx is not installed (scripts/install-deps.sh installs it)");
        return false;
    }
    m_port = freeLoopbackPort();
    const QString dir = m_dir.path();
    // Without daemon and master process, nginx stays one foreground process, so m_process is the
    // server itself and terminate() reaches it. The temporary paths move into the test's folder
    // because the built-in ones may not be writable for the user.
    const QString config = QStringLiteral("daemon off;\nmaster_process off;\nworker_processes 1;\n"
                                          "pid %1/nginx.pid;\nerror_log %1/error.log;\n"
                                          "events { worker_connections 64; }\n"
                                          "http {\n"
                                          "    access_log off;\n"
                                          "    client_body_temp_path %1/body;\n"
                                          "    proxy_temp_path %1/proxy;\n"
                                          "    fastcgi_temp_path %1/fastcgi;\n"
                                          "    uwsgi_temp_path %1/uwsgi;\n"
                                          "    scgi_temp_path %1/scgi;\n"
                                          "    types { application/zip zip; }\n"
                                          "    default_type application/octet-stream;\n"
                                          "    server { listen 127.0.0.1:%2; root %3; }\n"
                                          "}\n")
                               .arg(dir)
                               .arg(m_port)
                               .arg(m_root);
    QFile file(m_dir.filePath(QStringLiteral("nginx.conf")));
    if (!file.open(QIODevice::WriteOnly) || file.write(config.toUtf8()) < 0) {
        *error = QStringLiteral("cannot write the nginx configuration");
        return false;
    }
    file.close();
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // The -e option names the error log for the time before the configuration has been read.
    m_process.start(binary, {QStringLiteral("-p"), dir, QStringLiteral("-c"), file.fileName(),
                             QStringLiteral("-e"), dir + QStringLiteral("/error.log")});
    if (!m_process.waitForStarted(START_TIMEOUT_MS)) {
        *error = QStringLiteral("nginx did not start");
        return false;
    }
    const QDeadlineTimer deadline(START_TIMEOUT_MS);
    while (!deadline.hasExpired() && m_process.state() == QProcess::Running) {
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, m_port);
        if (socket.waitForConnected(200))
            return true;
        // A refused connection fails at once, so the pause keeps the loop from spinning while
        // nginx opens its port.
        QThread::msleep(20);
    }
    *error = QStringLiteral("nginx does not answer on port %1").arg(m_port);
    return false;
}
