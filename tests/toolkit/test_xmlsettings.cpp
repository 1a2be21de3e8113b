/*
 * Tests the XML settings document. They cover reading and writing values and attributes by
 * colon-separated tag paths, how text is joined and numbers are parsed, and the limits that make a
 * load refuse a whole text. They also check what saving does: it keeps file modes, writes through
 * symbolic links, keeps the output within the size a load accepts by dropping carried-over pieces
 * and keeping the old file as ".refused", and refuses to replace anything but a readable regular
 * file. Tests that could block on a FIFO, or that must run without root, run the save in a child
 * process and compare the one log line it writes.
 */
#include <climits>
#include <string>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "save/hostilefiles.h"
#include "save/hostilexml.h"
#include "save/savetestsupport.h"
#include "toolkit/ofxXmlSettings.h"

namespace {

// The printed form indents each child by four spaces and writes an element without text as "<empty
// />". Setting an existing path again changes its text but not its position.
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
    // A path whose first tag does not match the root gives the default, just as a missing child
    // does.
    EXPECT_EQ(doc.getValue("OTHER:b", 5), 5);
    EXPECT_EQ(doc.getValue("SETTINGS:empty", std::string("dflt")), "dflt");
    EXPECT_EQ(doc.getValue("SETTINGS", std::string("dflt")), "dflt");  // first child is an element
}

// Only the element's own text and CDATA pieces are joined. Comments are skipped and text inside
// child elements is left out, so "A<x>B</x>C" reads "AC". Whitespace is kept as it stands.
TEST(XmlSettings, AValueIsItsElementsTextPiecesJoinedWhateverCommentsStandBetween) {
    const struct {
        const char* xml;
        const char* text;  // nullptr: the default
    } cases[] = {
        {"<V><k><!-- c -->12</k></V>", "12"},
        {"<V><k>12<!-- c --></k></V>", "12"},
        {"<V><k>1<!-- c -->2<!-- d -->3</k></V>", "123"},
        {"<V><k>\n  <!-- c -->\n  12\n</k></V>", "\n  12\n"},
        {"<V><k><![CDATA[<12>]]></k></V>", "<12>"},
        {"<V><k>A<x>B</x>C</k></V>", "AC"},
        {"<V><k><!-- only a comment --></k></V>", nullptr},
        {"<V><k><x>12</x></k></V>", nullptr},
        {"<V><k/></V>", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.xml);
        ofxXmlSettings doc;
        ASSERT_TRUE(doc.loadFromBuffer(c.xml));
        // A null expected text stands for the default passed here.
        EXPECT_EQ(doc.getValue("V:k", std::string("default")), c.text ? c.text : "default");
    }
    ofxXmlSettings doc;
    // Numeric reads skip the whitespace around the joined text: "\n 1234 " after the comment reads
    // as 1234, both as an int and as a double.
    ASSERT_TRUE(doc.loadFromBuffer("<V><k><!-- level 1 -->\n 1234 </k></V>"));
    EXPECT_EQ(doc.getValue("V:k", 0), 1234);
    EXPECT_EQ(doc.getValue("V:k", 0.0), 1234.0);
}

// Text that starts with no number reads as 0, not as the default -1; only a missing element or one
// without text gives the default. Values past the int range clamp, so "99999999999999" gives
// INT_MAX.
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

