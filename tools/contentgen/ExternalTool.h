#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// A program the generator runs, found on the PATH, with the Debian package that provides it.
class ExternalTool
{
public:
    ExternalTool(const QString& program, const QString& package);

    bool found() const { return !m_path.isEmpty(); }
    QString missingMessage() const;
    // Runs the program with the arguments (never through a shell), feeding it input; an error
    // text naming the program and its output, or nothing.
    QString run(const QStringList& arguments, const QByteArray& input = {},
                int timeoutMs = 120000) const;

private:
    QString m_program;
    QString m_package;
    QString m_path;
};
