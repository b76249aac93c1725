#include "Fonts.h"

#include <QFontDatabase>
#include <QFuture>
#include <QResource>
#include <QtConcurrent/QtConcurrentRun>

using namespace Qt::StringLiterals;

namespace Fonts {
namespace {

struct StandIn
{
    QLatin1StringView styleFamily;
    QLatin1StringView family;
};

constexpr StandIn STAND_INS[] = {
    {"Verdana"_L1, "DejaVu Sans"_L1},
    {"Arial"_L1, "Liberation Sans"_L1},
    {"Myriad Pro"_L1, "Open Sans"_L1},
};

constexpr QLatin1StringView FACES[] = {
    ":/fonts/DejaVuSans.ttf"_L1,
    ":/fonts/DejaVuSans-Bold.ttf"_L1,
    ":/fonts/DejaVuSans-Oblique.ttf"_L1,
    ":/fonts/DejaVuSans-BoldOblique.ttf"_L1,
    ":/fonts/LiberationSans-Regular.ttf"_L1,
    ":/fonts/LiberationSans-Bold.ttf"_L1,
    ":/fonts/LiberationSans-Italic.ttf"_L1,
    ":/fonts/LiberationSans-BoldItalic.ttf"_L1,
    ":/fonts/OpenSans-Regular.ttf"_L1,
    ":/fonts/OpenSans-Bold.ttf"_L1,
    ":/fonts/OpenSans-Italic.ttf"_L1,
    ":/fonts/OpenSans-BoldItalic.ttf"_L1,
};

// The faces are stored uncompressed: the font engine reads them in place, touching only the
// tables it needs, instead of a copy of every byte.
QByteArray faceData(QLatin1StringView path)
{
    const QResource resource(path);
    if (resource.compressionAlgorithm() != QResource::NoCompression)
        return resource.uncompressedData();
    return QByteArray::fromRawData(reinterpret_cast<const char*>(resource.data()), resource.size());
}

QStringList addFaces()
{
    QStringList families;
    for (const QLatin1StringView face : FACES) {
        const int id = QFontDatabase::addApplicationFontFromData(faceData(face));
        for (const QString& f : QFontDatabase::applicationFontFamilies(id)) {
            if (!families.contains(f))
                families.append(f);
        }
    }
    return families;
}

} // namespace

// Registration parses twelve font files; started early on a worker thread, it overlaps with the
// rest of start-up. The font database is thread-safe.
QFuture<QStringList>& registration()
{
    static QFuture<QStringList> future;
    return future;
}

void startRegistering()
{
    if (!registration().isValid())
        registration() = QtConcurrent::run(addFaces);
}

QStringList registerEmbedded()
{
    startRegistering();
    return registration().result();
}

QString family(const QString& styleFamily)
{
    const QString name = styleFamily.trimmed();
    for (const StandIn& s : STAND_INS) {
        if (name.compare(s.styleFamily, Qt::CaseInsensitive) == 0)
            return s.family;
    }
    return styleFamily;
}

} // namespace Fonts
