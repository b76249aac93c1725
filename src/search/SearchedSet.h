#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

// What the search reads of a self-review set file: the root's mod, sys and r, and the img of
// every row in document order. Read on a worker, straight from the bytes.
struct SearchedSet
{
    QString mod;
    QString sys;
    QString r;
    QStringList images;

    // Nothing for a file the content reader would not read, or one with more rows than a set may
    // have.
    static std::optional<SearchedSet> read(const QByteArray& bytes);
};
