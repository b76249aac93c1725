#include "util/MarkupTranslator.h"

#include <QElapsedTimer>
#include <QTest>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Fastest of a few runs, in nanoseconds: the least disturbed by the rest of the machine.
qint64 translationTime(const QString& markup)
{
    qint64 best = std::numeric_limits<qint64>::max();
    for (int run = 0; run < 3; ++run) {
        MarkupTranslator translator(nullptr);
        QElapsedTimer timer;
        timer.start();
        const QString html = translator.toHtml(markup);
        best = std::min(best, timer.nsecsElapsed());
        if (html.isEmpty())
            qFatal("the text no longer shows");
    }
    return best;
}

} // namespace

// Markup a careless author could write, at sizes whose work grows with the square of the count
// when a tag scan or an end tag's search of the open tags goes over everything before it.
class MarkupHostileTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void timeGrowsLinearly_data();
    void timeGrowsLinearly();
    void strayEndTagsLeaveOpenTagsOpen();
};

void MarkupHostileTest::timeGrowsLinearly_data()
{
    QTest::addColumn<QString>("head");
    QTest::addColumn<QString>("tail");
    QTest::newRow("unclosed then stray end tags") << u"<b>x"_s << u"</i>y"_s;
    QTest::newRow("unclosed comments") << u"<!--x"_s << QString();
    QTest::newRow("ampersands") << u"&x&x&x&x"_s << QString();
}

void MarkupHostileTest::timeGrowsLinearly()
{
    QFETCH(QString, head);
    QFETCH(QString, tail);
    const auto markup = [&](int count) { return head.repeated(count) + tail.repeated(count); };
    const qint64 small = translationTime(markup(5000));
    const qint64 large = translationTime(markup(20000));
    // Four times the input: about four times the time when linear, sixteen when quadratic.
    QVERIFY2(large < 10 * small,
             qPrintable(u"5,000: %1 ms, 20,000: %2 ms"_s.arg(small / 1e6).arg(large / 1e6)));
}

void MarkupHostileTest::strayEndTagsLeaveOpenTagsOpen()
{
    MarkupTranslator translator(nullptr);
    const QString html = translator.toHtml(u"<b>bold</i></u><i>both</b>plain</i>still"_s);
    QVERIFY(html.contains(u"font-weight:700;font-style:normal;text-decoration:none;color:#000000\">"
                          "bold<"_s));
    QVERIFY(html.contains(u"font-weight:700;font-style:italic;text-decoration:none;color:#000000\">"
                          "both<"_s));
    for (const QString& text : {u"plain"_s, u"still"_s})
        QVERIFY(html.contains(
            u"font-weight:400;font-style:normal;text-decoration:none;color:#000000\">"_s + text +
            u"<"_s));
}

QTEST_GUILESS_MAIN(MarkupHostileTest)
#include "tst_markup_hostile.moc"
