#pragma once

#include <QString>
#include <QStringList>

// The three font families the styles name, embedded in the resources and registered once, so
// text looks the same whatever fonts the machine has.
namespace Fonts {

// Starts registering the embedded faces in the background; the application object must exist.
void startRegistering();
// Waits until the embedded faces are registered (starting that if needed); safe to call more
// than once. Returns the families the font database reports for them.
QStringList registerEmbedded();
// The registered family that stands in for a style's family ("Verdana", "Arial", "Myriad Pro",
// in any letter case); other names come back unchanged.
QString family(const QString& styleFamily);

} // namespace Fonts
