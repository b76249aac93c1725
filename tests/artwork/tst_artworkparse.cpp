/*
 * Tests that run SVG bytes through parsing, building and picture attachment, then compare the
 * resulting artwork with what QSvgRenderer makes of the same content. The build helper carries out
 * those stages in order and yields a null artwork as soon as one fails, so tests check the artwork
 * before reading items or hotspots from it. Expected values come from three sources: a separate
 * plain XML scan of the file, the renderer's own measurements, and coordinates written by hand in
 * small documents. Whole drawings are compared by painting the items in index order on a white
 * canvas.
 */
#include "ContentFolder.h"
#include "TestSupport.h"
#include "artwork/Artwork.h"
#include "artwork/ArtworkBuilder.h"
#include "artwork/ArtworkParser.h"
#include "artwork/ArtworkPicture.h"
#include "util/ContentLimits.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QStringDecoder>
#include <QSvgRenderer>
#include <QTest>
#include <QThread>
#include <QXmlStreamReader>

namespace {

// An artwork parsed, built and given its pictures, as a load does it.
struct Built
{
    ArtworkParser::Result parsed;
    // Null when parsing, building or attaching pictures failed. Only a parse failure also sets
    // parsed.error, so the two together tell the stages apart.
    std::shared_ptr<Artwork> artwork;
};

// Linked pictures are read from disk here, between building and attaching. The svgFolder and
// contentRoot arguments go to the parser, and the file paths used below come back from it in the
// parse result.
Built build(const QByteArray& bytes, const QString& svgFolder, const QString& contentRoot)
{
    Built b{ArtworkParser::parse(bytes, svgFolder, contentRoot), nullptr};
    if (b.parsed.error)
        return b;
    b.artwork = ArtworkBuilder::build(b.parsed, QThread::currentThread());
    if (!b.artwork)
        return b;
    // Runs parallel to b.parsed.pictures: one entry is appended per picture, in the same order,
    // even when its file cannot be opened. Skipping an entry would shift every later picture onto
    // the wrong place.
    QList<ArtworkPicture::Decoded> pictures;
    for (const ArtworkParser::Picture& picture : b.parsed.pictures) {
        // Data held by the parse result is the starting value. It is replaced only if the picture
        // has a path and that file opens.
        QByteArray data = picture.data;
        if (!picture.path.isEmpty()) {
            QFile file(picture.path);
            if (file.open(QIODevice::ReadOnly))
                data = file.readAll();
        }
        pictures.append(ArtworkPicture::decodeToShow(data, {}));
    }
    if (!ArtworkBuilder::attachPictures(*b.artwork, pictures))
        b.artwork.reset();
    return b;
}

// For documents that link to no files: one temporary folder serves as both the SVG's folder and
// the content root.
Built build(const QByteArray& bytes)
{
    const ContentFolder folder;
    return build(bytes, folder.path(), folder.path());
}

// The root has a size but no viewBox, so document units run from (0, 0) to (200, 100), and tests
// can state coordinates directly. The xlink prefix is declared here for bodies that link pictures;
// any other prefix in a body is undeclared.
QByteArray svg(const QByteArray& body)
{
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
           "width=\"200\" height=\"100\">" +
           body + "</svg>";
}

// Where the renderer, reading the document itself, puts an element, in document coordinates.
QRectF placed(QSvgRenderer& renderer, const QString& id)
{
    // The bounds leave out the transforms of the element's parents, and transformForElement
    // supplies exactly those, so both are needed to reach document coordinates.
    return renderer.transformForElement(id).mapRect(renderer.boundsOnElement(id));
}

// The ids of the root's children, and of the named parts of each hs_ item, read straight from
// the file. The sample pack gives every element it names an id.
struct Outline
{
    QStringList items;
    struct Parts
    {
        QString item;
        QHash<QString, QString> idByName; // data-name -> id
        bool multiline = false;
    };
    QList<Parts> hotspots;
};

// Tracks nesting by hand: the root is depth 1, its children depth 2, and anything deeper belongs
// to the latest child. An empty element such as a rect still yields a start and an end token, so
// the depth stays balanced.
Outline outline(const QByteArray& bytes)
{
    Outline out;
    QXmlStreamReader reader(bytes);
    int depth = 0;
    while (!reader.atEnd()) {
        const auto token = reader.readNext();
        if (token == QXmlStreamReader::EndElement)
            --depth;
        if (token != QXmlStreamReader::StartElement)
            continue;
        ++depth;
        const QXmlStreamAttributes a = reader.attributes();
        const QString id = a.value(QLatin1String("id")).toString();
        if (depth == 2) {
            out.items.append(id);
            if (id.startsWith(u"hs_"))
                out.hotspots.append({id, {}, false});
        } else if (depth > 2 && !out.hotspots.isEmpty() && out.items.last().startsWith(u"hs_")) {
            // The check on the last item keeps named elements inside an ordinary item from being
            // credited to the hotspot before it. When a name repeats within one hotspot, the first
            // id is kept.
            const QString name = a.value(QLatin1String("data-name")).toString();
            if (!name.isEmpty() && !out.hotspots.last().idByName.contains(name))
                out.hotspots.last().idByName.insert(name, id);
            if (name == u"label_tf")
                out.hotspots.last().multiline = a.value(QLatin1String("data-multiline")) == u"true";
        }
    }
    return out;
}

// QVERIFY2 returns from this helper only, not from the test that called it. A mismatch is recorded
// as a failure, but the caller goes on to its next check, so later code must not rely on the
// rectangles having matched.
void compareRects(const QRectF& actual, const QRectF& expected, const QString& what)
{
    const qreal tolerance = 1e-6;
    QVERIFY2(qAbs(actual.left() - expected.left()) < tolerance &&
                 qAbs(actual.top() - expected.top()) < tolerance &&
                 qAbs(actual.width() - expected.width()) < tolerance &&
                 qAbs(actual.height() - expected.height()) < tolerance,
             qPrintable(QStringLiteral("%1: (%2, %3, %4 x %5), expected (%6, %7, %8 x %9)")
                            .arg(what)
                            .arg(actual.left())
                            .arg(actual.top())
                            .arg(actual.width())
                            .arg(actual.height())
                            .arg(expected.left())
                            .arg(expected.top())
                            .arg(expected.width())
                            .arg(expected.height())));
}

// Channels further apart than `tolerance`, counted over the whole picture.
qsizetype differingPixels(const QImage& a, const QImage& b, int tolerance)
{
    // Pictures of different size count as one more than all the pixels of the first, which is
    // above zero even if that picture is empty, so a size mismatch can never pass as equal.
    if (a.size() != b.size())
        return qsizetype(a.width()) * a.height() + 1;
    qsizetype count = 0;
    for (int y = 0; y < a.height(); ++y) {
        const auto* p = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* q = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            // A pixel counts once however many of its channels differ. Reading rows as QRgb
            // requires 32-bit images, which canvas provides.
            if (qAbs(qRed(p[x]) - qRed(q[x])) > tolerance ||
                qAbs(qGreen(p[x]) - qGreen(q[x])) > tolerance ||
                qAbs(qBlue(p[x]) - qBlue(q[x])) > tolerance ||
                qAbs(qAlpha(p[x]) - qAlpha(q[x])) > tolerance)
                ++count;
        }
    }
    return count;
}

