#pragma once

#include "core/LinkRecord.h"

#include <QDomDocument>
#include <QString>
#include <optional>

class Osmira3;

// Opening a catalogue entry (--open ID, --image N, --tab quiz|lab) or a search (--search TERM,
// --module CODE) from the command line.
namespace DeepLink {

// The record for the system or region id: as its module panel makes it, or with image as a
// search result makes it, starting Self Review at that image. Nothing, with error filled, when the
// catalogue has no entry of that id that opens.
std::optional<LinkRecord> recordFor(const QDomDocument& catalogue, const QString& id,
                                    std::optional<int> image, QString* error);

// Once main is ready, opens the entry as a click would, then presses the tab named "quiz" or
// "lab" when one is given; an entry that cannot open leaves the home page in front, and one
// without that tab stays on Self Review, each with one line on standard error.
void openWhenReady(Osmira3& main, const QString& id, std::optional<int> image,
                   const QString& tab = {});

// The module element a search from the command line runs in: the one of that code, or the first
// module for an empty code. Nothing, with error filled, when the catalogue has no such module.
std::optional<QDomElement> searchModule(const QDomDocument& catalogue, const QString& code,
                                        QString* error);

// Once main is ready, shows the shell with the results of the term in the module; a module that
// the catalogue lacks leaves the home page in front and prints one line on standard error.
void searchWhenReady(Osmira3& main, const QString& term, const QString& moduleCode);

} // namespace DeepLink
