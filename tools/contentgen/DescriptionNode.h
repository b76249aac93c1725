#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <optional>

// One line of the description file with the lines indented under it. A line is a keyword,
// positional words or "quoted texts", and key=value settings.
struct DescriptionNode
{
    QString keyword;
    QStringList args;
    QMap<QString, QString> settings;
    int line = 0;
    QList<DescriptionNode> children;

    QString arg(int i) const { return i < args.size() ? args.at(i) : QString(); }
    QString setting(const QString& key, const QString& fallback = {}) const
    {
        return settings.value(key, fallback);
    }

    // Reads the indented text into a tree under an unnamed root; nothing and an error text
    // ("line N: ...") when the text is malformed.
    static std::optional<DescriptionNode> parse(const QString& text, QString* error);
};
