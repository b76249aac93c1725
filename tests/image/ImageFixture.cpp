/*
 * Generates the files of a test picture from a Picture value and shows them in an Image on a test
 * stage. The data file and the artwork are written from the same structures and tied together by
 * id: hs id 01 in the data matches the group hs_01 in the artwork. The files must be in the folder
 * before the image that uses them is loaded. Harness counts the image's enableButtons signals,
 * which is how a test learns that a load has finished.
 */
#include "ImageFixture.h"

#include "app/Osmira3.h"
#include "core/Common.h"
#include "core/LinkRecord.h"
#include "image/Image.h"

#include <QBuffer>
#include <QDomDocument>
#include <QGraphicsScene>
#include <QImage>
#include <QPainter>
#include <QTest>

namespace ImageFixture {
namespace {

QString num(qreal v)
{
    // Fixed notation with a decimal point whatever the locale, so the number is valid in an SVG
    // attribute.
    return QString::number(v, 'f', 2);
}

QString marker(const char* name, const QPointF& at)
{
    // The 4 by 4 square is centred on the point: a snap at 125,125 is written with x and y of
    // 123.00.
    return QStringLiteral("<rect data-name=\"%1\" x=\"%2\" y=\"%3\" width=\"4\" height=\"4\"/>")
        .arg(QLatin1String(name), num(at.x() - 2), num(at.y() - 2));
}

QString item(const Structure& s)
{
    QString g = QStringLiteral("<g id=\"hs_%1\">").arg(s.id);
    g += QStringLiteral("<rect data-name=\"hotspot\" x=\"%1\" y=\"%2\" width=\"%3\" height=\"%4\" "
                        "fill=\"#808080\"/>")
             .arg(num(s.shape.x()), num(s.shape.y()), num(s.shape.width()), num(s.shape.height()));
    if (s.withLabel) {
        // The name is escaped because it becomes XML text here; the data file puts it in CDATA
        // instead. Passing the values in one arg call keeps a percent sign in a name from being
        // taken for a placeholder.
        g += QStringLiteral("<text data-name=\"label_tf\" x=\"%1\" y=\"%2\" font-size=\"12\"%3>"
                            "%4</text>")
                 .arg(num(s.label.x()), num(s.label.y()),
                      s.multiline ? QStringLiteral(" data-multiline=\"true\"") : QString(),
                      s.name.toHtmlEscaped());
    }
    if (s.withSnap)
        g += marker("snap_point", s.snap);
    if (s.snap01)
        g += marker("snap_point01", *s.snap01);
    if (s.snap02)
        g += marker("snap_point02", *s.snap02);
    return g + QStringLiteral("</g>");
}

QByteArray jpeg(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, size.width(), size.height());
    gradient.setColorAt(0, QColor(0x704030));
    gradient.setColorAt(1, QColor(0xd0a080));
    painter.fillRect(image.rect(), gradient);
    // Painting has to be finished before the image is saved.
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG", 80);
    return bytes;
}

} // namespace

QByteArray dataFile(const Picture& picture)
{
    // The module is the first character of the id, so A2031 gives mod A.
    QString x = QStringLiteral("<?xml version=\"1.0\"?>\n<img mod=\"%1\" id=\"%2\">\n")
                    .arg(picture.id.left(1), picture.id);
    // CDATA lets the caption carry markup unescaped, provided it does not contain the closing
    // sequence of a CDATA section.
    x += QStringLiteral("  <cap><![CDATA[%1]]></cap>\n  <mag><![CDATA[%2]]></mag>\n")
             .arg(picture.cap, picture.mag);
    for (const Structure& s : picture.structures) {
        x += QStringLiteral("  <hs id=\"%1\" llt=\"%2\" t=\"%3\"%4><![CDATA[%5]]></hs>\n")
                 .arg(s.id, s.llt, s.t,
                      s.an.isEmpty() ? QString() : QStringLiteral(" an=\"%1\"").arg(s.an), s.name);
    }
    x += QStringLiteral("</img>\n");
    // The file starts with a UTF-8 byte order mark, so readers of these fixtures have to accept
    // one.
    return "\xEF\xBB\xBF" + x.toUtf8();
}

