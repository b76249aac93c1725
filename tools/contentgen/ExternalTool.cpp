/*
 * Looks up a command-line program once and runs it to completion, reporting the outcome as a
 * string that is empty on success. The lookup in the constructor decides whether run goes ahead or
 * answers with missingMessage. A run then starts the process, feeds it the input, closes that
 * channel and waits for the exit.
 */
#include "ExternalTool.h"

#include <QProcess>
#include <QStandardPaths>
#include <algorithm>

ExternalTool::ExternalTool(const QString& program, const QString& package)
    : m_program(program)
    , m_package(package)
    , m_path(QStandardPaths::findExecutable(program))
{}

QString ExternalTool::missingMessage() const
{
    return QStringLiteral("%1 not found on the PATH; install the Debian package %2 "
                          "(apt-get install %2)")
        .arg(m_program, m_package);
}

QString ExternalTool::run(const QStringList& arguments, const QByteArray& input,
                          int timeoutMs) const
{
    if (!found())
        return missingMessage();
    QProcess process;
    // Puts error output into the same stream, so the readAll below picks up both.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(m_path, arguments);
    if (!process.waitForStarted(30000))
        return QStringLiteral("%1 did not start: %2").arg(m_program, process.errorString());
    qint64 written = 0;
    while (written < input.size()) {
        const qint64 n = process.write(input.constData() + written,
                                       std::min<qint64>(input.size() - written, 1 << 20));
        if (n < 0)
            return QStringLiteral("%1: cannot write its input").arg(m_program);
        written += n;
        while (process.bytesToWrite() > (4 << 20))
            process.waitForBytesWritten(30000);
    }
    while (process.bytesToWrite() > 0)
        if (!process.waitForBytesWritten(30000))
            break;
    // Signals end of input; a program that reads until then would otherwise not finish before the
    // timeout.
    process.closeWriteChannel();
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished(5000);
        return QStringLiteral("%1 did not finish").arg(m_program);
    }
    // Both are checked because an exit code means nothing after a crash.
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        return QStringLiteral("%1 failed (exit code %2): %3")
            .arg(m_program)
            .arg(process.exitCode())
            .arg(QString::fromLocal8Bit(process.readAll()).trimmed().left(400));
    }
    return {};
}
