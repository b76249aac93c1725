/*
 * Turns indented text into a tree of nodes, one for each line that holds more than blanks or a
 * comment. parse() cuts the text into lines, tokenize() splits a line into words and settings, and
 * fillNode() sorts those into keyword, arguments and settings. A stack of open nodes then finds
 * the parent from the indent alone. Keywords are not interpreted here; the first malformed line
 * ends the parse with its number.
 */
#include "DescriptionNode.h"

namespace {

struct Token
{
    QString key; // empty for a positional word
    QString text;
};

// When error is set, tokens holds only what came before the fault and must not be used.
struct LineTokens
{
    QList<Token> tokens;
    QString error;
};

// Reads a quoted text starting at the opening quote; pos ends after the closing quote.
bool readQuoted(const QString& line, qsizetype& pos, QString& out)
{
    // The caller has already seen the opening quote at pos, so it is skipped unchecked.
    ++pos;
    while (pos < line.size()) {
        const QChar c = line.at(pos++);
        if (c == QLatin1Char('"'))
            return true;
        if (c == QLatin1Char('\\') && pos < line.size())
            out += line.at(pos++);
        else
            out += c;
    }
    return false;
}

// A bare word, a "quoted text", key=word or key="quoted text"; '#' at a word's start begins a
// comment.
LineTokens tokenize(const QString& line)
{
    LineTokens result;
    qsizetype pos = 0;
    while (pos < line.size()) {
        if (line.at(pos) == QLatin1Char(' ')) {
            ++pos;
            continue;
        }
        if (line.at(pos) == QLatin1Char('#'))
            break;
        Token token;
        // Reads up to a space, quote or equals sign. For at="10,20" it stops at the equals sign,
        // "at" moves to the key, and the quoted part below becomes the text.
        if (line.at(pos) != QLatin1Char('"')) {
            while (pos < line.size() && line.at(pos) != QLatin1Char(' ') &&
                   line.at(pos) != QLatin1Char('"') && line.at(pos) != QLatin1Char('='))
                token.text += line.at(pos++);
            if (pos < line.size() && line.at(pos) == QLatin1Char('=')) {
                token.key = token.text;
                token.text.clear();
                ++pos;
            }
        }
        if (pos < line.size() && line.at(pos) == QLatin1Char('"')) {
            // Text already read means a quote in the middle of a word, as in ab"cd".
            if (!token.text.isEmpty() || !readQuoted(line, pos, token.text)) {
                result.error = QStringLiteral("misplaced or unterminated quote");
                return result;
            }
        } else if (!token.key.isEmpty()) {
            // An unquoted value runs to the next space and may hold '#' or '=', so color=#ff0000
            // keeps its value instead of starting a comment.
            while (pos < line.size() && line.at(pos) != QLatin1Char(' '))
                token.text += line.at(pos++);
        }
        if (pos < line.size() && line.at(pos) != QLatin1Char(' ')) {
            result.error = QStringLiteral("missing space after a word");
            return result;
        }
        result.tokens.append(token);
    }
    return result;
}

// Needs at least one token. Words and settings may be mixed on a line; the words keep their order
// in args.
bool fillNode(const QList<Token>& tokens, DescriptionNode& node, QString& error)
{
    if (!tokens.first().key.isEmpty()) {
        error = QStringLiteral("a line must start with a keyword");
        return false;
    }
    node.keyword = tokens.first().text;
    for (qsizetype i = 1; i < tokens.size(); ++i) {
        const Token& token = tokens.at(i);
        if (token.key.isEmpty()) {
            node.args.append(token.text);
            continue;
        }
        // Refused because insert() would silently replace the first value.
        if (node.settings.contains(token.key)) {
            error = QStringLiteral("setting \"%1\" given twice").arg(token.key);
            return false;
        }
        node.settings.insert(token.key, token.text);
    }
    return true;
}

} // namespace

std::optional<DescriptionNode> DescriptionNode::parse(const QString& text, QString* error)
{
    DescriptionNode root;
    struct Open
    {
        int indent;
        DescriptionNode* node;
    };
    // The root's indent of -1 is below any real one, so it is never popped and last() always finds
    // a parent.
    QList<Open> stack{{-1, &root}};
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (qsizetype n = 0; n < lines.size(); ++n) {
        QString line = lines.at(n);
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        const auto fail = [&](const QString& why) {
            *error = QStringLiteral("line %1: %2").arg(n + 1).arg(why);
            return std::nullopt;
        };
        // Checked on the raw line, so a tab is refused even inside quotes or a comment.
        if (line.contains(QLatin1Char('\t')))
            return fail(QStringLiteral("tab character; indent with spaces"));
        const LineTokens tokens = tokenize(line);
        if (!tokens.error.isEmpty())
            return fail(tokens.error);
        if (tokens.tokens.isEmpty())
            continue;
        int indent = 0;
        // Stops in time because the line has at least one token, so a character other than a space
        // follows.
        while (line.at(indent) == QLatin1Char(' '))
            ++indent;
        // Closes siblings and deeper lines. With indents 0, 2, 4, 2 the fourth line pops 4 and the
        // earlier 2 and becomes a child of the first. Any larger indent opens a level; there is no
        // fixed step.
        while (stack.last().indent >= indent)
            stack.removeLast();
        DescriptionNode node;
        node.line = int(n + 1);
        QString why;
        if (!fillNode(tokens.tokens, node, why))
            return fail(why);
        DescriptionNode* parent = stack.last().node;
        parent->children.append(node);
        // The pointer goes into the parent's list, which may move when it grows. That holds up
        // because a sibling is popped before the next append, so the stack keeps only ancestors,
        // whose lists stay put meanwhile.
        stack.append({indent, &parent->children.last()});
    }
    return root;
}
