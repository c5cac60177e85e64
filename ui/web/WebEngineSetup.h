#pragma once

// Must run before the QApplication exists. The web engine refuses to start
// its sandbox as root; only then is the sandbox turned off.
void prepareWebEngine();
