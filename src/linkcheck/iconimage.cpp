/*
 * Turns image bytes of unknown format into two square PNGs. keptIcon() lets QImageReader judge the
 * format by content, walks the pictures inside, holds the best so far in `best`, and has png()
 * draw that one once for each size. When no picture can be used, the reader's own message goes
 * into the reason.
 */
#include "linkcheck/iconimage.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QPainter>

namespace mirel {

namespace {

// No icon is larger; an image that says it is would only cost memory to read.
constexpr int kMostPixels = 1024;
// The pictures of an ICO looked at.
constexpr int kMostPictures = 16;

QByteArray png(const QImage& image, int size) {
    QImage square(size, size, QImage::Format_ARGB32_Premultiplied);
    square.fill(Qt::transparent);
    // A 64x32 picture becomes 16x8 for size 16 and is drawn 4 pixels down, with transparent bands
    // above and below.
    const QImage scaled = image.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QPainter p(&square);
    p.drawImage((size - scaled.width()) / 2, (size - scaled.height()) / 2, scaled);
    p.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    square.save(&buffer, "PNG");
    return bytes;
}

}  // namespace

std::optional<KeptIcon> keptIcon(const QByteArray& bytes, QString* why) {
    auto refuse = [why](const QString& reason) -> std::optional<KeptIcon> {
        if (why) *why = reason;
        return std::nullopt;
    };
    QByteArray data = bytes;
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    const QByteArray format = reader.format();
    // Qt can render SVG where its plugin is installed, so these formats are refused by name.
    if (format.isEmpty() || format == "svg" || format == "svgz")
        return refuse(QStringLiteral("it is no image"));
    QImage best;
    // imageCount() is 0 for a format that cannot tell, so at least one read is tried.
    const int pictures = std::max(1, std::min(reader.imageCount(), kMostPictures));
    for (int i = 0; i < pictures; ++i) {
        if (i > 0 && !reader.jumpToImage(i)) break;
        const QSize size = reader.size();
        // The size is checked before the pixels are decoded; a format that gives no size here is
        // checked after the read.
        if (size.isValid() && (size.width() > kMostPixels || size.height() > kMostPixels)) continue;
        QImage image = reader.read();
        if (image.isNull() || image.width() > kMostPixels || image.height() > kMostPixels) continue;
        // The smallest picture of at least 32 pixels, or else the largest.
        const auto fits = [](const QImage& im) { return im.width() >= 32 && im.height() >= 32; };
        // Pictures of 16, 48, 32 and 256 pixels in turn leave 16, then 48, then 32 as the best.
        if (best.isNull() || (fits(image) && (!fits(best) || image.width() < best.width())) ||
            (!fits(image) && !fits(best) && image.width() > best.width()))
            best = std::move(image);
    }
    if (best.isNull())
        return refuse(reader.error() == QImageReader::UnknownError || reader.errorString().isEmpty()
                          ? QStringLiteral("it is no image")
                          : QStringLiteral("it is no image (%1)").arg(reader.errorString()));
    const QImage image = best.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    return KeptIcon{png(image, 16), png(image, 32)};
}

}  // namespace mirel
