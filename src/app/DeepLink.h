#pragma once

#include "core/LinkRecord.h"

#include <QDomDocument>
#include <QString>
#include <optional>

class Osmira3;

// Opening a catalogue entry from the command line (--open ID, --image N).
namespace DeepLink {

// The record for the system or region id: as its module panel makes it, or with image as a
// search result makes it, starting Self Review at that image. Nothing, with error filled, when the
// catalogue has no entry of that id that opens.
std::optional<LinkRecord> recordFor(const QDomDocument& catalogue, const QString& id,
                                    std::optional<int> image, QString* error);

// Once main is ready, opens the entry as a click would; an entry that cannot open leaves the
// home page in front and prints one line on standard error.
void openWhenReady(Osmira3& main, const QString& id, std::optional<int> image);

} // namespace DeepLink