QByteArray artworkFile(const Picture& picture)
{
    const QString w = QString::number(picture.size.width());
    const QString h = QString::number(picture.size.height());
    // The viewBox repeats the width and height, so one unit in the drawing is one pixel of the
    // picture's size and structure coordinates need no conversion.
    QString svg = QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" "
                                 "xmlns:xlink=\"http://www.w3.org/1999/xlink\" width=\"%1\" "
                                 "height=\"%2\" viewBox=\"0 0 %1 %2\">")
                      .arg(w, h);
    // The link is a bare file name, resolved beside the artwork; write() puts the JPEG in the same
    // images folder under that name. Without a photo, a plain rectangle with the same id fills the
    // frame.
    if (picture.photo) {
        svg += QStringLiteral("<image id=\"photo\" x=\"0\" y=\"0\" width=\"%1\" height=\"%2\" "
                              "xlink:href=\"%3.jpg\"/>")
                   .arg(w, h, picture.id);
    } else {
        svg += QStringLiteral("<rect id=\"photo\" x=\"0\" y=\"0\" width=\"%1\" height=\"%2\" "
                              "fill=\"#806050\"/>")
                   .arg(w, h);
    }
    for (const Structure& s : picture.structures) {
        // A structure without an item is still listed in the data file, which gives a test a name
        // with no hotspot in the artwork.
        if (s.withItem)
            svg += item(s);
    }
    if (picture.thumbnail) {
        const QRectF r = *picture.thumbnail;
        svg += QStringLiteral("<g id=\"thumbnail\"><rect x=\"%1\" y=\"%2\" width=\"%3\" "
                              "height=\"%4\" fill=\"#20a0a0\"/></g>")
                   .arg(num(r.x()), num(r.y()), num(r.width()), num(r.height()));
    }
    return (svg + QStringLiteral("</svg>")).toUtf8();
}

void write(const ContentFolder& folder, const Picture& picture)
{
    folder.write(QStringLiteral("data/%1.xml").arg(picture.id), dataFile(picture));
    folder.write(QStringLiteral("images/%1.svg").arg(picture.id), artworkFile(picture));
    if (picture.photo)
        folder.write(QStringLiteral("images/%1.jpg").arg(picture.id), jpeg(picture.size));
}

QDomDocument selfReviewSet(const QList<std::pair<QString, QString>>& imagesAndHs, const QString& ot)
{
    QDomDocument doc;
    QDomElement root = doc.createElement(QStringLiteral("sr"));
    doc.appendChild(root);
    int n = 0;
    for (const auto& [img, hs] : imagesAndHs) {
        QDomElement r = doc.createElement(QStringLiteral("r"));
        // Row ids count from 1 in list order; ot is the same for each row.
        r.setAttribute(QStringLiteral("id"), QString::number(++n));
        r.setAttribute(QStringLiteral("img"), img);
        r.setAttribute(QStringLiteral("ot"), ot);
        r.setAttribute(QStringLiteral("hs"), hs);
        r.setAttribute(QStringLiteral("t"), QStringLiteral("1"));
        root.appendChild(r);
    }
    return doc;
}

QList<QDomElement> questions(QDomDocument& owner,
                             const QList<std::pair<QString, QString>>& imagesAndHs)
{
    QList<QDomElement> out;
    for (const auto& [img, hs] : imagesAndHs) {
        // Created by owner but not appended to its tree; the caller gets them only through the
        // list.
        QDomElement q = owner.createElement(QStringLiteral("q"));
        q.setAttribute(QStringLiteral("img"), img);
        q.setAttribute(QStringLiteral("hs"), hs);
        q.setAttribute(QStringLiteral("ot"), QStringLiteral("0"));
        out.append(q);
    }
    return out;
}

// The shape is a square with its top left corner at the given point and the snap point at its
// centre: at 100,100 with side 50, the snap is 125,125. The label keeps the same y and moves
// sideways by labelDx.
Structure structure(const QString& id, const QString& name, QPointF at, qreal side, qreal labelDx)
{
    return {.id = id,
            .name = name,
            .shape = QRectF(at, QSizeF(side, side)),
            .label = at + QPointF(labelDx, 0),
            .snap = at + QPointF(side / 2, side / 2)};
}

LinkRecord record(const QString& module)
{
    LinkRecord r;
    r.value = QStringLiteral("Region");
    r.prnVal = QStringLiteral("System");
    r.prnId = module;
    return r;
}

Harness::Harness(const QString& folder, QSize stage)
    : m_stage(std::make_unique<TestSupport::TestStage>(folder, stage))
{
    m_image = new Image;
    m_image->setObjectName(QStringLiteral("sr_img_mc"));
    m_image->setPos(Common::IMAGE_OFFSET_LEFT, Common::IMAGETOOLBAR_HEIGHT);
    // In front of the home page, should the folder hold a catalogue: it is built once the
    // catalogue has been read, which may be after this.
    m_image->setZValue(1);
    // The scene takes ownership of the image, so the harness must not delete it.
    m_stage->main().scene()->addItem(m_image);
    // Connected before a test can start a load, so no signal goes uncounted.
    QObject::connect(m_image, &Image::enableButtons, m_image, [this] { ++m_enableCount; });
}

Harness::~Harness() = default;

bool Harness::waitForEnable(int timeoutMs)
{
    // Only signals after this point end the wait. Earlier ones, from a previous load for instance,
    // do not count, so call this straight after starting the load.
    const int before = m_enableCount;
    return TestSupport::waitFor([&] { return m_enableCount > before; }, timeoutMs);
}

void Harness::settle(int ms)
{
    // Keeps the event loop running while it waits, so timers and queued signals are still
    // delivered.
    QTest::qWait(ms);
}

} // namespace ImageFixture
