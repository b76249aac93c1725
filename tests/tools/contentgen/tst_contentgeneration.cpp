/*
 * Turns a small built-in description into a complete content pack on disk and checks the files
 * that come out. The description is parsed and the pack generated once on one thread, before the
 * tests; they then read that shared folder, and one generates a second pack on three threads to
 * compare. Text files are checked as raw bytes where encoding or escaping matters and as parsed
 * XML where structure matters. For pictures, a hotspot is drawn from the SVG into a grey mask, and
 * the mask tells which pixels of the photograph or of another hotspot to compare. The last test
 * needs no pack.
 */
#include "AudioMaker.h"
#include "ContentChecker.h"
#include "ContentGenerator.h"
#include "DescriptionParser.h"
#include "ExternalTool.h"
#include "VideoMaker.h"

#include <QDirIterator>
#include <QDomDocument>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <climits>

namespace {

// Enough structures for a quiz of 16 + 4 questions in each of two entries: a region of two
// cadaver pictures (one of them a bone with a named outline) and a histology system of two
// micrographs; names with capitals, parentheses and "&"; a one-layer rotation with an accented
// title, linked twice.
const char* const description = R"desc(catalogue "Generation test"
module A "Human Cadaver"
  txt "Select a body system."
  system A_1 "Skeletal System"
    txt "Select a region."
    region A_1_0 "Bones"
      txt "Select an activity."
      review
        image A0001 "Left femur, anterior view" outline=long size=500x375 inset=br ot=1
          process "Head of femur" at=22,9
          process "Greater trochanter" at=76,9
          bone "Shaft of femur" at=52,52 llt=1
          process "Medial condyle" at=24,91
          process "Lateral condyle" at=78,91
          fossa "Patellar surface" at=52,84
          foramen "Nutrient foramen (Haversian)"
          process "Lesser trochanter" llt=2
          fossa "Fovea capitis"
        image A0002 "Arm, anterior view" outline=limb size=500x375
          muscle "Biceps brachii" an=biceps_brachii.mp4 aka="Biceps"
          muscle "Brachialis"
          muscle "Coracobrachialis"
          artery "Brachial artery"
          vein "Cephalic vein"
          nerve "Median nerve"
          fat "Fat & fascia"
          organ "Lymph node"
          tendon "Bicipital aponeurosis"
        image A0003 "Kidney, frontal section" outline=kidney size=500x375
          organ "Renal cortex" color=#8a3a34 part=cortex
          organ "Renal medulla" color=#a85a4a part=medulla
          organ "Renal pyramid" color=#a85a4a llt=1 part=pyramid
          cavity "Renal pelvis" part=pelvis
          duct "Ureter" part=ureter
      commented-act "Animation Quiz"
module H "Histology"
  txt "Select a tissue."
  system H_1 "Connective Tissue"
    txt "Select an activity."
    review
      image H0001 "Dense irregular connective tissue, dermis" mag=100x size=500x375 ground=dense
        squamous "Epidermis"
        loose "Papillary dermis"
        dense "Reticular dermis"
        acini "Sweat gland"
        vessel "Artery & vein" llt=2
        nucleus "Fibroblast"
        adipose "Adipocyte"
        lumen "Duct lumen"
        wbc "Mast cell"
        nucleus "Nucleus of squamous cell"
      image H0002 "Blood smear" mag=1000x size=500x375 ground=rbc
        rbc "Erythrocyte" aka="Red blood cell|RBC"
        wbc "Neutrophil"
        wbc "Lymphocyte"
        wbc "Monocyte"
        wbc "Eosinophil"
        wbc "Basophil"
        rbc "Platelets"
        wbc "Band cell"
        wbc "Plasma cell"
animations "Muscles"
  prompt "Point at a region."
  region AX_1 "Upper Limb"
    ani biceps_brachii "Biceps brachii"
  newcolumn "Second column"
rotations
  folder femur layers=1 bone=femur title="Fémur (left femur)"
  link A0001 "femur/femur.html"
  link A0001 "femur/femur.html"
)desc";

// A file that can't be opened reads as empty, so a missing file makes the caller's startsWith,
// contains or size check fail instead of raising an error here.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Every file below the folder, by its path in the folder.
QMap<QString, QByteArray> filesOf(const QString& root)
{
    QMap<QString, QByteArray> files;
    QDirIterator it(root, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // Cuts the root and the slash after it, so two packs in different folders get equal keys:
        // below "/t/pack-1", "/t/pack-1/data/A0001.xml" becomes "data/A0001.xml". The root must
        // therefore come without a trailing slash.
        files.insert(path.mid(root.size() + 1), readAll(path));
    }
    // The map is sorted by key, so the order in which the folder was walked has no effect on a
    // comparison.
    return files;
}

