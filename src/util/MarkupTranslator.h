#pragma once

#include "TextStyle.h"

#include <QHash>
#include <QList>
#include <QString>
#include <vector>

class QTextCharFormat;
class StyleSheet;

// Turns the application's markup into Qt rich text with every property written inline on each
// run, so that Qt's own defaults (blue underlined links, paragraph margins) never show through.
// Tags nest as a stack: each tag's style is merged over its parent's. Unknown, stray and
// unclosed tags are tolerated; the text always shows.
class MarkupTranslator
{
public:
    // sheet may be null: the markup's own tags (b, i, u, font, a, p, br) still work.
    explicit MarkupTranslator(const StyleSheet* sheet);

    // hoveredLink: index, in document order, of the link under the pointer, or -1.
    QString toHtml(const QString& markup, int hoveredLink = -1);
    // Links with an href found by the last toHtml().
    int linkCount() const { return m_linkCount; }

    // The link index of a rendered character, or -1 when it is not in a link.
    static int linkIndex(const QTextCharFormat& format);

private:
    using Attributes = QHash<QString, QString>;

    struct Element
    {
        QString tag;
        TextStyle style;
        QString href;
        int link = -1;
        bool block = false;
    };
    struct Run
    {
        QString text;
        TextStyle style;
        QString href;
        int link = -1;
        bool lineBreak = false;
    };
    struct Block
    {
        TextStyle style;
        std::vector<Run> runs;
    };

    void handleTag(QStringView tag);
    void openElement(const QString& name, const Attributes& attributes);
    void closeElement(const QString& name);
    TextStyle ownStyle(const QString& name, const Attributes& attributes) const;
    void openLink(Element& element, TextStyle& own, const Attributes& attributes);
    void startParagraph(const TextStyle& style);
    Block& contentBlock();
    bool atLineStart() const;
    void addText(QStringView raw);
    void addLineBreak();
    QString serialize() const;
    static void appendRun(QString& html, const Run& run, const QString& css, bool lineEnd);

    const StyleSheet* m_sheet;
    int m_hoveredLink = -1;
    int m_linkCount = 0;
    std::vector<Element> m_stack;
    QHash<QString, int> m_openCount; // open elements by tag, the root left out
    std::vector<Block> m_blocks;
    bool m_blockClosed = false;
};
