/*
 * Builds the XML documents that describe images, modules, animations and rotations, each as one
 * string turned into bytes on return. Text from the catalogue goes through XmlText, as an
 * attribute or as CDATA, and is not pasted in raw. The methods write no files and keep no state;
 * elements come out in the order of the lists passed in. A header that names an encoding has to
 * agree with the conversion at the end of its method.
 */
#include "IndexWriter.h"

#include "XmlText.h"

#include <QSet>

QByteArray IndexWriter::imageData(const ImageSpec& image)
{
    // The literal stops right after the tag name, so XmlText::attr has to bring the space before
    // each attribute.
    QString x = QStringLiteral("<?xml version=\"1.0\"?>\n<img") + XmlText::attr("mod", image.mod) +
                XmlText::attr("id", image.id) + QStringLiteral(">\n");
    x += QStringLiteral("  <cap>") + XmlText::cdata(image.caption) + QStringLiteral("</cap>\n");
    x += QStringLiteral("  <mag>") + XmlText::cdata(image.mag) + QStringLiteral("</mag>\n");
    for (const Structure& s : image.structures) {
        x += QStringLiteral("  <hs") + XmlText::attr("id", s.id) + XmlText::attr("llt", s.llt) +
             XmlText::attr("t", s.t);
        // An empty value leaves the attribute out instead of writing it blank.
        if (!s.an.isEmpty())
            x += XmlText::attr("an", s.an);
        x += QLatin1Char('>') + XmlText::cdata(s.name) + QStringLiteral("</hs>\n");
    }
    x += QStringLiteral("</img>\n");
    return XmlText::withBom(x);
}

QByteArray IndexWriter::moduleIndex(const Catalogue& catalogue, const Module& module)
{
    QString x = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<sdb") +
                XmlText::attr("mod", module.id) + QStringLiteral(">\n");
    for (const System& system : module.systems) {
        QList<const Entry*> entries;
        // The whole entry is used only when the system has no regions: two regions give two sr
        // elements, a system without regions gives one.
        if (!system.hasRegions)
            entries.append(&system.whole);
        for (const Entry& r : system.regions)
            entries.append(&r);
        for (const Entry* e : entries) {
            x += QStringLiteral("  <sr") + XmlText::attr("id", e->id + QStringLiteral("_sr")) +
                 QStringLiteral(">\n");
            // Rows may name an image more than once, but it is listed once per entry, at its first
            // place: rows a, b, a give a, b. The set starts empty for each entry, so another entry
            // can list the same image again.
            QSet<QString> listed;
            for (const SetRow& row : e->rows) {
                if (listed.contains(row.img))
                    continue;
                listed.insert(row.img);
                const ImageSpec& image = catalogue.image(row.img);
                x += QStringLiteral("    <img") + XmlText::attr("id", image.id) + QLatin1Char('>') +
                     XmlText::cdata(image.caption) + QLatin1Char('\n');
                for (const Structure& s : image.structures) {
                    x += QStringLiteral("      <hs") + XmlText::attr("id", s.id) +
                         QLatin1Char('>') + XmlText::cdata(s.name) + QStringLiteral("</hs>\n");
                }
                x += QStringLiteral("    </img>\n");
            }
            x += QStringLiteral("  </sr>\n");
        }
    }
    x += QStringLiteral("</sdb>\n");
    return x.toUtf8();
}

QByteArray IndexWriter::animationIndex(const AnimationIndex& index)
{
    QString x = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                               "<sdb mod=\"AX\">\n  <anidx id=\"AX\">") +
                XmlText::cdata(index.heading) + QLatin1Char('\n');
    x += QStringLiteral("    <txt>") + XmlText::cdata(index.prompt) + QStringLiteral("</txt>\n");
    for (const AnimationRegion& r : index.regions) {
        // A column break is bare CDATA between the reg elements, followed by its title if there is
        // one. The continue skips the rest, so an id, prompt or animations on such a region are
        // not written.
        if (r.newColumn) {
            x += QStringLiteral("    ") + XmlText::cdata(QStringLiteral("NEWCOLUMN")) +
                 QLatin1Char('\n');
            if (!r.title.isEmpty())
                x += QStringLiteral("    ") + XmlText::cdata(r.title) + QLatin1Char('\n');
            continue;
        }
        x += QStringLiteral("    <reg") + XmlText::attr("id", r.id) + QLatin1Char('>') +
             XmlText::cdata(r.title) + QLatin1Char('\n');
        if (!r.prompt.isEmpty())
            x += QStringLiteral("      <txt>") + XmlText::cdata(r.prompt) +
                 QStringLiteral("</txt>\n");
        for (const Animation& a : r.animations) {
            x += QStringLiteral("      <ani") + XmlText::attr("id", a.id) + QLatin1Char('>') +
                 XmlText::cdata(a.name) + QStringLiteral("</ani>\n");
        }
        x += QStringLiteral("    </reg>\n");
    }
    x += QStringLiteral("  </anidx>\n</sdb>\n");
    return x.toUtf8();
}

QByteArray IndexWriter::rotationList(const QList<RotationLink>& links)
{
    QString x = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<rotate>\n");
    for (const RotationLink& l : links) {
        x += QStringLiteral("  <img") + XmlText::attr("id", l.img) + XmlText::attr("link", l.link) +
             QStringLiteral("/>\n");
    }
    x += QStringLiteral("</rotate>\n");
    return x.toUtf8();
}

QByteArray IndexWriter::rotationDescription(const RotationFolder& folder, const QStringList& frames,
                                            int frameSize)
{
    const QString size = QString::number(frameSize);
    // Nine layers start on 5, the middle one; with another count the first layer is active.
    QString x =
        QStringLiteral("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<vr") +
        XmlText::attr("title", folder.title) +
        XmlText::attr("layers", QString::number(folder.layers)) +
        XmlText::attr("activelayer",
                      folder.layers == 9 ? QStringLiteral("5") : QStringLiteral("1")) +
        QStringLiteral(" rotating=\"0\" direction=\"CW\" tempo=\"60\" controllable=\"1\" "
                       "keyboard=\"1\" zoom=\"1\"") +
        XmlText::attr("progress", folder.progress ? QStringLiteral("1") : QStringLiteral("0")) +
        QStringLiteral(">\n");
    for (const QString& frame : frames) {
        x += QStringLiteral("  <img") + XmlText::attr("src", frame) + XmlText::attr("width", size) +
             XmlText::attr("height", size) + QStringLiteral("/>\n");
    }
    x += QStringLiteral("</vr>\n");
    // Matches the ISO-8859-1 header above. Latin-1 ends at U+00FF, so titles and frame names have
    // to stay within that range.
    return x.toLatin1();
}
