/*
 * Switches an artwork between numbered parts by visibility alone, so the current state is read
 * back from the parts and stored nowhere else. A number without a part is skipped.
 */
#include "ArtworkStates.h"

#include "assets/Asset.h"

namespace widgets::ArtworkStates {
namespace {

Asset* statePart(Asset* artwork, int state)
{
    return artwork->part(QStringLiteral("state%1").arg(state));
}

} // namespace

void show(Asset* artwork, int state, int count)
{
    for (int s = 1; s <= count; ++s) {
        if (Asset* part = statePart(artwork, s))
            part->setVisible(s == state);
    }
}

int current(Asset* artwork, int count)
{
    for (int s = 1; s <= count; ++s) {
        const Asset* part = statePart(artwork, s);
        // Visibility is asked relative to the artwork, so the state can be read even while the
        // artwork itself is hidden.
        if (part && part->isVisibleTo(artwork))
            return s;
    }
    return 0;
}

} // namespace widgets::ArtworkStates