QImage canvas(QSize size)
{
    // A new QImage has undefined contents, so the fill is what makes two canvases comparable
    // outside the drawn areas.
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    return image;
}

// A label's width as the renderer measures it in a document of its own.
qreal labelWidth(const QByteArray& text)
{
    // Position and font size repeat those of the label in textReachesTheRendererAsWritten; change
    // one and the widths no longer agree. The text is inserted as markup, so the caller must have
    // escaped it already.
    QSvgRenderer renderer(svg(R"(<text id="l" x="10" y="50" font-size="12">)" + text + "</text>"));
    return renderer.boundsOnElement(QStringLiteral("l")).width();
}

} // namespace

// Qt Test runs each private slot as a test, except those ending in _data, which fill the table of
// rows for the test of the same name.
class TestArtworkParse : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void samplePackAsTheRendererReadsIt();
    void textReachesTheRendererAsWritten_data();
    void textReachesTheRendererAsWritten();
    void freshIdsAvoidTheFilesOwn();
    void picturesStandWhereTheirTransformsSay();
    void limitsOfTheFile_data();
    void limitsOfTheFile();
};

// Every artwork of the sample pack, against QtSvg reading the same file by name (so it follows
// the photograph's link itself): the items in order, each hotspot's parts where the renderer puts
// them, and the whole drawing, item by item, pixel for pixel.
void TestArtworkParse::samplePackAsTheRendererReadsIt()
{
    const QString root = TestSupport::sampleContent();
    const QDir images(root + QStringLiteral("/images"));
    const QStringList files = images.entryList({QStringLiteral("*.svg")}, QDir::Files);
    // Without this, a missing or empty folder would let the loop run zero times and the test pass.
    QVERIFY(files.size() > 20);
    for (const QString& name : files) {
        const QString path = images.filePath(name);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        const Built built = build(bytes, images.path(), root);
        QVERIFY2(built.artwork, qPrintable(name));
        const Artwork& artwork = *built.artwork;
        QSvgRenderer reference(path);
        QVERIFY(reference.isValid());
        const QRectF box = reference.viewBoxF();
        QCOMPARE(artwork.naturalSize(), box.size());
        // Artwork coordinates start at zero while the renderer's follow the viewBox. With a
        // viewBox starting at (10, 20), an element the renderer puts at (15, 25) is expected at
        // (5, 5), hence the translation by -origin below.
        const QPointF origin = box.topLeft();

        const Outline expected = outline(bytes);
        QCOMPARE(artwork.itemCount(), expected.items.size());
        for (qsizetype i = 0; i < expected.items.size(); ++i)
            QCOMPARE(artwork.itemName(i), expected.items[i]);
        QCOMPARE(artwork.hotspots().size(), expected.hotspots.size());
        for (qsizetype i = 0; i < expected.hotspots.size(); ++i) {
            const Outline::Parts& parts = expected.hotspots[i];
            const Artwork::Hotspot& h = artwork.hotspots()[i];
            const QString where = name + u' ' + parts.item;
            QCOMPARE(h.itemName, parts.item);
            // The id is the item name without its three-character prefix: hs_01 gives 01.
            QCOMPARE(h.id, parts.item.mid(3));
            QVERIFY2(h.shape, qPrintable(where));
            compareRects(h.shape->bounds,
                         placed(reference, parts.idByName.value(QStringLiteral("hotspot")))
                             .translated(-origin),
                         where + QStringLiteral(" shape"));
            QVERIFY2(h.label, qPrintable(where));
            const QRectF label = placed(reference, parts.idByName.value(QStringLiteral("label_tf")))
                                     .translated(-origin);
            // The expected height is passed as the actual one too, so this checks the label's
            // position and width but not its height.
            compareRects(QRectF(h.label->position, QSizeF(h.label->width, label.height())), label,
                         where + QStringLiteral(" label"));
            QCOMPARE(h.label->multiline, parts.multiline);
            // A hotspot with no snap point yields an empty string from the hash, and the artwork
            // must then have none either. This relies on each named element of the pack having an
            // id.
            const auto snap = parts.idByName.value(QStringLiteral("snap_point"));
            QCOMPARE(h.snapPoint.has_value(), !snap.isEmpty());
            if (h.snapPoint)
                QCOMPARE(*h.snapPoint, placed(reference, snap).center() - origin);
        }

        const QSize size = box.size().toSize();
        QImage expectedPixels = canvas(size);
        {
            // The inner scope ends the painter before the image is compared. The target rectangle
            // has the viewBox's own size, giving one pixel per document unit, the same scale at
            // which paintItem draws with an untransformed painter.
            QPainter painter(&expectedPixels);
            reference.render(&painter, QRectF(QPointF(0, 0), box.size()));
        }
        QImage actualPixels = canvas(size);
        {
            QPainter painter(&actualPixels);
            for (qsizetype i = 0; i < artwork.itemCount(); ++i)
                artwork.paintItem(&painter, i);
        }
        // Each channel may be off by up to 2 levels out of 255, but not a single pixel may exceed
        // that.
        QCOMPARE(differingPixels(actualPixels, expectedPixels, 2), 0);
    }
}