// The round trip goes through a real file, so escaping on save and unescaping on load must
// together give back the leading and trailing spaces and every special character unchanged.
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
    // The last argument picks which element of that name to read. The third player (index 2) has
    // no username attribute, so the default comes back.
    EXPECT_EQ(doc.getAttribute("player", "username", std::string("PLAYER"), 1), "bob");
    EXPECT_EQ(doc.getAttribute("player", "username", std::string("PLAYER"), 2), "PLAYER");
    ASSERT_TRUE(doc.pushTag("player", 1));
    EXPECT_EQ(doc.getNumTags("score"), 2);
    // The attribute "12x" reads as its leading number, 12. The third player's score has no
    // attribute at all, so it gives 0.
    EXPECT_EQ(doc.getAttribute("score", "score", 0), 12);
    doc.popTag();
    EXPECT_TRUE(doc.pushTag("player", 2));
    EXPECT_EQ(doc.getAttribute("score", "score", 0), 0);
    doc.popTag();
    // Only indexes 0 to 2 exist, so pushing index 3 fails and leaves the level at 0.
    EXPECT_FALSE(doc.pushTag("player", 3));
    EXPECT_EQ(doc.popTag(), 0);
    EXPECT_EQ(doc.popTag(), 0);  // popping past the document stays at the document
    // With no index given, a colon path reads its first match, so the username is "ann".
    EXPECT_EQ(doc.getAttribute("scores:player", "username", std::string()), "ann");

    ofxXmlSettings made;
    made.setAttribute("a:b", "n", 5);
    made.setAttribute("a:b", "s", "x&y");
    EXPECT_EQ(made.getAttribute("a:b", "n", 0), 5);
    EXPECT_EQ(made.getAttribute("a:b", "s", std::string()), "x&y");
    // addValue always appends and returns the new element's index among its same-named siblings:
    // 0, then 1.
    EXPECT_EQ(made.addValue("a:c", 1), 0);
    EXPECT_EQ(made.addValue("a:c", 2), 1);
    EXPECT_EQ(made.getValue("a:c", 0, 1), 2);
    EXPECT_TRUE(made.tagExists("a:c", 1));
    EXPECT_FALSE(made.tagExists("a:c", 2));
    // Removing index 0 shifts the remaining element down to index 0.
    made.removeTag("a:c", 0);
    EXPECT_EQ(made.getNumTags("a:c"), 1);
    EXPECT_EQ(made.getValue("a:c", 0), 2);
}

// A file that cannot be opened leaves the document untouched. A file that opens but does not parse
// empties it, so no half-read tree survives.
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

// Each hostile text must be refused as a whole, whether it comes from memory or from a file. Only
// the file path writes a log line, and that line names the file and a line number.
TEST(XmlSettings, HostileTextsAreRefusedWholeFromMemoryAndFromFiles) {
    TempDataHome home;
    const std::string path = home.root + "/hostile.xml";
    for (const hostilexml& hostile : hostileXmlTexts()) {
        ofxXmlSettings doc;
        doc.setValue("V:k", 3);
        EXPECT_FALSE(doc.loadFromBuffer(hostile.text)) << hostile.what;
        EXPECT_FALSE(doc.getLoadError().empty()) << hostile.what;
        EXPECT_EQ(doc.toString(), "") << hostile.what;

        writeFileText(path, hostile.text);
        ofxXmlSettings fromFile;
        fromFile.setValue("V:k", 3);
        testing::internal::CaptureStdout();
        EXPECT_FALSE(fromFile.loadFile(path)) << hostile.what;
        const std::string log = testing::internal::GetCapturedStdout();
        EXPECT_EQ(fromFile.getValue("V:k", -1), -1) << hostile.what;
        EXPECT_NE(log.find(path + " is not a readable XML document (line "), std::string::npos) << log;
    }
}

// Nesting of exactly maxNestingDepth loads and one more level is refused; the error text names
// 200. The attribute limit is checked the same way, one past the maximum.
TEST(XmlSettings, DepthAndAttributeLimitsAreExact) {
    const int depth = ofxXmlSettings::maxNestingDepth;
    ofxXmlSettings doc;
    EXPECT_TRUE(doc.loadFromBuffer(repeated("<a>", depth) + "x" + repeated("</a>", depth)));
    EXPECT_FALSE(doc.loadFromBuffer(repeated("<a>", depth + 1) + "x" + repeated("</a>", depth + 1)));
    EXPECT_NE(doc.getLoadError().find("nested deeper than 200"), std::string::npos) << doc.getLoadError();

    // For example, count 3 gives "<a n0='0' n1='1' n2='2'/>".
    auto withAttributes = [](int count) {
        std::string text = "<a";
        for (int i = 0; i < count; ++i) text += " n" + std::to_string(i) + "='" + std::to_string(i) + "'";
        return text + "/>";
    };
    ASSERT_TRUE(doc.loadFromBuffer(withAttributes(ofxXmlSettings::maxAttributesPerElement)));
    // n255 is the 256th attribute, and it must read back from the largest accepted element.
    EXPECT_EQ(doc.getAttribute("a", "n255", 0), 255);
    EXPECT_FALSE(doc.loadFromBuffer(withAttributes(ofxXmlSettings::maxAttributesPerElement + 1)));
}