// A running minimum (grow false) or maximum (grow true) over a square of radius r.
QList<bool> morph(const QList<bool>& in, int w, int h, int r, bool grow)
{
    // The square is handled as a row pass into tmp and then a column pass over tmp into out. This
    // gives the same result as looking at the whole square but reads 2 * (2r + 1) values per
    // pixel, 34 instead of 289 for r = 8.
    QList<bool> tmp(in.size()), out(in.size());
    for (int pass = 0; pass < 2; ++pass) {
        const QList<bool>& from = pass == 0 ? in : tmp;
        QList<bool>& to = pass == 0 ? tmp : out;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                // Starts from the value that changes nothing: false for "or" when growing, true
                // for "and" when shrinking.
                bool v = !grow;
                for (int k = -r; k <= r; ++k) {
                    // Beyond the border the edge pixel is repeated, so a shape that touches the
                    // border of the picture isn't shrunk from that side.
                    const int xx = pass == 0 ? std::clamp(x + k, 0, w - 1) : x;
                    const int yy = pass == 1 ? std::clamp(y + k, 0, h - 1) : y;
                    v = grow ? (v || from[yy * w + xx]) : (v && from[yy * w + xx]);
                }
                to[y * w + x] = v;
            }
        }
    }
    return out;
}

} // namespace

// Qt Test runs initTestCase() first and skips the other tests if it fails, so they can rely on a
// filled m_catalogue and a finished pack at m_pack.
class TestContentGeneration : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void sameBytesOnEveryRun();
    void passesTheChecker();
    void writesByteOrderMarksAndCdata();
    void keepsAmpersandsInNamesAndFiles();
    void writesRotationsInLatin1();
    void picturesHaveTheirSizes();
    void structuresStandOutFromTheirSurroundings();
    void aLayersNucleusLiesInThatLayer();
    void partsLieWhereTheSectionShowsThem();
    void namesThePackageOfAMissingTool();

private:
    // Stands outside the slots section because Qt Test would otherwise take it for a candidate
    // test function.
    QString generate(int threads);

    // Read by generate() and by the picture tests, which look up the ids and names of structures
    // in it.
    Catalogue m_catalogue;
    // Holds the generated packs and removes them when the test object is destroyed.
    QTemporaryDir m_scratch;
    QString m_pack;
};

// Returns the folder of the new pack, or a text starting with "error: " that callers must test for
// before using it as a path. The folder is named after the thread count, so the runs with 1 and 3
// threads lie side by side; a second run with the same count would write into the same folder.
QString TestContentGeneration::generate(int threads)
{
    const QString out = m_scratch.filePath(QStringLiteral("pack-%1").arg(threads));
    ContentGenerator generator(m_catalogue, out, threads);
    const QString error = generator.run();
    return error.isEmpty() ? out : QStringLiteral("error: ") + error;
}

void TestContentGeneration::initTestCase()
{
    // Checked first, so that a machine without the audio or video tools reports what is missing
    // rather than a failed generation.
    for (const QString& missing : {AudioMaker::missingTools(), VideoMaker::missingTools()})
        QVERIFY2(missing.isEmpty(), qPrintable(missing));
    QString error;
    const std::optional<Catalogue> cat =
        DescriptionParser::parse(QString::fromUtf8(description), &error);
    QVERIFY2(cat, qPrintable(error));
    // Has to be stored before generate(), which takes its catalogue from this member.
    m_catalogue = *cat;
    QVERIFY(m_scratch.isValid());
    m_pack = generate(1);
    QVERIFY2(!m_pack.startsWith(QLatin1String("error: ")), qPrintable(m_pack));
}

// Another run, on several threads, gives the same files with the same bytes.
void TestContentGeneration::sameBytesOnEveryRun()
{
    const QString again = generate(3);
    QVERIFY2(!again.startsWith(QLatin1String("error: ")), qPrintable(again));
    const QMap<QString, QByteArray> first = filesOf(m_pack);
    const QMap<QString, QByteArray> second = filesOf(again);
    // Comparing the keys first catches files that exist in one pack only; the loop below walks the
    // first pack and would overlook an extra file in the second.
    QCOMPARE(second.keys(), first.keys());
    for (auto it = first.cbegin(); it != first.cend(); ++it)
        QVERIFY2(second.value(it.key()) == it.value(), qPrintable(it.key()));
    // Two empty folders would compare equal as well, so a least number of files is asked for.
    QVERIFY(first.size() > 60);
}

