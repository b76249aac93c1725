#pragma once

#include <QByteArray>
#include <QDomDocument>
#include <QList>
#include <optional>

// Content XML as the application reads it: byte-order mark skipped, comments and processing
// instructions dropped, CDATA sections turned into plain text, whitespace-only text dropped,
// document order kept.
namespace Xml {

// Largest content file read; guards against entity blow-ups and runaway files.
inline constexpr qint64 MAX_FILE_BYTES = 8 * 1024 * 1024;
// Deepest element nesting accepted.
inline constexpr int MAX_DEPTH = 256;

std::optional<QDomDocument> parse(const QByteArray& bytes);

// Text of the element's first text child (empty when there is none).
QString firstText(const QDomNode& node);
// Child elements of node in document order, optionally only those named tag.
QList<QDomElement> childElements(const QDomNode& node, const QString& tag = {});

} // namespace Xml