// Whatever encoding the declaration names, even an unknown one, the bytes are taken as UTF-8. The
// character reference must expand to the same three bytes as the literal written before it.
TEST(XmlSettings, BytesAreReadAsUtf8WhateverTheDeclarationSays) {
    for (const char* encoding : {"UTF-8", "ISO-8859-1", "UTF-16", "no-such-encoding"}) {
        ofxXmlSettings doc;
        ASSERT_TRUE(doc.loadFromBuffer(std::string("<?xml version=\"1.0\" encoding=\"") + encoding +
                                       "\"?><S><n0>\xC3\xA9\xE2\x82\xAC&#x20AC;</n0></S>"))
            << encoding << ": " << doc.getLoadError();
        EXPECT_EQ(doc.getValue("S:n0", std::string()), "\xC3\xA9\xE2\x82\xAC\xE2\x82\xAC") << encoding;
    }
}

// A byte order mark read with a document is printed back in front of it. A refused load forgets
// it, and so does a later successful load of text without a mark.
TEST(XmlSettings, ARefusedTextForgetsTheByteOrderMarkOfTheDocumentBefore) {
    const std::string mark = "\xEF\xBB\xBF";
    ofxXmlSettings doc;
    ASSERT_TRUE(doc.loadFromBuffer(mark + "<V><k>1</k></V>"));
    EXPECT_EQ(doc.toString(), mark + "<V>\n    <k>1</k>\n</V>\n");
    EXPECT_FALSE(doc.loadFromBuffer(mark + "<V><k>1</k>"));
    doc.setValue("V:k", 2);
    EXPECT_EQ(doc.toString(), "<V>\n    <k>2</k>\n</V>\n");
    ASSERT_TRUE(doc.loadFromBuffer(mark + "<V/>"));
    ASSERT_TRUE(doc.loadFromBuffer("<V/>"));
    EXPECT_EQ(doc.toString(), "<V />\n");
}

// Swapping moves the push level and the byte order mark along with the tree: b ends up inside <A>
// at level 1.
TEST(XmlSettings, SwapExchangesTreesLevelsAndMarks) {
    ofxXmlSettings a;
    ofxXmlSettings b;
    ASSERT_TRUE(a.loadFromBuffer("\xEF\xBB\xBF<A><x>1</x></A>"));
    ASSERT_TRUE(a.pushTag("A"));
    b.setValue("B:y", 2);
    a.swap(b);
    EXPECT_EQ(a.getPushLevel(), 0);
    EXPECT_EQ(a.toString(), "<B>\n    <y>2</y>\n</B>\n");
    EXPECT_EQ(b.getPushLevel(), 1);
    EXPECT_EQ(b.getValue("x", 0), 1);
    b.popTag();
    EXPECT_EQ(b.toString(), "\xEF\xBB\xBF<A>\n    <x>1</x>\n</A>\n");
}

// Only the permission bits are returned, and 0 if the path cannot be stat'ed.
mode_t modeOf(const std::string& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 ? status.st_mode & 07777 : 0;
}

// lstat is used so the link itself is examined, not the file it points to.
bool isLink(const std::string& path) {
    struct stat status {};
    return ::lstat(path.c_str(), &status) == 0 && S_ISLNK(status.st_mode);
}

// A new file gets 0666 minus the umask 022, which is 0644. A replaced file keeps its own mode,
// even the read-only 0400, and receives exactly the printed text.
TEST(XmlSettings, SavingKeepsTheModeOfTheFileItReplaces) {
    TempDataHome home;
    ofxXmlSettings doc;
    doc.setValue("V:k", 1);
    const mode_t mask = ::umask(022);
    const std::string fresh = home.root + "/fresh.xml";
    ASSERT_TRUE(doc.saveFile(fresh));
    EXPECT_EQ(modeOf(fresh), 0644u);
    for (mode_t mode : {0600u, 0640u, 0666u, 0400u}) {
        const std::string path = home.root + "/mode.xml";
        writeFileText(path, "<V/>");
        ASSERT_EQ(::chmod(path.c_str(), mode), 0);
        ASSERT_TRUE(doc.saveFile(path)) << std::oct << mode;
        EXPECT_EQ(modeOf(path), mode) << std::oct << mode;
        EXPECT_EQ(readFileText(path), doc.toString());
        ::unlink(path.c_str());
    }
    ::umask(mask);
}

