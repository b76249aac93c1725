#include "util/MarkupTranslator.h"

#include <QTest>
#include <algorithm>
#include <ctime>

using namespace Qt::StringLiterals;

namespace {

// Processor time of this thread, which other work on the machine does not inflate.
qint64 threadNanoseconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

// Fastest of a few runs, in nanoseconds.
qint64 translationTime(const QString& markup)
{
    qint64 best = std::numeric_limits<qint64>::max();
    for (int run = 0; run < 5; ++run) {
        MarkupTranslator translator(nullptr);
        const qint64 start = threadNanoseconds();
        const QString html = translator.toHtml(markup);
        best = std::min(best, threadNanoseconds() - start);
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
    qInfo("5,000: %.1f ms, 20,000: %.1f ms", double(small) / 1e6, double(large) / 1e6);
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
