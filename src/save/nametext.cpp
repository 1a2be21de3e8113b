/*
 * Reads names as UTF-8, one well-formed character at a time, to cut them to a byte limit without
 * splitting a character and to turn leaderboard names into text the list can show.
 * utf8CharacterLength is the step both other functions walk with, and each treats a byte that
 * starts no character as a single one-byte step.
 */
#include "save/nametext.h"

namespace save {

namespace {

bool isContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// C0 controls, DEL, and the C1 controls U+0080 to U+009F.
bool isControl(const std::string& text, std::size_t at, std::size_t length) {
    const unsigned char first = static_cast<unsigned char>(text[at]);
    // A one-byte character is a control below 0x20 or DEL; U+0080 to U+009F are encoded as C2 80
    // to C2 9F.
    if (length == 1) return first < 0x20 || first == 0x7F;
    return length == 2 && first == 0xC2 && static_cast<unsigned char>(text[at + 1]) < 0xA0;
}

}  // namespace

std::size_t utf8CharacterLength(const std::string& text, std::size_t at) {
    if (at >= text.size()) return 0;
    const unsigned char lead = static_cast<unsigned char>(text[at]);
    if (lead < 0x80) return 1;
    std::size_t length = 0;
    // The allowed range of the second byte, narrower after some leads so that
    // overlong forms, surrogates and values past U+10FFFF are refused.
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        // E0 needs a second byte of at least A0, since E0 9F BF would be an overlong U+07FF; ED
        // stops at 9F to refuse surrogates.
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    // Checked before any byte after the lead is read, so a character cut off at the end of the
    // text is refused instead of read past the end.
    if (text.size() - at < length) return 0;
    const unsigned char second = static_cast<unsigned char>(text[at + 1]);
    if (second < low || second > high) return 0;
    for (std::size_t i = 2; i < length; ++i) {
        if (!isContinuation(static_cast<unsigned char>(text[at + i]))) return 0;
    }
    return length;
}

std::string cutToWholeCharacters(const std::string& name, std::size_t maxBytes) {
    std::size_t end = 0;
    while (end < name.size()) {
        const std::size_t length = utf8CharacterLength(name, end);
        // Each bad byte still advances one byte, so the loop always ends. For "AB\xC3\xA9" with
        // maxBytes 3, é needs bytes 2 and 3, 2 + 2 > 3, and the result is "AB".
        const std::size_t step = length == 0 ? 1 : length;
        if (end + step > maxBytes) break;
        end += step;
    }
    return name.substr(0, end);
}

std::string boardName(const std::string& received, std::size_t maxCharacters) {
    std::string shown;
    std::size_t at = 0;
    for (std::size_t characters = 0; characters < maxCharacters && at < received.size(); ++characters) {
        const std::size_t length = utf8CharacterLength(received, at);
        // A bad byte still takes up one of the maxCharacters places.
        if (length == 0) {
            shown += ' ';
            ++at;
            continue;
        }
        if (isControl(received, at, length)) {
            shown += ' ';
        } else if (length == 1) {
            char c = received[at];
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
            if (c == '|' || c == '[' || c == ']') c = ' ';
            shown += c;
        } else {
            // Multibyte characters are copied as they are; only ASCII is changed.
            shown.append(received, at, length);
        }
        at += length;
    }
    return shown;
}

}  // namespace save