void TestContentGeneration::passesTheChecker()
{
    ContentChecker checker(m_pack);
    const QList<Problem> problems = checker.checkAll();
    // All problems go into one message, since the test stops at its first failed check.
    QStringList lines;
    for (const Problem& p : problems)
        lines.append(p.toString());
    QVERIFY2(problems.isEmpty(), qPrintable(lines.join(QLatin1Char('\n'))));
}

void TestContentGeneration::writesByteOrderMarksAndCdata()
{
    // The three bytes EF BB BF are the UTF-8 byte order mark and must stand before the XML
    // declaration, at the very start of the file.
    for (const char* name : {"data/A0001.xml", "data/A_1_0_sr.xml", "data/A_1_0_quiz.xml"})
        QVERIFY2(readAll(m_pack + QLatin1Char('/') + QLatin1String(name))
                     .startsWith("\xEF\xBB\xBF<?xml"),
                 name);
    const QByteArray config = readAll(m_pack + QStringLiteral("/config.xml"));
    QVERIFY(config.contains("<mod id=\"A\"><![CDATA[Human Cadaver]]>"));
    // Searched in the raw bytes because the comment signs are the point; the parsed document is
    // used below to show their effect.
    QVERIFY(config.contains("<!-- <act id=\"A_1_0_aq\"><![CDATA[Animation Quiz]]></act> -->"));
    QDomDocument doc;
    QVERIFY(doc.setContent(config));
    // The commented-out activity is no activity of the entry.
    const QDomElement region = doc.documentElement()
                                   .firstChildElement(QStringLiteral("mod"))
                                   .firstChildElement(QStringLiteral("sys"))
                                   .firstChildElement(QStringLiteral("reg"));
    // elementsByTagName() doesn't look inside comments. Were the animation quiz written as a live
    // element, it would be counted too and give 4. A missing mod, sys or reg gives a null element
    // and a count of 0, which fails here as well.
    QCOMPARE(region.elementsByTagName(QStringLiteral("act")).size(), 3);
    // The second column of the animation index has its heading after the break.
    const QByteArray index = readAll(m_pack + QStringLiteral("/sdb/AX.xml"));
    // The line break and the four spaces are part of the expected bytes, so a change of
    // indentation in the writer breaks this check.
    QVERIFY(index.contains("<![CDATA[NEWCOLUMN]]>\n    <![CDATA[Second column]]>"));
}

void TestContentGeneration::keepsAmpersandsInNamesAndFiles()
{
    // The same name is written in two ways: inside CDATA the "&" stays as it is, while in SVG text
    // it must be escaped, or the file would not parse.
    const QByteArray data = readAll(m_pack + QStringLiteral("/data/H0001.xml"));
    QVERIFY(data.contains("<![CDATA[Artery & vein]]>"));
    const QByteArray svg = readAll(m_pack + QStringLiteral("/images/H0001.svg"));
    QVERIFY(svg.contains("Artery &amp; vein"));
    QDomDocument doc;
    QVERIFY(doc.setContent(svg));
    // After parsing, the escaped form must read as a plain "&" again; a name escaped twice would
    // come back as "&amp;" and not be found.
    bool found = false;
    const QDomNodeList texts = doc.elementsByTagName(QStringLiteral("text"));
    for (int i = 0; i < texts.size(); ++i)
        found = found || texts.at(i).toElement().text() == QLatin1String("Artery & vein");
    QVERIFY(found);
    // The names serve as file names unchanged, with "&", spaces and parentheses, so a step that
    // quotes or replaces these characters would leave the file missing under this path.
    for (const char* name : {"Artery & vein", "Fat & fascia", "Nutrient foramen (Haversian)"}) {
        const QByteArray mp3 = readAll(m_pack + QStringLiteral("/audio/") +
                                       QString::fromUtf8(name) + QStringLiteral(".mp3"));
        // The size check also keeps at(0) and at(1) below within the array.
        QVERIFY2(mp3.size() > 500, name);
        // An MP3 file starts with an ID3 tag or directly with a frame, whose first eleven bits are
        // set: 0xFF, then for example 0xFB, where 0xFB & 0xE0 is 0xE0. The casts matter where char
        // is signed, as 0xFF would then compare as -1.
        QVERIFY2(mp3.startsWith("ID3") ||
                     (uchar(mp3.at(0)) == 0xFF && (uchar(mp3.at(1)) & 0xE0) == 0xE0),
                 name);
    }
}

