#pragma once

// On X11 a held key repeats as pairs of release and press. Qt tells such a
// release from the user letting go only when the press behind it has
// already arrived; on a busy machine it may not have, and the release then
// looks real (slot A would indent every repeated line). XKB's detectable
// auto-repeat has the server send the presses alone and one release at the
// end. Nothing happens on other platforms. True when the X server
// agreed.
bool reportHeldKeysAsPressesOnly();
