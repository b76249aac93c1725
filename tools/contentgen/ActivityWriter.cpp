/*
 * Turns one entry into the XML bytes of its activities. The review set is written row by row from
 * the entry itself, while each question method builds its own QuestionMaker from the same
 * catalogue and entry and writes out the list it gets. The root elements share one set of
 * attributes, and rows and questions are numbered by their position in the list. The class keeps
 * references only, so the catalogue and the entry must outlive it.
 */
#include "ActivityWriter.h"

#include "QuestionMaker.h"
#include "XmlText.h"

namespace {

// Makes a one-based id of at least two digits from a zero-based index: 0 gives "01" and 9 gives
// "10". The width is a minimum, so 99 gives "100" and nothing is cut off.
QString rowId(int i)
{
    return QStringLiteral("%1").arg(i + 1, 2, 10, QLatin1Char('0'));
}

QString choiceList(const ChoiceQuestion& q, const QString& indent)
{
    QString x = indent + QStringLiteral("<mc>\n");
    for (int c = 0; c < q.choices.size(); ++c) {
        // The tag alone marks the right answer: with three choices and correct = 1 the tags run
        // ic, c, ic. Choices are written in the order given, so code that reorders them has to
        // move correct along with them.
        const char* tag = c == q.correct ? "c" : "ic";
        x += indent + QStringLiteral("  <") + QLatin1String(tag) + QLatin1Char('>') +
             XmlText::cdata(q.choices.at(c)) + QStringLiteral("</") + QLatin1String(tag) +
             QStringLiteral(">\n");
    }
    return x + indent + QStringLiteral("</mc>\n");
}

} // namespace

QString ActivityWriter::rootAttributes() const
{
    return XmlText::attr("mod", m_entry.mod) + XmlText::attr("sys", m_entry.sys) +
           XmlText::attr("r", m_entry.r);
}

QByteArray ActivityWriter::reviewSet() const
{
    QString x =
        QStringLiteral("<?xml version=\"1.0\"?>\n<sr") + rootAttributes() + QStringLiteral(">\n");
    for (int i = 0; i < m_entry.rows.size(); ++i) {
        const SetRow& row = m_entry.rows.at(i);
        QString hs = row.hs;
        // An empty hs stands for all structures of the image, so their ids are spelled out in the
        // image's order, such as "01,02,03". The image id must be a known one, because
        // Catalogue::image dereferences its lookup directly.
        if (hs.isEmpty()) {
            QStringList ids;
            for (const Structure& s : m_cat.image(row.img).structures)
                ids.append(s.id);
            hs = ids.join(QLatin1Char(','));
        }
        x += QStringLiteral("  <r") + XmlText::attr("id", rowId(i)) +
             XmlText::attr("img", row.img) + XmlText::attr("imgsr", row.imgsr) +
             XmlText::attr("ot", row.ot) + XmlText::attr("sd", row.sd) +
             XmlText::attr("sl", row.sl) + XmlText::attr("pm", row.pm) +
             XmlText::attr("pmo", row.pmo) + XmlText::attr("hs", hs) + QStringLiteral("/>\n");
    }
    x += QStringLiteral("</sr>\n");
    return XmlText::withBom(x);
}

QByteArray ActivityWriter::quiz() const
{
    const QList<ChoiceQuestion> rows = QuestionMaker(m_cat, m_entry).quiz();
    QString x = QStringLiteral("<?xml version=\"1.0\"?>\n<qz") + rootAttributes() +
                QStringLiteral(" t=\"0\">\n");
    for (int i = 0; i < rows.size(); ++i) {
        const ChoiceQuestion& q = rows.at(i);
        x += QStringLiteral("  <q") + XmlText::attr("id", rowId(i)) + XmlText::attr("t", q.t) +
             XmlText::attr("img", q.img) + QStringLiteral(" ot=\"0\"") + XmlText::attr("hs", q.hs) +
             QStringLiteral(">\n");
        x += QStringLiteral("    <txt>") + XmlText::cdata(q.text) + QStringLiteral("</txt>\n");
        x += choiceList(q, QStringLiteral("    "));
        x += QStringLiteral("  </q>\n");
    }
    x += QStringLiteral("</qz>\n");
    return XmlText::withBom(x);
}

// Written without a byte-order mark: readers take both.
QByteArray ActivityWriter::lab() const
{
    const QList<TypedQuestion> rows = QuestionMaker(m_cat, m_entry).lab();
    QString x = QStringLiteral("<?xml version=\"1.0\"?>\n<lp") + rootAttributes() +
                QStringLiteral(" t=\"0\">\n");
    for (int i = 0; i < rows.size(); ++i) {
        const TypedQuestion& q = rows.at(i);
        x += QStringLiteral("  <q") + XmlText::attr("id", rowId(i)) + XmlText::attr("t", q.t) +
             XmlText::attr("img", q.img) + QStringLiteral(" ot=\"0\"") + XmlText::attr("hs", q.hs) +
             QStringLiteral(">\n");
        x += QStringLiteral("    <txt>") + XmlText::cdata(q.text) + QStringLiteral("</txt>\n");
        x += QStringLiteral("    <sa>\n");
        // Each accepted answer gets its own c element, the tag choiceList gives the right choice;
        // typed questions have no ic counterpart.
        for (const QString& a : q.answers)
            x += QStringLiteral("      <c>") + XmlText::cdata(a) + QStringLiteral("</c>\n");
        x += QStringLiteral("    </sa>\n  </q>\n");
    }
    x += QStringLiteral("</lp>\n");
    return x.toUtf8();
}

QByteArray ActivityWriter::animationQuiz() const
{
    const QList<ChoiceQuestion> rows = QuestionMaker(m_cat, m_entry).animationQuiz();
    QString x = QStringLiteral("<?xml version=\"1.0\"?>\n<aq") + rootAttributes() +
                QStringLiteral(" t=\"0\">\n");
    for (int i = 0; i < rows.size(); ++i) {
        const ChoiceQuestion& q = rows.at(i);
        // An animation question points to its clip through an, where the quiz and lab questions
        // carry img, ot and hs.
        x += QStringLiteral("  <q") + XmlText::attr("id", rowId(i)) + XmlText::attr("t", q.t) +
             XmlText::attr("an", q.an) + QStringLiteral(">\n");
        x += QStringLiteral("    <txt>") + XmlText::cdata(q.text) + QStringLiteral("</txt>\n");
        x += choiceList(q, QStringLiteral("    "));
        x += QStringLiteral("  </q>\n");
    }
    x += QStringLiteral("</aq>\n");
    return XmlText::withBom(x);
}
