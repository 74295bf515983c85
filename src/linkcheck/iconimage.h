#pragma once
// An icon from the network as the page keeps it: read as an image whatever the server
// called it (PNG, ICO, GIF, JPEG, BMP), the picture of an ICO nearest 32 pixels, and
// written anew as PNG files of 16 and 32 pixels, so no byte the server sent reaches the
// page. Anything that is no such image, or claims to be larger than any icon, is
// refused.
#include <QByteArray>
#include <QString>
#include <optional>

namespace mirel {

struct KeptIcon {
    QByteArray png16, png32;
};

// The icon, or nothing with the reason in `why`.
std::optional<KeptIcon> keptIcon(const QByteArray& bytes, QString* why = nullptr);

}  // namespace mirel