void TestContentGeneration::writesRotationsInLatin1()
{
    // In ISO-8859-1 "é" is the single byte E9, in UTF-8 the pair C3 A9. The declaration and the
    // bytes have to agree, so both are checked, and the parsed title then shows that a reader
    // following the declaration gets the right letter.
    const QByteArray bytes = readAll(m_pack + QStringLiteral("/rotations/femur/full.xml"));
    QVERIFY(bytes.startsWith("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>"));
    QVERIFY(bytes.contains("title=\"F\xE9mur (left femur)\""));
    QVERIFY(!bytes.contains("\xC3\xA9"));
    QDomDocument doc;
    QVERIFY(doc.setContent(bytes));
    const QDomElement root = doc.documentElement();
    QCOMPARE(root.attribute(QStringLiteral("title")), QStringLiteral("Fémur (left femur)"));
    QCOMPARE(root.attribute(QStringLiteral("layers")), QStringLiteral("1"));
    QCOMPARE(root.attribute(QStringLiteral("activelayer")), QStringLiteral("1"));
    const QDomNodeList frames = root.elementsByTagName(QStringLiteral("img"));
    QCOMPARE(frames.size(), 18);
    for (int i = 0; i < frames.size(); ++i) {
        const QString src = frames.at(i).toElement().attribute(QStringLiteral("src"));
        // The src attribute is a path from the root of the pack, not from the folder of the
        // rotation.
        QImageReader reader(m_pack + QLatin1Char('/') + src);
        QCOMPARE(reader.format(), QByteArray("jpeg"));
        QCOMPARE(reader.size(), QSize(500, 500));
    }
    const QByteArray list = readAll(m_pack + QStringLiteral("/rotate.xml"));
    // The description links the picture twice with the same target, and both entries must survive;
    // equal links are not merged.
    QCOMPARE(list.count("<img id=\"A0001\" link=\"femur/femur.html\"/>"), 2);
}

void TestContentGeneration::picturesHaveTheirSizes()
{
    for (const char* id : {"A0001", "A0002", "H0001", "H0002"}) {
        const QString name = QString::fromLatin1(id);
        // QImageReader can take the size from the file header without decoding the picture. A
        // missing file gives an invalid size and fails the comparison.
        QCOMPARE(QImageReader(m_pack + QStringLiteral("/images/") + name + QStringLiteral(".jpg"))
                     .size(),
                 QSize(500, 375));
        QCOMPARE(
            QImageReader(m_pack + QStringLiteral("/thumb/") + name + QStringLiteral(".jpg")).size(),
            QSize(67, 48));
    }
    QCOMPARE(QImageReader(m_pack + QStringLiteral("/thumb/Checkmark15x15.jpg")).size(),
             QSize(15, 15));
    QCOMPARE(QImageReader(m_pack + QStringLiteral("/images/ui/H.jpg")).format(),
             QByteArray("jpeg"));
}

