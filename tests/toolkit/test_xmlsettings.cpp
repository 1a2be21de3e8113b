#include <climits>
#include <string>

#include <gtest/gtest.h>

#include "save/savetestsupport.h"
#include "toolkit/ofxXmlSettings.h"

namespace {

TEST(XmlSettings, ValuesByTagPathPrintOneElementPerLineInFirstWrittenOrder) {
    ofxXmlSettings doc;
    doc.setValue("SETTINGS:b", 2);
    doc.setValue("SETTINGS:a", "text");
    doc.setValue("SETTINGS:b", -7);  // replaces in place, keeps the order
    doc.setValue("SETTINGS:empty", "");
    EXPECT_EQ(doc.toString(),
              "<SETTINGS>\n"
              "    <b>-7</b>\n"
              "    <a>text</a>\n"
              "    <empty />\n"
              "</SETTINGS>\n");
    EXPECT_EQ(doc.getValue("SETTINGS:b", 0), -7);
    EXPECT_EQ(doc.getValue("SETTINGS:a", std::string("none")), "text");
    // Missing element, or one without text, gives the default.
    EXPECT_EQ(doc.getValue("SETTINGS:missing", 42), 42);
    EXPECT_EQ(doc.getValue("OTHER:b", 5), 5);
    EXPECT_EQ(doc.getValue("SETTINGS:empty", std::string("dflt")), "dflt");
    EXPECT_EQ(doc.getValue("SETTINGS", std::string("dflt")), "dflt");  // first child is an element
}

TEST(XmlSettings, IntegersReadTheLeadingNumberAndSaturate) {
    struct Case {
        const char* text;
        int expected;
    };
    const Case cases[] = {
        {"123", 123},       {"-45", -45},       {"12abc", 12},           {"abc", 0},
        {"  8", 8},         {"+9", 9},          {"99999999999999", INT_MAX}, {"-99999999999999", INT_MIN},
        {"2147483647", INT_MAX}, {"-2147483648", INT_MIN}, {"-", 0},
    };
    for (const Case& c : cases) {
        ofxXmlSettings doc;
        ASSERT_TRUE(doc.loadFromBuffer(std::string("<V><k>") + c.text + "</k></V>")) << c.text;
        EXPECT_EQ(doc.getValue("V:k", -1), c.expected) << c.text;
    }
}

TEST(XmlSettings, StringsReadBackExactlyIncludingSpacesAndSpecialCharacters) {
    TempDataHome home;
    const std::string path = home.root + "/doc.xml";
    const std::string tricky = "  A  B <&> \"q\" 'x' ";
    ofxXmlSettings doc;
    doc.setValue("T:name", tricky);
    ASSERT_TRUE(doc.saveFile(path));
    ofxXmlSettings back;
    ASSERT_TRUE(back.loadFile(path));
    EXPECT_EQ(back.getValue("T:name", std::string()), tricky);
}

TEST(XmlSettings, WhichPushPopCountAndAttributes) {
    ofxXmlSettings doc;
    ASSERT_TRUE(doc.loadFromBuffer(
        "<scores>"
        "<player username=\"ann\"><score score=\"700\"/></player>"
        "<player username=\"bob\"><score score=\"12x\"/><score score=\"1\"/></player>"
        "<player><score/></player>"
        "</scores>"));
    EXPECT_EQ(doc.getNumTags("scores"), 1);
    EXPECT_EQ(doc.getNumTags("scores:player"), 3);
    EXPECT_EQ(doc.getNumTags("nothing:player"), 0);
    ASSERT_TRUE(doc.pushTag("scores"));
    EXPECT_EQ(doc.getPushLevel(), 1);
    EXPECT_EQ(doc.getNumTags("player"), 3);
    EXPECT_EQ(doc.getAttribute("player", "username", std::string("PLAYER"), 1), "bob");
    EXPECT_EQ(doc.getAttribute("player", "username", std::string("PLAYER"), 2), "PLAYER");
    ASSERT_TRUE(doc.pushTag("player", 1));
    EXPECT_EQ(doc.getNumTags("score"), 2);
    EXPECT_EQ(doc.getAttribute("score", "score", 0), 12);
    doc.popTag();
    EXPECT_TRUE(doc.pushTag("player", 2));
    EXPECT_EQ(doc.getAttribute("score", "score", 0), 0);
    doc.popTag();
    EXPECT_FALSE(doc.pushTag("player", 3));
    EXPECT_EQ(doc.popTag(), 0);
    EXPECT_EQ(doc.popTag(), 0);  // popping past the document stays at the document
    EXPECT_EQ(doc.getAttribute("scores:player", "username", std::string()), "ann");

    ofxXmlSettings made;
    made.setAttribute("a:b", "n", 5);
    made.setAttribute("a:b", "s", "x&y");
    EXPECT_EQ(made.getAttribute("a:b", "n", 0), 5);
    EXPECT_EQ(made.getAttribute("a:b", "s", std::string()), "x&y");
    EXPECT_EQ(made.addValue("a:c", 1), 0);
    EXPECT_EQ(made.addValue("a:c", 2), 1);
    EXPECT_EQ(made.getValue("a:c", 0, 1), 2);
    EXPECT_TRUE(made.tagExists("a:c", 1));
    EXPECT_FALSE(made.tagExists("a:c", 2));
    made.removeTag("a:c", 0);
    EXPECT_EQ(made.getNumTags("a:c"), 1);
    EXPECT_EQ(made.getValue("a:c", 0), 2);
}

TEST(XmlSettings, UnopenableFileKeepsTheDocumentMalformedFileClearsIt) {
    TempDataHome home;
    ofxXmlSettings doc;
    doc.setValue("V:k", 3);
    EXPECT_FALSE(doc.loadFile(home.root + "/does-not-exist.xml"));
    EXPECT_EQ(doc.getValue("V:k", 0), 3);

    const std::string bad[] = {
        "",                                     // empty
        "<V><k>1</k>",                          // truncated
        "<V><k>1</j></V>",                      // mismatched
        "not xml at all",                       //
        std::string(5000, '<') + "V>",           // absurd nesting
    };
    for (const std::string& text : bad) {
        const std::string path = home.root + "/bad.xml";
        writeFileText(path, text);
        ofxXmlSettings loaded;
        loaded.setValue("V:k", 3);
        EXPECT_FALSE(loaded.loadFile(path)) << text.substr(0, 40);
        EXPECT_EQ(loaded.getValue("V:k", -1), -1) << "half-read tree kept for " << text.substr(0, 40);
        EXPECT_EQ(loaded.toString(), "");
    }
}

TEST(XmlSettings, DeclarationByteOrderMarkAndUnknownElementsSurviveARewrite) {
    TempDataHome home;
    const std::string path = home.root + "/kept.xml";
    writeFileText(path,
                  "\xEF\xBB\xBF<?xml version=\"1.0\" ?>\r\n<S>\r\n    <other attr=\"1\">x</other>\r\n"
                  "    <n0>A</n0>\r\n</S>\r\n");
    ofxXmlSettings doc;
    ASSERT_TRUE(doc.loadFile(path));
    doc.setValue("S:n0", "B");
    doc.setValue("S:n1", "C");
    ASSERT_TRUE(doc.saveFile(path));
    EXPECT_EQ(readFileText(path),
              "\xEF\xBB\xBF<?xml version=\"1.0\" ?>\n<S>\n    <other attr=\"1\">x</other>\n"
              "    <n0>B</n0>\n    <n1>C</n1>\n</S>\n");
}

TEST(XmlSettings, SaveIntoAMissingFolderFailsAndLeavesNothingBehind) {
    TempDataHome home;
    ofxXmlSettings doc;
    doc.setValue("V:k", 1);
    EXPECT_FALSE(doc.saveFile(home.root + "/no/such/folder/file.xml"));
    EXPECT_FALSE(fileExists(home.root + "/no"));
}

}  // namespace