// Each case saves through saves/file.xml. The text must land in the target, the link must stay a
// link, and loading through the link must read back what was set.
TEST(XmlSettings, SavingThroughSymbolicLinksReplacesWhereTheyLead) {
    TempDataHome home;
    const std::string elsewhere = home.root + "/elsewhere";
    const std::string saves = home.root + "/saves";
    ASSERT_EQ(::mkdir(elsewhere.c_str(), 0700), 0);
    ASSERT_EQ(::mkdir(saves.c_str(), 0700), 0);
    struct linkcase {
        const char* what;
        std::string linkText;  // what the link in saves/ holds
        std::string target;    // the file that must receive the text
    };
    const linkcase cases[] = {
        {"absolute", elsewhere + "/a.xml", elsewhere + "/a.xml"},
        {"relative", "../elsewhere/b.xml", elsewhere + "/b.xml"},
        {"through a second link", "second", elsewhere + "/c.xml"},
        {"to a file not yet there", "../elsewhere/new.xml", elsewhere + "/new.xml"},
    };
    // The third case is a chain: file.xml leads to "second", which leads to elsewhere/c.xml.
    ASSERT_EQ(::symlink((elsewhere + "/c.xml").c_str(), (saves + "/second").c_str()), 0);
    for (const linkcase& c : cases) {
        // new.xml is not created first, so its link dangles and the save has to create the target.
        if (c.target != elsewhere + "/new.xml") writeFileText(c.target, "<old/>");
        const std::string link = saves + "/file.xml";
        ASSERT_EQ(::symlink(c.linkText.c_str(), link.c_str()), 0);
        ofxXmlSettings doc;
        doc.setValue("V:k", c.what);
        ASSERT_TRUE(doc.saveFile(link)) << c.what;
        EXPECT_TRUE(isLink(link)) << c.what;
        EXPECT_EQ(readFileText(c.target), doc.toString()) << c.what;
        ofxXmlSettings back;
        ASSERT_TRUE(back.loadFile(link));
        EXPECT_EQ(back.getValue("V:k", std::string()), c.what);
        ::unlink(link.c_str());
    }
    // Nothing but the files themselves is left in either folder.
    EXPECT_FALSE(holdsTemporaryFiles(saves));
    EXPECT_FALSE(holdsTemporaryFiles(elsewhere));

    // A loop of links cannot be saved through; the links stay as they were.
    const std::string loop = saves + "/loop.xml";
    // A link that points to itself cannot resolve. The save reports "cannot write" on standard
    // error and leaves the link in place.
    ASSERT_EQ(::symlink("loop.xml", loop.c_str()), 0);
    ofxXmlSettings doc;
    doc.setValue("V:k", 1);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(doc.saveFile(loop));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("cannot write " + loop), std::string::npos);
    EXPECT_TRUE(isLink(loop));
}

// The mark and the declaration are kept, carriage returns become plain newlines, and the unknown
// element and its attribute survive. The new n1 is added after n0.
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

// printedSize must equal the length of toString for every text, including mark, declaration,
// top-level comments, mixed content, CDATA, entities and sixty-deep nesting.
TEST(XmlSettings, TheSizeOfTheTextIsKnownWithoutPrintingIt) {
    const std::string texts[] = {
        "<V/>",
        "<V><k>1</k><e></e></V>",
        "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?><!-- top --><V/><!-- end -->",
        "<V>text<a/>more<!-- c --><![CDATA[x<y]]>tail</V>",
        "<V><k><![CDATA[only <data>]]></k><j><!-- c -->1</j></V>",
        "<V a=\"x&amp;&quot;'\" b='\"' c=\"&lt;&#9;\">&lt;&gt;&amp;&apos;&quot;\t&#10;\xC3\xA9</V>",
        "<A/><B><c/><d>1</d><e><f/></e></B>",
        repeated("<a x=\"1\">", 60) + "x" + repeated("</a>", 60) + "<b/>",
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        ofxXmlSettings doc;
        ASSERT_TRUE(doc.loadFromBuffer(text)) << doc.getLoadError();
        EXPECT_EQ(doc.printedSize(), doc.toString().size());
        // The tab, the '<' and the quotes must be escaped, so the size after these edits also
        // counts their escaped forms.
        doc.setValue("V:set", "a\tb<\"");
        doc.setAttribute("V:set", "n", "'1'");
        doc.addTag("V:added");
        EXPECT_EQ(doc.printedSize(), doc.toString().size());
    }
}

