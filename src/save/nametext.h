#pragma once
// Player names as the screens can show them. Names come from hand-editable save
// files and from the leaderboard service, so they may be long, hold any UTF-8
// character or, from the service, be cut inside a character.
#include <cstddef>
#include <string>

namespace save {

// Bytes of the well-formed UTF-8 character that starts at text[at]; 0 when the
// bytes there start none (a stray, overlong, surrogate or cut-off sequence).
std::size_t utf8CharacterLength(const std::string& text, std::size_t at);

// The longest start of the name that fits in maxBytes bytes and ends on a whole
// character (the name entries count their limits in bytes).
std::string cutToWholeCharacters(const std::string& name, std::size_t maxBytes);

// A leaderboard name as the list shows it: its first maxCharacters characters,
// ASCII letters upper-cased; the font's markup characters "|", "[" and "]",
// control characters (which would move the text to another row) and bytes
// that start no character each become one blank.
std::string boardName(const std::string& received, std::size_t maxCharacters);

}  // namespace save