// The renderer gets its own copy of the document: text and attribute values in it must read back
// as the file wrote them, after the content rules (whitespace-only text and comments dropped,
// CDATA taken as text).
void TestArtworkParse::textReachesTheRendererAsWritten_data()
{
    // The label column is the text as a file might write it; plain is the same text in a form the
    // content rules leave alone. Both must measure the same width.
    QTest::addColumn<QByteArray>("label");
    QTest::addColumn<QByteArray>("plain");
    QTest::newRow("markup characters")
        << QByteArray("A &amp; &lt;B&gt; \"q\" 'p'") << QByteArray("A &amp; &lt;B&gt; \"q\" 'p'");
    QTest::newRow("character references")
        << QByteArray("&#65;&#x42;&#xe9;") << QByteArray("AB\xc3\xa9");
    // Once CDATA is taken as text, its bare < and & must be escaped again in the renderer's copy,
    // or that copy would not be well formed.
    QTest::newRow("CDATA") << QByteArray("<![CDATA[a<b & c]]>") << QByteArray("a&lt;b &amp; c");
    QTest::newRow("comment inside") << QByteArray("ab<!-- cd -->ef") << QByteArray("abef");
    QTest::newRow("whitespace-only text between spans")
        << QByteArray("<tspan>ab</tspan> \n <tspan>cd</tspan>")
        << QByteArray("<tspan>ab</tspan><tspan>cd</tspan>");
    // The four-byte character lies outside the basic plane, so a QString holds it as two units
    // that must stay together.
    QTest::newRow("two-byte and four-byte UTF-8")
        << QByteArray("\xc3\xa9t\xc3\xa9 \xf0\x9f\xa6\xb4")
        << QByteArray("\xc3\xa9t\xc3\xa9 \xf0\x9f\xa6\xb4");
}