// A document loaded from `text` as a file at `path`, which then holds that text.
void loadAsFile(ofxXmlSettings& doc, const std::string& path, const std::string& text) {
    // An ASSERT failure here ends only this helper; the calling test goes on running.
    writeFileText(path, text);
    ASSERT_TRUE(doc.loadFile(path));
}

// A file of 480 KB was written back at 1.2 MB, which the next load refused
// (and with it everything in the file), and one of 1 MB at 210 MB.
TEST(XmlSettings, ASaveNeverWritesMoreThanALoadReadsAndKeepsWhatTheProgramSet) {
    // Each '"' is printed as the six bytes "&quot;", so each block of 100,000 becomes 600,000
    // bytes. The two together would pass 1 << 20 (1,048,576), so only the first can be kept.
    TempDataHome home;
    const std::string path = home.root + "/doc.xml";
    // Each quote in a text is written as "&quot;": 100,000 of them take 600 KB.
    const std::string quotes(100000, '"');
    const std::string text = "<V a=\"root\">\n    <k x=\"carried\">1</k>\n    <first>" + quotes +
                             "</first>\n    <second>" + quotes + "</second>\n    <third />\n</V>\n<!-- after -->\n";
    ofxXmlSettings doc;
    loadAsFile(doc, path, text);
    doc.setValue("V:k", 2);
    doc.setValue("V:new", "set");
    testing::internal::CaptureStdout();
    ASSERT_TRUE(doc.saveFile(path));
    const std::string log = testing::internal::GetCapturedStdout();
    const std::string saved = readFileText(path);
    // The saved file must stay within 1 << 20 bytes and equal the document's own printed text.
    EXPECT_LE(saved.size(), 1u << 20);
    EXPECT_EQ(saved, doc.toString());
    // The original bytes are kept aside under ".refused", and one log line reports the drop.
    EXPECT_EQ(readFileText(path + ".refused"), text) << "the file as it was read";
    EXPECT_EQ(hostilefiles::linesHolding(log, path), 1) << log;
    EXPECT_EQ(hostilefiles::linesHolding(log, "1 of the 6 pieces only carried over from the file are left out of it; "
                                              "the file as it was is kept in " + path + ".refused"),
              1)
        << log;

    // What was set is all there; of what was carried, what fits in file order.
    ofxXmlSettings back;
    ASSERT_TRUE(back.loadFile(path));
    EXPECT_EQ(back.getValue("V:k", 0), 2);
    EXPECT_EQ(back.getValue("V:new", std::string()), "set");
    EXPECT_EQ(back.getAttribute("V", "a", std::string()), "root");
    EXPECT_EQ(back.getAttribute("V:k", "x", std::string()), "carried");
    EXPECT_EQ(back.getValue("V:first", std::string()), quotes);
    // first fits and is kept; second would pass the limit and is dropped; third and the trailing
    // comment, both small, come after it in file order and are kept.
    EXPECT_FALSE(back.tagExists("V:second"));
    EXPECT_TRUE(back.tagExists("V:third"));
    EXPECT_NE(saved.find("<!-- after -->"), std::string::npos);

    // The document no longer holds what was left out: the next save fits
    // without a word and keeps the copy as it was.
    doc.setValue("V:k", 3);
    testing::internal::CaptureStdout();
    ASSERT_TRUE(doc.saveFile(path));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(readFileText(path + ".refused"), text);
}

