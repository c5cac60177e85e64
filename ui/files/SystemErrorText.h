#pragma once

#include <QString>

// The system's text for an errno value, in Japanese whatever the locale:
// every message the user sees is in Japanese, and the C library speaks
// the language of the environment, English by default.
QString systemErrorText(int error);
