#pragma once
// `game prefs [--data-dir DIR] [get KEY]`: reads the preferences store without
// changing it. Without `get`, prints every key as one JSON object
// {"Coins": {"type": "int", "value": 120}, ...}; with `get KEY`, prints that value
// alone (a text as it stands). Returns the exit status: 1 when the key is absent, 2
// when the file is not a sound store (it is left as it is).
#include "game/CommandLine.h"

#include <iosfwd>

int RunPrefsCommand(const PrefsOptions& options, std::ostream& out, std::ostream& err);