// A level pushed inside content that a save dropped was left pointing at the
// freed element: the next path read through it read freed memory.
TEST(XmlSettings, LevelsInsideWhatASaveDropsGoBackToTheInnermostLevelThatStays) {
    TempDataHome home;
    const std::string path = home.root + "/doc.xml";
    const std::string quotes(200000, '"');
    // 200,000 quotes print as 1.2 MB, so <big> cannot fit and is dropped, together with the
    // <inner> level pushed inside it.
    const std::string text = "<V><k>1</k><big><inner>" + quotes + "</inner></big><small>s</small></V>";
    ofxXmlSettings doc;
    loadAsFile(doc, path, text);
    doc.setValue("V:k", 2);
    ASSERT_TRUE(doc.pushTag("V"));
    ASSERT_TRUE(doc.pushTag("big"));
    ASSERT_TRUE(doc.pushTag("inner"));
    testing::internal::CaptureStdout();
    ASSERT_TRUE(doc.saveFile(path));
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(hostilefiles::linesHolding(log, "the pushed level <big> is removed from the document; the current "
                                              "level is back at level 1"),
              1)
        << log;
    EXPECT_FALSE(doc.tagExists("big"));
    // The level falls back to 1, inside <V>, the innermost pushed level that still exists.
    EXPECT_EQ(doc.getPushLevel(), 1);
    EXPECT_EQ(doc.getValue("small", std::string()), "s");
    EXPECT_EQ(doc.getValue("k", 0), 2);
    // One pop reaches the document, and a second pop stays there.
    EXPECT_EQ(doc.popTag(), 0);
    EXPECT_EQ(doc.popTag(), 0);
    EXPECT_EQ(doc.getValue("V:small", std::string()), "s");
}

TEST(XmlSettings, ASaveThatCannotFitOrCannotKeepTheFileAsItWasWritesNothing) {
    TempDataHome home;
    const std::string path = home.root + "/doc.xml";
    const std::string quotes(100000, '"');
    const std::string text = "<V><k>1</k><first>" + quotes + "</first><second>" + quotes + "</second></V>";

    // Values set by the program alone past the limit: nothing is dropped or kept aside.
    ofxXmlSettings doc;
    loadAsFile(doc, path, text);
    // This value alone prints as 1.2 MB, and it was set by the program, not carried over from the
    // file. Nothing can be dropped to make it fit, so the save fails before touching the file or
    // creating a .refused copy.
    doc.setValue("V:k", quotes + quotes);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(doc.saveFile(path));
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_EQ(hostilefiles::linesHolding(errors, "not saving " + path + ": it would take "), 1) << errors;
    EXPECT_EQ(readFileText(path), text);
    EXPECT_FALSE(fileExists(path + ".refused"));

    // The file as it was cannot be kept: it is left as it is for the session.
    ASSERT_EQ(::mkdir((path + ".refused").c_str(), 0700), 0);
    ofxXmlSettings held;
    loadAsFile(held, path, text);
    held.setValue("V:k", 2);
    testing::internal::CaptureStdout();
    // Both saves fail, yet the log holds each line only once: after the first failure the file is
    // left alone for the rest of the session.
    EXPECT_FALSE(held.saveFile(path));
    EXPECT_FALSE(held.saveFile(path));
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(hostilefiles::linesHolding(log, path + " would take "), 1) << log;
    EXPECT_EQ(hostilefiles::linesHolding(log, "it cannot be kept as " + path +
                                              ".refused (Is a directory); it is left as it is and nothing is saved "
                                              "over it this session"),
              1)
        << log;
    EXPECT_EQ(readFileText(path), text);
    // Neither failed save may leave a temporary file behind in the folder.
    EXPECT_FALSE(holdsTemporaryFiles(home.root));
}

