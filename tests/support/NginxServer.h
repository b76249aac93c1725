#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

// nginx serving a folder on a free loopback port, with a configuration of its own in a temporary
// folder; stopped with the object.
class NginxServer
{
public:
    explicit NginxServer(const QString& root);
    ~NginxServer();

    // False with error filled when nginx cannot be started or does not answer.
    bool start(QString* error);
    // "http://127.0.0.1:PORT/"
    QString baseAddress() const;

private:
    QString m_root;
    QTemporaryDir m_dir;
    QProcess m_process;
    quint16 m_port = 0;
};
