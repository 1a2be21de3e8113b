#pragma once
// XML texts that once crashed, hung or overran the readers of save files and
// leaderboard answers, each standing for its class, with a few relatives that
// reach the same faults another way. Every one must be refused whole.
#include <string>
#include <vector>

inline std::string repeated(const std::string& piece, int times) {
    std::string text;
    text.reserve(piece.size() * static_cast<std::size_t>(times));
    for (int i = 0; i < times; ++i) text += piece;
    return text;
}

struct hostilexml {
    const char* what;
    std::string text;
};

inline std::vector<hostilexml> hostileXmlTexts() {
    return {
        // Nesting that a quote-blind depth count misses; TinyXML recursed once
        // per level and overflowed the stack (the settings file case).
        {"nesting hidden in quoted attribute values", "<SETTINGS>" + repeated("<a x=\"/>\">", 100000)},
        {"closed nesting one past the limit",
         "<S>" + repeated("<a x=\"/>\">", 200) + repeated("</a>", 200) + "</S>"},
        // The answer case: markup inside a declaration's quoted value.
        {"nesting hidden in declarations", "<scores>" + repeated("<a><?xml version='></>'>", 43000)},
        // TinyXML ends a processing instruction at its first '>', so what
        // follows inside it would be read as elements.
        {"elements hidden in a processing instruction",
         "<S><?hide " + repeated("><a>", 100000) + "?></S>"},
        {"document type declaration with expanding entities",
         "<!DOCTYPE S [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">]><S><n0>&b;</n0></S>"},
        // Documents ending inside a multi-byte character: TinyXML read past the
        // end of its buffer (the three files of the issue, byte for byte).
        {"settings ending inside a character", "\xEF\xBB\xBF<SETTINGS><username>\xF0"},
        {"answer ending inside a character in an attribute", "\xEF\xBB\xBF<scores><player username=\"\xF0"},
        {"answer ending inside a character after its declaration",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?><scores>\xF0"},
        {"a cut character inside a closed document", "<S><n0>\xF0\x9F</n0></S>"},
        {"an overlong form", "<S><n0>\xC0\xAF</n0></S>"},
        {"a surrogate", "<S><n0>\xED\xA0\x80</n0></S>"},
        {"a declared single-byte encoding", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><S><n0>\xE9</n0></S>"},
        // TinyXML reads "<:" as something unknown that ends at the first '>',
        // and writes it back as a file that is not well-formed.
        {"an element name beginning with a colon", "<S><n0>1</n0><:a x=\">\"/></S>"},
        {"a NUL byte", std::string("<S><n0>A\0B</n0></S>", 20)},
        // TinyXML compares each attribute with all earlier ones: a megabyte of
        // them on one element took minutes.
        {"too many attributes on one element", [] {
             std::string text = "<scores><player";
             for (int i = 0; i <= 256; ++i) text += " a" + std::to_string(i) + "=\"\"";
             return text + "/></scores>";
         }()},
    };
}