// Each hotspot covers a region of the picture that differs from the ring of picture round it:
// the mean colour inside the shape (a few pixels in from its edge) and in a band just outside.
void TestContentGeneration::structuresStandOutFromTheirSurroundings()
{
    for (const char* id : {"A0001", "A0002", "H0001", "H0002"}) {
        const QString base = m_pack + QStringLiteral("/images/") + QString::fromLatin1(id);
        QSvgRenderer svg(base + QStringLiteral(".svg"));
        QVERIFY(svg.isValid());
        const QImage photo =
            QImage(base + QStringLiteral(".jpg")).convertToFormat(QImage::Format_RGB32);
        const int w = photo.width(), h = photo.height();
        const ImageSpec& image = m_catalogue.image(QString::fromLatin1(id));
        for (const Structure& s : image.structures) {
            const QString element = QStringLiteral("hs_") + s.id + QStringLiteral("_hotspot");
            QVERIFY2(svg.elementExists(element), qPrintable(element));
            // A new QImage has undefined content, so it must be filled before anything is drawn on
            // it.
            QImage mask(w, h, QImage::Format_Grayscale8);
            mask.fill(0);
            QPainter p(&mask);
            // Drawing the element into its own bounds leaves it at its place and scale in the SVG,
            // so mask pixels match photograph pixels as long as both use the same coordinates.
            svg.render(&p, element, svg.boundsOnElement(element));
            p.end();
            QList<bool> shape(w * h);
            for (int y = 0; y < h; ++y) {
                for (int x = 0; x < w; ++x)
                    shape[y * w + x] = mask.constScanLine(y)[x] > 0;
            }
            // For a shape over columns 100 to 119, inner covers 102 to 117, near 98 to 121 and far
            // 92 to 127. The band outside is far without near, so 92 to 97 and 122 to 127. The
            // pixels next to the outline count for neither side, because blurred edges mix both
            // colours.
            const QList<bool> inner = morph(shape, w, h, 2, false);
            const QList<bool> near = morph(shape, w, h, 2, true);
            const QList<bool> far = morph(shape, w, h, 8, true);
            double in[3] = {0, 0, 0}, out[3] = {0, 0, 0};
            int nIn = 0, nOut = 0;
            for (int y = 0; y < h; ++y) {
                // Reading a line as QRgb values relies on the conversion to Format_RGB32 above.
                const auto* line = reinterpret_cast<const QRgb*>(photo.constScanLine(y));
                for (int x = 0; x < w; ++x) {
                    const int k = y * w + x;
                    double* sum = inner[k] ? in : (far[k] && !near[k] ? out : nullptr);
                    if (!sum)
                        continue;
                    sum[0] += qRed(line[x]);
                    sum[1] += qGreen(line[x]);
                    sum[2] += qBlue(line[x]);
                    (inner[k] ? nIn : nOut) += 1;
                }
            }
            const QString what = QString::fromLatin1(id) + QLatin1Char(' ') + s.name;
            // Must come before the divisions below. A shape less than 5 pixels wide or high, away
            // from the border, has no inner pixels left after shrinking by 2 on both sides.
            QVERIFY2(nIn > 0 && nOut > 0, qPrintable(what));
            // The largest difference of the three channel means decides: with (120, 80, 70) inside
            // and (123, 90, 71) outside it is 10, which passes the limit of 4.
            double diff = 0;
            for (int c = 0; c < 3; ++c)
                diff = std::max(diff, std::abs(in[c] / nIn - out[c] / nOut));
            QVERIFY2(diff >= 4, qPrintable(what + QStringLiteral(": %1").arg(diff)));
        }
    }
}

namespace {

// Where the hotspot of a structure covers the picture.
QImage hotspotMask(QSvgRenderer& svg, const QString& hotspot, QSize size)
{
    QImage mask(size, QImage::Format_Grayscale8);
    mask.fill(0);
    QPainter p(&mask);
    const QString element = hotspot + QStringLiteral("_hotspot");
    svg.render(&p, element, svg.boundsOnElement(element));
    return mask;
}

// Extent of a mask. The starting values of left and bottom lose against the first covered pixel;
// with an empty mask they remain, and pixels is 0.
struct Coverage
{
    int pixels = 0;
    int left = INT_MAX;
    int bottom = -1;
    QPointF centre;
};

Coverage coverageOf(const QImage& mask)
{
    Coverage c;
    QPointF sum;
    for (int y = 0; y < mask.height(); ++y) {
        for (int x = 0; x < mask.width(); ++x) {
            // Takes pixels at least about half covered, so the soft rim of a drawn shape doesn't
            // widen its extent.
            if (mask.constScanLine(y)[x] < 128)
                continue;
            ++c.pixels;
            c.left = std::min(c.left, x);
            c.bottom = std::max(c.bottom, y);
            sum += QPointF(x, y);
        }
    }
    // Guards the division; the centre of an empty mask stays at (0, 0).
    if (c.pixels)
        c.centre = sum / c.pixels;
    return c;
}

} // namespace

