#include "ArtworkPicture.h"

#include "util/ImageBuffers.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QRegularExpression>
#include <QUrl>
#include <csetjmp>
#include <cstdio>
#include <jpeglib.h>

namespace ArtworkPicture {
namespace {

// libjpeg's fatal errors come back here instead of ending the process.
struct JpegErrors
{
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

[[noreturn]] void leaveJpeg(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<JpegErrors*>(info->err)->jump, 1);
}

// Warnings are counted, not printed: a picture with any is left to the general reader.
void keepQuiet(j_common_ptr) {}

bool hasMarker(const jpeg_decompress_struct& info, int marker, QByteArrayView signature)
{
    for (jpeg_saved_marker_ptr m = info.marker_list; m; m = m->next) {
        if (m->marker == marker &&
            QByteArrayView(reinterpret_cast<const char*>(m->data), m->data_length)
                .startsWith(signature))
            return true;
    }
    return false;
}

// Colour pictures without a colour profile, which the general reader would attach.
bool isPlainColour(const jpeg_decompress_struct& info)
{
    return info.num_components == 3 &&
           (info.jpeg_color_space == JCS_YCbCr || info.jpeg_color_space == JCS_RGB) &&
           !hasMarker(info, JPEG_APP0 + 2, "ICC_PROFILE");
}

// A header may claim any size: what the general reader would refuse to allocate is left to it.
bool exceedsAllocationLimit(const jpeg_decompress_struct& info)
{
    const qint64 limit = qint64(QImageReader::allocationLimit()) * 1024 * 1024;
    return limit > 0 && qint64(info.image_width) * info.image_height * 4 > limit;
}

// Only plain old data lives in this frame, so that a jump back from libjpeg leaves nothing
// half-made; the image belongs to the caller.
// box empty: the full size. *size is the picture's own size once the header is read.
bool readPlainJpeg(jpeg_decompress_struct* info, JpegErrors* errors, const QByteArray& bytes,
                   QSizeF box, ImageBuffers* buffers, QImage* image, QSize* size)
{
    if (setjmp(errors->jump))
        return false;
    jpeg_create_decompress(info);
    jpeg_mem_src(info, reinterpret_cast<const unsigned char*>(bytes.constData()),
                 static_cast<unsigned long>(bytes.size()));
    jpeg_save_markers(info, JPEG_APP0 + 2, 0xFFFF);
    if (jpeg_read_header(info, TRUE) != JPEG_HEADER_OK || !isPlainColour(*info) ||
        exceedsAllocationLimit(*info))
        return false;
    *size = QSize(int(info->image_width), int(info->image_height));
    // The rows come out in QImage::Format_RGB32's own byte order, with the padding byte 0xFF.
    info->out_color_space = Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? JCS_EXT_BGRX : JCS_EXT_XRGB;
    info->scale_num = box.isEmpty() ? JPEG_SCALE_DENOMINATOR : reductionFor(*size, box);
    info->scale_denom = JPEG_SCALE_DENOMINATOR;
    jpeg_start_decompress(info);
    const QSize output(int(info->output_width), int(info->output_height));
    *image = buffers ? buffers->image(output, QImage::Format_RGB32)
                     : QImage(output, QImage::Format_RGB32);
    if (image->isNull())
        return false;
    while (info->output_scanline < info->output_height) {
        JSAMPROW row = image->scanLine(int(info->output_scanline));
        jpeg_read_scanlines(info, &row, 1);
    }
    jpeg_finish_decompress(info);
    return errors->manager.num_warnings == 0;
}

// A colour JPEG decoded straight into the painting format, which spares the general reader's
// conversion of every row; null for anything else, and for any picture libjpeg finds fault with.
Decoded decodePlainJpeg(const QByteArray& bytes, QSizeF box, ImageBuffers* buffers)
{
    jpeg_decompress_struct info{};
    JpegErrors errors{};
    info.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = leaveJpeg;
    errors.manager.output_message = keepQuiet;
    Decoded decoded;
    const bool read =
        readPlainJpeg(&info, &errors, bytes, box, buffers, &decoded.image, &decoded.size);
    jpeg_destroy_decompress(&info);
    if (!read)
        return {};
    if (decoded.image.size() != decoded.size)
        decoded.source = bytes;
    return decoded;
}

bool hasScheme(const QString& href)
{
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*:"));
    return scheme.match(href).hasMatch();
}

QByteArray sniffFormat(const QByteArray& bytes)
{
    if (bytes.startsWith("\xFF\xD8\xFF"))
        return QByteArrayLiteral("jpeg");
    if (bytes.startsWith("\x89PNG\r\n\x1A\n"))
        return QByteArrayLiteral("png");
    return {};
}

} // namespace

QString resolveLink(const QString& href, const QString& svgFolder, const QString& contentRoot)
{
    const QString link = QUrl::fromPercentEncoding(href.trimmed().toUtf8());
    if (link.isEmpty() || contentRoot.isEmpty() || hasScheme(link) || link.startsWith(u'/') ||
        link.startsWith(u'#') || link.contains(u'\\'))
        return {};
    const QFileInfo target(QDir(svgFolder).absoluteFilePath(link));
    const QString canonical = target.canonicalFilePath();
    if (canonical.isEmpty() || !target.isFile())
        return {};
    const QString root = contentRoot.endsWith(u'/') ? contentRoot : contentRoot + u'/';
    return canonical.startsWith(root) ? canonical : QString();
}

bool isDataUri(const QString& href)
{
    return href.trimmed().startsWith(u"data:", Qt::CaseInsensitive);
}

std::optional<QByteArray> dataUriBytes(const QString& href)
{
    const QString uri = href.trimmed();
    const qsizetype comma = uri.indexOf(u',');
    if (!isDataUri(uri) || comma < 0)
        return std::nullopt;
    const QStringList header = uri.mid(5, comma - 5).toLower().split(u';');
    const QString mime = header.first().trimmed();
    if (mime != u"image/jpeg" && mime != u"image/jpg" && mime != u"image/png")
        return std::nullopt;
    const QByteArray payload = uri.mid(comma + 1).toLatin1();
    if (header.contains(QStringLiteral("base64")))
        return QByteArray::fromBase64(payload);
    return QByteArray::fromPercentEncoding(payload);
}

QImage decode(const QByteArray& bytes)
{
    return decodeToShow(bytes, {}).image;
}

int reductionFor(QSize picture, QSizeF box)
{
    if (picture.isEmpty() || box.isEmpty())
        return JPEG_SCALE_DENOMINATOR;
    const QSizeF shown = QSizeF(picture).scaled(box, Qt::KeepAspectRatio);
    // A hair of tolerance: the fitted size is itself computed from the picture's size.
    constexpr qreal tolerance = 1e-9;
    for (const int m : FAST_REDUCTIONS) {
        if (picture.width() * m >= JPEG_SCALE_DENOMINATOR * shown.width() * (1 - tolerance) &&
            picture.height() * m >= JPEG_SCALE_DENOMINATOR * shown.height() * (1 - tolerance))
            return m;
    }
    return JPEG_SCALE_DENOMINATOR;
}

Decoded decodeToShow(const QByteArray& bytes, QSizeF box, ImageBuffers* buffers)
{
    const QByteArray format = sniffFormat(bytes);
    if (format.isEmpty())
        return {};
    if (format == "jpeg") {
        if (Decoded plain = decodePlainJpeg(bytes, box, buffers); !plain.image.isNull())
            return plain;
    }
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    QImage image = reader.read();
    if (image.isNull())
        return {};
    const QImage::Format fast =
        image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
    if (image.format() != fast)
        image = image.convertToFormat(fast);
    const QSize size = image.size();
    return {std::move(image), size, {}};
}

} // namespace ArtworkPicture
