#pragma once

class Asset;

// Artworks drawn in several states (tab buttons, the speaker icon) hold one part per state,
// named "state1", "state2" and so on, over a "body" part that is always drawn.
namespace widgets::ArtworkStates {

// Shows the part of that state and hides the others, states counted from 1.
void show(Asset* artwork, int state, int count);
// The state whose part is shown, or 0 when none is.
int current(Asset* artwork, int count);

} // namespace widgets::ArtworkStates
