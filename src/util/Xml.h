#pragma once

#include "ContentLimits.h"

#include <QByteArray>
#include <QDomDocument>
#include <QList>
#include <optional>

// Content XML as the application reads it: byte-order mark skipped, comments and processing
// instructions dropped, CDATA sections turned into plain text, whitespace-only text dropped,
// document order kept.
namespace Xml {

// Nothing for a file that is not well-formed, declares entities, or passes the limits of size,
// element count or nesting (ContentLimits).
std::optional<QDomDocument> parse(const QByteArray& bytes);
// The bytes an XML reader gets, byte-order mark skipped; nothing for a file that is not
// admissible(). For readers of their own, which keep the other limits as they read.
std::optional<QByteArray> body(const QByteArray& bytes);
// Whether a reader may be given the file at all: within the size limit, without entity
// declarations, and no element with more attributes than the limit.
bool admissible(const QByteArray& bytes);

// Text of the element's first text child (empty when there is none).
QString firstText(const QDomNode& node);
// Whether every text inside node, at any depth, is at most maxLength characters long.
bool textsWithin(const QDomNode& node, int maxLength);
// Child elements of node in document order, optionally only those named tag.
QList<QDomElement> childElements(const QDomNode& node, const QString& tag = {});

} // namespace Xml
