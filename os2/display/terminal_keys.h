// The keys in what a terminal sends: characters, Enter, Escape, Tab and the
// arrow keys; other escape sequences (function keys and the like) are
// passed over.
#pragma once

#include <string>
#include <vector>

namespace os2::display::terminal {

enum class KeyKind { Character, Enter, Escape, Tab, Up, Down };

struct Key {
    KeyKind kind;
    char character; // for KeyKind::Character
};

// An Escape at the very end stands alone: the caller has waited a moment
// for the rest of a sequence before it asks.
std::vector<Key> decodeKeys(const std::string &bytes);

// Whether the bytes end inside an escape sequence, so that the rest may
// still be on its way.
bool endsInEscapeSequence(const std::string &bytes);

} // namespace os2::display::terminal