// Saving through a link once turned a device into a file, and a FIFO or a file
// nobody could read was replaced without a word.
TEST(XmlSettings, SavingReplacesOnlyARegularFileItCanRead) {
    // Placements that cannot be made in this environment are skipped.
    for (const hostilefiles::placement& place : hostilefiles::nonRegularPlacements()) {
        SCOPED_TRACE(place.what);
        TempDataHome home;
        const std::string path = home.root + "/doc.xml";
        if (!place.makeAt(path)) continue;
        const mode_t type = hostilefiles::typeAt(path);
        const std::string logPath = home.root + "/save.log";
        // A FIFO must not block the save either.
        const int status = hostilefiles::runInChild(logPath, 20, [&] {
            ofxXmlSettings doc;
            doc.setValue("V:k", 1);
            // The child's status is 1 if the save claims success and 0 if it refuses, so the test
            // expects 0.
            return doc.saveFile(path) ? 1 : 0;
        });
        EXPECT_EQ(status, 0);
        EXPECT_EQ(hostilefiles::typeAt(path), type);
        const std::string log = readFileText(logPath);
        // Through a link, the line names where it leads.
        char target[4096] = {};
        // readlink fails for anything that is not a link, which leaves the length at -1 and the
        // name "it".
        const ssize_t length = ::readlink(path.c_str(), target, sizeof target - 1);
        const std::string named = length > 0 ? std::string(target, static_cast<size_t>(length)) : "it";
        EXPECT_EQ(log, "[error] ofxXmlSettings: not saving " + path + ": " + named + " is " + place.what +
                           ", not a regular file; it is left as it is\n");
        EXPECT_FALSE(holdsTemporaryFiles(home.root));
    }

    TempDataHome home;
    const std::string path = home.root + "/secret.xml";
    writeFileText(path, "<V><k>7</k></V>");
    // Mode 0200 leaves the file writable but unreadable. After dropping root the child cannot read
    // it, and the save must refuse rather than replace it. Status 2 marks a failed drop.
    ASSERT_EQ(::chmod(path.c_str(), 0200), 0);
    hostilefiles::handToNobody(home.root);
    const std::string logPath = home.root + "/save.log";
    const int status = hostilefiles::runInChild(logPath, 20, [&] {
        if (!hostilefiles::dropRoot()) return 2;
        ofxXmlSettings doc;
        doc.setValue("V:k", 1);
        return doc.saveFile(path) ? 1 : 0;
    });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(readFileText(logPath), "[error] ofxXmlSettings: not saving " + path +
                                         ": it cannot be read: Permission denied; it is left as it is\n");
    EXPECT_EQ(readFileText(path), "<V><k>7</k></V>");
}

TEST(XmlSettings, AFileThatCouldNotBeLoadedIsNeverSavedOverByThatDocument) {
    TempDataHome home;
    const std::string path = home.root + "/doc.xml";
    ASSERT_EQ(::mkfifo(path.c_str(), 0666), 0);
    // In a child, as the FIFO must not block the load: which step went wrong.
    const std::string logPath = home.root + "/load.log";
    // Each failing step returns its own status, from 1 to 5, so a nonzero result shows which step
    // went wrong. Two loads must still log only one warning line.
    const int status = hostilefiles::runInChild(logPath, 20, [&] {
        ofxXmlSettings doc;
        doc.setValue("V:k", 3);
        if (doc.loadFile(path) || doc.loadFile(path)) return 1;
        if (doc.getValue("V:k", 0) != 3) return 2;  // the document keeps what it held
        // Even once a file has taken the FIFO's place, this document leaves it
        // be, without a word; another document saves as ever.
        if (::unlink(path.c_str()) != 0) return 3;
        writeFileText(path, "<V><k>9</k></V>");
        // Saving must fail and leave the new file's text unchanged, with no further log line;
        // status 4 marks either fault.
        if (doc.saveFile(path) || readFileText(path) != "<V><k>9</k></V>") return 4;
        ofxXmlSettings other;
        other.setValue("V:k", 4);
        return other.saveFile(path) ? 0 : 5;
    });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(readFileText(logPath), "[warning] ofxXmlSettings: " + path +
                                         " is a FIFO, not a regular file; it is left as it is and nothing is saved "
                                         "over it this session\n");
}

TEST(XmlSettings, SaveIntoAMissingFolderFailsAndLeavesNothingBehind) {
    TempDataHome home;
    ofxXmlSettings doc;
    doc.setValue("V:k", 1);
    // The save must not create any of the missing folders on its way.
    EXPECT_FALSE(doc.saveFile(home.root + "/no/such/folder/file.xml"));
    EXPECT_FALSE(fileExists(home.root + "/no"));
}

}  // namespace