void TestArtworkParse::textReachesTheRendererAsWritten()
{
    QFETCH(QByteArray, label);
    QFETCH(QByteArray, plain);
    // Attribute values with quotes, markup and white space written as references must reach the
    // renderer as values, not break its copy.
    const Built built =
        build(svg(R"(<g id="hs_01" data-note="&quot;a&quot; &lt;b&gt; &amp;&#10;&#9;c">)"
                  R"(<rect data-name="hotspot" x="10" y="10" width="20" height="20"/>)"
                  R"(<text data-name="label_tf" x="10" y="50" font-size="12">)" +
                  label + "</text></g>"));
    QVERIFY(built.artwork);
    const Artwork::Hotspot& h = built.artwork->hotspots().at(0);
    QVERIFY(h.label);
    const qreal expected = labelWidth(plain);
    // Guards against text that measures as nothing, where two zero widths would compare equal and
    // prove nothing.
    QVERIFY(expected > 5);
    QCOMPARE(h.label->width, expected);
    QCOMPARE(h.shape->bounds, QRectF(10, 10, 20, 20));
}

// A part without an id is given one the file does not use already, so the renderer finds the
// part itself and not the file's element of that name.
void TestArtworkParse::freshIdsAvoidTheFilesOwn()
{
    // The named elements stand well away from the unnamed parts. If the hotspot rect were looked
    // up as osmira-1, its bounds would come back as (150, 60, 40 x 30) instead of (10, 10, 20 x
    // 20). The last item has no id at all and must still be found.
    const Built built = build(svg(R"(
        <rect id="osmira-1" x="150" y="60" width="40" height="30"/>
        <g id="osmira-2"><rect x="100" y="0" width="10" height="10"/></g>
        <g id="hs_01"><rect data-name="hotspot" x="10" y="10" width="20" height="20"/>
          <circle data-name="snap_point" cx="30" cy="40" r="2"/></g>
        <g><rect x="60" y="70" width="5" height="6"/></g>)"));
    QVERIFY(built.artwork);
    const Artwork& artwork = *built.artwork;
    QCOMPARE(artwork.itemCount(), 4);
    QCOMPARE(artwork.item(0).bounds, QRectF(150, 60, 40, 30));
    QCOMPARE(artwork.item(1).bounds, QRectF(100, 0, 10, 10));
    QCOMPARE(artwork.item(3).bounds, QRectF(60, 70, 5, 6));
    const Artwork::Hotspot& h = artwork.hotspots().at(0);
    QCOMPARE(h.shape->bounds, QRectF(10, 10, 20, 20));
    QCOMPARE(*h.snapPoint, QPointF(30, 40));
    QVERIFY(h.shape->contains(QPointF(20, 20)));
    // This point is inside the osmira-1 rect, so it would be a hit if the outline had been taken
    // from that element.
    QVERIFY(!h.shape->contains(QPointF(160, 70)));
}

// Pictures side by side, each under its own transform: each is drawn where its own transform puts
// it, and the renderer's copy keeps none of them.
void TestArtworkParse::picturesStandWhereTheirTransformsSay()
{
    const ContentFolder folder;
    const auto jpeg = [](QColor color) {
        QImage image(20, 10, QImage::Format_RGB32);
        image.fill(color);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        // JPEG is lossy even at quality 100, which is why the colours are later compared with a
        // margin.
        image.save(&buffer, "JPG", 100);
        return bytes;
    };
    folder.write(QStringLiteral("images/red.jpg"), jpeg(Qt::red));
    folder.write(QStringLiteral("images/blue.jpg"), jpeg(Qt::blue));
    const QByteArray body = R"SVG(
        <image id="a" transform="translate(10,20)" width="20" height="10" xlink:href="red.jpg"/>
        <image id="b" transform="translate(100,40) scale(2)" width="20" height="10"
               xlink:href="blue.jpg"/>
        <g id="c"><image transform="translate(0,80)" width="20" height="10" xlink:href="red.jpg"/>
          <image transform="translate(160,80)" width="20" height="10" xlink:href="blue.jpg"/></g>
        )SVG";
    const Built built = build(svg(body), folder.filePath(QStringLiteral("images")), folder.path());
    QVERIFY(built.artwork);
    // The body has this word only in its element names, so a match would mean a picture element
    // was left in the renderer's copy.
    QVERIFY(!built.parsed.svg.contains(QStringLiteral("image")));
    const Artwork& artwork = *built.artwork;
    QCOMPARE(artwork.itemCount(), 3);
    QCOMPARE(artwork.item(0).bounds, QRectF(10, 20, 20, 10));
    // The scale doubles 20 x 10 to 40 x 20, and the translation before it is not scaled, so the
    // corner stays at (100, 40).
    QCOMPARE(artwork.item(1).bounds, QRectF(100, 40, 40, 20));
    // The union of the group's two pictures, at x 0 to 20 and x 160 to 180, which includes the
    // empty stretch between them.
    QCOMPARE(artwork.item(2).bounds, QRectF(0, 80, 180, 10));
    QImage pixels = canvas(QSize(200, 100));
    {
        QPainter painter(&pixels);
        for (qsizetype i = 0; i < artwork.itemCount(); ++i)
            artwork.paintItem(&painter, i);
    }
    const auto near = [&pixels](QPoint at, QColor expected) {
        const QColor c = pixels.pixelColor(at);
        return qAbs(c.red() - expected.red()) < 8 && qAbs(c.green() - expected.green()) < 8 &&
               qAbs(c.blue() - expected.blue()) < 8;
    };
    QVERIFY(near({20, 25}, Qt::red));
    // Covered only if the scale is applied: unscaled, the blue picture would end at (120, 50).
    QVERIFY(near({135, 55}, Qt::blue));
    QVERIFY(near({10, 85}, Qt::red));
    QVERIFY(near({170, 85}, Qt::blue));
    // Within the group's bounds but between its pictures, so the background must show through.
    QVERIFY(near({60, 85}, Qt::white));
    QVERIFY(near({5, 5}, Qt::white));
}

