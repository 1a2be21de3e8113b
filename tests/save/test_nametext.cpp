// Names cut to what the screens show: whole UTF-8 characters only, even when the
// bytes handed in are not well-formed.
#include <gtest/gtest.h>

#include <string>

#include "save/nametext.h"

namespace {

TEST(NameText, CharacterLengthsFollowUtf8AndRefuseWhatIsNotACharacter) {
    struct lengthcase {
        std::string bytes;
        std::size_t length;
    };
    const lengthcase cases[] = {
        {"A", 1},           {"\x7F", 1},          {"\xC3\xA4", 2},      {"\xE2\x82\xAC", 3},
        {"\xF0\x9F\x98\x80", 4}, {"\xF4\x8F\xBF\xBF", 4},
        {"\x80", 0},        {"\xC1\xBF", 0},      // a stray continuation; an overlong pair
        {"\xE0\x9F\xBF", 0}, {"\xF0\x8F\xBF\xBF", 0},  // overlong three and four bytes
        {"\xED\xA0\x80", 0}, {"\xF4\x90\x80\x80", 0},  // a surrogate; past U+10FFFF
        {"\xF5\x80\x80\x80", 0}, {"\xFF", 0},
        {"\xE2\x82", 0},    {"\xF0\x9F\x98", 0},  // cut off at the end
        {"\xE2\x41\xAC", 0}, {"\xC3", 0},
    };
    for (const lengthcase& c : cases) {
        EXPECT_EQ(save::utf8CharacterLength(c.bytes, 0), c.length) << testing::PrintToString(c.bytes);
    }
    EXPECT_EQ(save::utf8CharacterLength("A", 1), 0u);
}

TEST(NameText, CutsEndOnWholeCharacters) {
    const std::string euro = "\xE2\x82\xAC";
    EXPECT_EQ(save::cutToWholeCharacters("ABCDEF", 4), "ABCD");
    EXPECT_EQ(save::cutToWholeCharacters("AB" + euro + "C", 4), "AB");
    EXPECT_EQ(save::cutToWholeCharacters("AB" + euro + "C", 5), "AB" + euro);
    EXPECT_EQ(save::cutToWholeCharacters("AB", 15), "AB");
    EXPECT_EQ(save::cutToWholeCharacters("", 3), "");
    // A byte that starts no character counts as one byte.
    EXPECT_EQ(save::cutToWholeCharacters("A\xFF" "B\xE2\x82", 4), "A\xFF" "B\xE2");
}

TEST(NameText, BoardNamesBlankWhatCannotBeShown) {
    EXPECT_EQ(save::boardName("a\xFF" "b\xE2\x82", 16), "A B  ");  // stray bytes become blanks, one each
    EXPECT_EQ(save::boardName(std::string("nul\0x", 5), 16), "NUL X");
    EXPECT_EQ(save::boardName("del\x7Fx\x1B", 16), "DEL X ");
    EXPECT_EQ(save::boardName("abcdefghijklmnopqrstuvwxyz", 16), "ABCDEFGHIJKLMNOP");
    EXPECT_EQ(save::boardName("", 16), "");
}

}  // namespace