// Structures that take a region of their kidney lie where a frontal section shows them: the
// cortex under the convex border outside the medulla, the pelvis towards the hilum, the
// ureter leaving it downwards; no two regions overlap and each leader ends in its own.
void TestContentGeneration::partsLieWhereTheSectionShowsThem()
{
    const QString base = m_pack + QStringLiteral("/images/A0003");
    QSvgRenderer svg(base + QStringLiteral(".svg"));
    QVERIFY(svg.isValid());
    const ImageSpec& image = m_catalogue.image(QStringLiteral("A0003"));
    const QSize size(image.width, image.height);
    // Keyed by part, so the picture in the description must use each part once; a second structure
    // with the same part would replace the first.
    QMap<QString, QImage> masks;
    QMap<QString, Coverage> cover;
    for (const Structure& s : image.structures) {
        const QString hotspot = QStringLiteral("hs_") + s.id;
        masks.insert(s.part, hotspotMask(svg, hotspot, size));
        cover.insert(s.part, coverageOf(masks.value(s.part)));
        QVERIFY2(cover.value(s.part).pixels > 50, qPrintable(s.name));
        const QPoint snap =
            svg.boundsOnElement(hotspot + QStringLiteral("_snap_point")).center().toPoint();
        // Structures with another llt, such as the pyramid with llt=1, are not held to this.
        if (s.llt == QLatin1String("0"))
            QVERIFY2(masks.value(s.part).pixelColor(snap).value() > 0, qPrintable(s.name));
    }
    const QStringList parts = masks.keys();
    for (qsizetype i = 0; i < parts.size(); ++i) {
        for (qsizetype j = i + 1; j < parts.size(); ++j) {
            // value() returns a copy, which the const reference keeps alive until the end of the
            // loop body.
            const QImage& a = masks.value(parts.at(i));
            const QImage& b = masks.value(parts.at(j));
            int both = 0;
            for (int y = 0; y < size.height(); ++y) {
                for (int x = 0; x < size.width(); ++x)
                    both += a.constScanLine(y)[x] > 128 && b.constScanLine(y)[x] > 128;
            }
            const int smaller =
                std::min(cover.value(parts.at(i)).pixels, cover.value(parts.at(j)).pixels);
            // Allows an overlap below 2 % of the smaller region, for shared edges: with 1000
            // pixels 19 pass (950 < 1000) and 20 don't.
            QVERIFY2(both * 50 < smaller, qPrintable(parts.at(i) + QLatin1Char('/') + parts.at(j)));
        }
    }
    // The convex border faces left in this picture, so the cortex must reach further left than the
    // parts inside it.
    for (const char* inner : {"medulla", "pyramid", "pelvis"})
        QVERIFY2(cover.value(QStringLiteral("cortex")).left <
                     cover.value(QLatin1String(inner)).left,
                 inner);
    QVERIFY(cover.value(QStringLiteral("pelvis")).centre.x() >
            cover.value(QStringLiteral("medulla")).centre.x());
    // y grows downwards, so the larger bottom is the lower one.
    QVERIFY(cover.value(QStringLiteral("ureter")).bottom >
            cover.value(QStringLiteral("pelvis")).bottom);
}

// "Nucleus of squamous cell" points into the squamous epidermis, not into the dermis below.
void TestContentGeneration::aLayersNucleusLiesInThatLayer()
{
    const QString base = m_pack + QStringLiteral("/images/H0001");
    QSvgRenderer svg(base + QStringLiteral(".svg"));
    QVERIFY(svg.isValid());
    const ImageSpec& image = m_catalogue.image(QStringLiteral("H0001"));
    // The ids are looked up by name in the catalogue, so the test doesn't depend on how they are
    // numbered.
    QString epidermis, nucleus;
    for (const Structure& s : image.structures) {
        if (s.name == QLatin1String("Epidermis"))
            epidermis = QStringLiteral("hs_") + s.id;
        if (s.name == QLatin1String("Nucleus of squamous cell"))
            nucleus = QStringLiteral("hs_") + s.id;
    }
    QVERIFY(!epidermis.isEmpty() && !nucleus.isEmpty());
    QImage mask(image.width, image.height, QImage::Format_Grayscale8);
    mask.fill(0);
    QPainter p(&mask);
    const QString layer = epidermis + QStringLiteral("_hotspot");
    svg.render(&p, layer, svg.boundsOnElement(layer));
    p.end();
    for (const char* marker : {"_hotspot", "_snap_point"}) {
        const QPoint at = svg.boundsOnElement(nucleus + QLatin1String(marker)).center().toPoint();
        // valid() comes first because pixelColor() must not be asked for a point outside the mask.
        QVERIFY2(mask.valid(at) && mask.pixelColor(at).value() > 0, marker);
    }
}

void TestContentGeneration::namesThePackageOfAMissingTool()
{
    // With a program that doesn't exist, run() must return a message with both the program and the
    // command that installs its package.
    const ExternalTool tool(QStringLiteral("osmira-no-such-program"),
                            QStringLiteral("osmira-tools"));
    QVERIFY(!tool.found());
    const QString error = tool.run({QStringLiteral("--version")});
    QVERIFY2(error.contains(QLatin1String("osmira-no-such-program")), qPrintable(error));
    QVERIFY2(error.contains(QLatin1String("apt-get install osmira-tools")), qPrintable(error));
}

QTEST_MAIN(TestContentGeneration)
#include "tst_contentgeneration.moc"