void TestArtworkParse::limitsOfTheFile_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("loads");
    // Yields depth - 1 groups around a rect, inside the root: depth + 1 levels in all. Passing the
    // limit minus one therefore lands exactly on the limit.
    const auto nested = [](int depth) {
        QByteArray open;
        QByteArray close;
        for (int i = 1; i < depth; ++i) {
            open += "<g>";
            close += "</g>";
        }
        return svg(open + R"(<rect x="0" y="0" width="5" height="5"/>)" + close);
    };
    // The root is one level, the rect another.
    QTest::newRow("nested to the limit") << nested(ContentLimits::MAX_XML_DEPTH - 1) << true;
    QTest::newRow("nested past the limit") << nested(ContentLimits::MAX_XML_DEPTH) << false;
    // The root and the defs are two of them.
    QByteArray many;
    for (int i = 0; i < ContentLimits::MAX_XML_ELEMENTS - 1; ++i)
        many += "<g/>";
    QTest::newRow("elements past the limit") << svg("<defs>" + many + "</defs>") << false;
    // Dropping the last four characters removes one whole <g/>, bringing the total from one over
    // the limit to exactly the limit.
    QTest::newRow("elements to the limit") << svg("<defs>" + many.chopped(4) + "</defs>") << true;
    QByteArray attributes = "<rect";
    // The inclusive bound writes one attribute more than the limit. The number keeps the names
    // distinct, since a repeated attribute would be malformed on its own and hide what the row
    // tests.
    for (int i = 0; i <= ContentLimits::MAX_XML_ATTRIBUTES; ++i)
        attributes += " data-" + QByteArray::number(i) + "=\"\"";
    QTest::newRow("attributes past the limit") << svg(attributes + "/>") << false;
    QTest::newRow("byte-order mark")
        << "\xEF\xBB\xBF" + svg(R"(<rect width="5" height="5"/>)") << true;
    // The document has no XML declaration, so the byte-order mark is what announces its encoding.
    QStringEncoder utf16(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom);
    QTest::newRow("UTF-16") << QByteArray(
                                   utf16(QString::fromUtf8(svg(R"(<rect width="5" height="5"/>)"))))
                            << true;
    QTest::newRow("undeclared prefixes")
        << svg(R"(<rect sodipodi:nodetypes="cc" width="5" height="5"/>)") << true;
    QTest::newRow("text after the root") << svg({}) + "x" << false;
    QTest::newRow("two roots") << svg({}) + svg({}) << false;
    // The six characters removed are the closing </svg>, leaving the input to end inside the
    // rect's tag.
    QTest::newRow("cut short") << svg(R"(<g id="hs_01"><rect)").chopped(6) << false;
    // XML itself predefines only five entities, and nbsp is not among them.
    QTest::newRow("undeclared entity") << svg("<text>&nbsp;</text>") << false;
    // The text alone fills the byte limit, so the markup around it takes the file over.
    QTest::newRow("past the size limit")
        << svg(R"(<desc>)" + QByteArray(ContentLimits::MAX_XML_BYTES, 'x') + "</desc>") << false;
}

void TestArtworkParse::limitsOfTheFile()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, loads);
    const Built built = build(bytes);
    QCOMPARE(!built.parsed.error, loads);
    if (!loads) {
        // Exceeding a limit is reported with the same error as broken XML, so one expected value
        // serves every failing row.
        QCOMPARE(*built.parsed.error, ArtworkParser::Error::NotWellFormed);
        return;
    }
    QVERIFY(built.artwork);
    // Holds for every loading row because each one wraps its body with svg(), whatever the
    // encoding.
    QCOMPARE(built.artwork->naturalSize(), QSizeF(200, 100));
}

// Creates the application object before any test runs, which measuring text with fonts needs. The
// moc output is included after it because the Q_OBJECT class is defined in this source file and
// not in a header.
QTEST_MAIN(TestArtworkParse)
#include "tst_artworkparse.moc"
