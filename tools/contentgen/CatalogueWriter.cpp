/*
 * Builds the whole catalogue XML as one string in memory and returns it as UTF-8 bytes, the
 * encoding its first line declares. write() walks modules, systems and regions in catalogue order
 * and closes each element after its children, while entryActs() adds the activity lines for the
 * entry it is handed. Titles and texts go through XmlText on the way, and the caller passes the
 * indent because entries sit at two depths.
 */
#include "CatalogueWriter.h"

#include "XmlText.h"

namespace {

QString textElement(const char* name, const QString& text, const QString& indent)
{
    return indent + QLatin1Char('<') + QLatin1String(name) + QLatin1Char('>') +
           XmlText::cdata(text) + QStringLiteral("</") + QLatin1String(name) +
           QStringLiteral(">\n");
}

QString act(const QString& id, const QString& kind)
{
    return QStringLiteral("<act") + XmlText::attr("id", id) + QLatin1Char('>') +
           XmlText::cdata(kind) + QStringLiteral("</act>");
}

} // namespace

// The id suffixes must match the files ContentGenerator::writeTexts() saves: entry A_4_0 lists
// A_4_0_sr here and gets data/A_4_0_sr.xml there.
QString CatalogueWriter::entryActs(const Entry& entry, const QString& indent)
{
    QString out;
    out += indent + act(entry.id + QStringLiteral("_sr"), QStringLiteral("Self Review")) +
           QLatin1Char('\n');
    out += indent + act(entry.id + QStringLiteral("_quiz"), QStringLiteral("Quiz")) +
           QLatin1Char('\n');
    out += indent + act(entry.id + QStringLiteral("_lab"), QStringLiteral("Lab Practical")) +
           QLatin1Char('\n');
    // The same flag makes writeTexts() save the _aq file, so the activity and its file appear
    // together.
    if (entry.animationQuiz)
        out += indent + act(entry.id + QStringLiteral("_aq"), QStringLiteral("Animation Quiz")) +
               QLatin1Char('\n');
    // Goes out inside an XML comment, so a reader of the XML meets no activity here. This text has
    // no say in whether an _aq file is written.
    if (!entry.commentedAct.isEmpty())
        out += indent + QStringLiteral("<!-- ") +
               act(entry.id + QStringLiteral("_aq"), entry.commentedAct) + QStringLiteral(" -->\n");
    return out;
}

QByteArray CatalogueWriter::write(const Catalogue& catalogue)
{
    QString x = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
    x += QStringLiteral("<!-- Catalogue of the sample content: modules, their body systems, the "
                        "regions of a system and the activities of each entry. -->\n");
    x += QStringLiteral("<osmira>") + XmlText::cdata(catalogue.title) + QLatin1Char('\n');
    for (const Module& m : catalogue.modules) {
        x += QStringLiteral("  <!-- Module %1 -->\n").arg(m.id);
        x += QStringLiteral("  <mod") + XmlText::attr("id", m.id) + QLatin1Char('>') +
             XmlText::cdata(m.title) + QLatin1Char('\n');
        x += textElement("txt", m.txt, QStringLiteral("    "));
        if (!m.footnote.isEmpty())
            x += textElement("fn", m.footnote, QStringLiteral("    "));
        // Only the number of separators is kept, so they all come out here, ahead of the first
        // system.
        for (int i = 0; i < m.separators; ++i)
            x += QStringLiteral("    <hr/>\n");
        for (const System& s : m.systems) {
            x += QStringLiteral("    <sys") + XmlText::attr("id", s.id) + QLatin1Char('>') +
                 XmlText::cdata(s.title) + QLatin1Char('\n');
            x += textElement("txt", s.txt, QStringLiteral("      "));
            // Without regions the system is its own entry and its activities sit directly under
            // sys. With regions s.whole is left out and each region lists its own.
            if (!s.hasRegions)
                x += entryActs(s.whole, QStringLiteral("      "));
            for (const Entry& r : s.regions) {
                x += QStringLiteral("      <reg") + XmlText::attr("id", r.id) + QLatin1Char('>') +
                     XmlText::cdata(r.title) + QLatin1Char('\n');
                x += textElement("txt", r.txt, QStringLiteral("        "));
                x += entryActs(r, QStringLiteral("        "));
                x += QStringLiteral("      </reg>\n");
            }
            x += QStringLiteral("    </sys>\n");
        }
        x += QStringLiteral("  </mod>\n");
    }
    x += QStringLiteral("</osmira>\n");
    return x.toUtf8();
}
