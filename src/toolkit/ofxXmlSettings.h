#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <tinyxml.h>

// XML documents addressed by colon-separated tag paths ("SETTINGS:fullscreen"):
// the first component picks a child of the current level by name, the next a
// child of that one, and so on. Integers are stored as decimal text.
//
// `which` picks the n-th element of that name for the last path component.
class ofxXmlSettings {
public:
    ofxXmlSettings();
    ofxXmlSettings(const ofxXmlSettings&) = delete;
    ofxXmlSettings& operator=(const ofxXmlSettings&) = delete;

    // Deepest element nesting a document may have; deeper texts are refused.
    static constexpr int maxNestingDepth = 200;
    // Most attributes one element may carry; more are refused.
    static constexpr int maxAttributesPerElement = 256;
    // A save writes "<target><temporaryMarker><process id>" beside its target
    // and renames it over the target.
    static constexpr const char* temporaryMarker = ".tmp-";
    // A file that was read and refused is kept as "<file><refusedSuffix>".
    static constexpr const char* refusedSuffix = ".refused";

    // Parses the file, read as a save file (toolkit/ofFileRead.h: a regular
    // file of at most 1 MiB). Returns false, with one log line for anything
    // but a missing file, when:
    // - nothing is there: the document keeps what it held;
    // - something is there that cannot be read, or is not a regular file (a
    //   FIFO, a device, a folder): the document keeps what it held, and the
    //   file is held: saveFile never replaces it for this document's life;
    // - the file is larger than the limit or its text is refused (see
    //   loadFromBuffer): the document is cleared, and the file (where a link
    //   leads, the file it leads to) is renamed to "<file><refusedSuffix>"
    //   beside itself, replacing an earlier one, so that its bytes outlive the
    //   defaults saved in its place; when it cannot be renamed it is held. An
    //   empty file has nothing to keep.
    // The current level returns to the document itself either way.
    bool loadFile(const std::string& path);
    // Replaces the file as a whole: the text goes to a temporary file beside it,
    // is flushed to disk and then renamed over the old file, so a failed save
    // leaves the previous file as it was. A symbolic link is saved through: the
    // file it leads to is replaced and the link stays. Only a regular file that
    // can be read is replaced: anything else there (a device, a FIFO, a folder,
    // a file without read permission), and a file held by loadFile, is left as
    // it is. An existing file keeps its permission bits, and a file set aside by
    // loadFile passes them to the one saved in its place. False on any failure
    // (logged, except for a held file, which loadFile logged).
    //
    // Nothing larger than loadFile reads (a save file's limit) is written. What
    // the program set (setValue, addTag, setAttribute) is always kept; content
    // the document only carried over from its file (elements, comments, text,
    // attributes) is kept in document order while it fits, and a piece that
    // would push the text past the limit is dropped from the document. Before
    // anything is dropped the file about to be replaced is kept as
    // "<file><refusedSuffix>" beside it (where a link leads, beside that file),
    // replacing an earlier one; when it cannot be kept it is held as loadFile
    // holds a file. One log line either way. A document whose set values alone
    // would pass the limit is not saved.
    bool saveFile(const std::string& path);
    // Clears the document and parses text held in memory. The text must be
    // well-formed XML read as UTF-8 (whatever its declaration says; several
    // top-level elements are allowed), nested at most maxNestingDepth deep, with
    // at most maxAttributesPerElement attributes on an element, and holding
    // nothing TinyXML reads differently (toolkit/xmlcheck.h); anything else is
    // refused whole: the document stays empty and false is returned. A byte-order mark is kept and written back
    // by toString and saveFile.
    bool loadFromBuffer(const std::string& text);
    // Why the last load refused its text; empty after a successful load.
    const std::string& getLoadError() const;
    // The document as the file would hold it.
    std::string toString() const;
    // Bytes toString() gives, worked out from the tree without printing it: a
    // megabyte of deeply nested elements prints to hundreds of megabytes.
    std::uint64_t printedSize() const;
    void clear();
    // The TinyXML tree, for readers that walk many elements in one pass.
    const TiXmlDocument& document() const;
    // Exchanges the whole contents (tree, levels, byte-order mark) with another
    // document without copying the tree.
    void swap(ofxXmlSettings& other);

    // Values: the element's text pieces joined, whatever comments stand
    // between them. A missing element, or one without text, gives the default.
    // Integers read the decimal number at the start of the text (0 when it does
    // not begin with one), saturating at the int range.
    int getValue(const std::string& path, int defaultValue, int which = 0) const;
    double getValue(const std::string& path, double defaultValue, int which = 0) const;
    std::string getValue(const std::string& path, const std::string& defaultValue, int which = 0) const;
    std::string getValue(const std::string& path, const char* defaultValue, int which = 0) const;

    // Replaces the text of the element at the path, creating missing elements
    // as last children. Returns the index used for the last component.
    int setValue(const std::string& path, int value, int which = 0);
    int setValue(const std::string& path, double value, int which = 0);
    int setValue(const std::string& path, const std::string& value, int which = 0);
    int setValue(const std::string& path, const char* value, int which = 0);

    // Appends a new element at the path (its parents found or created) and
    // returns its index among siblings of the same name.
    int addTag(const std::string& path);
    int addValue(const std::string& path, int value);
    int addValue(const std::string& path, const std::string& value);

    bool tagExists(const std::string& path, int which = 0) const;
    // Number of elements of the last component's name below the element the
    // leading components select (0 when any of them is missing).
    int getNumTags(const std::string& path) const;
    void removeTag(const std::string& path, int which = 0);

    // Levels: pushTag makes the which-th element at the path the current level
    // for every later path; popTag returns to the enclosing one. When a pushed
    // element leaves the document (a save that drops carried-over content), the
    // levels go back to the innermost one that stays, with one log line.
    bool pushTag(const std::string& path, int which = 0);
    int popTag();
    int getPushLevel() const;

    // Attributes of the element at the path.
    int getAttribute(const std::string& path, const std::string& name, int defaultValue, int which = 0) const;
    std::string getAttribute(const std::string& path, const std::string& name, const std::string& defaultValue,
                             int which = 0) const;
    std::string getAttribute(const std::string& path, const std::string& name, const char* defaultValue,
                             int which = 0) const;
    int setAttribute(const std::string& path, const std::string& name, int value, int which = 0);
    int setAttribute(const std::string& path, const std::string& name, const std::string& value, int which = 0);
    int setAttribute(const std::string& path, const std::string& name, const char* value, int which = 0);

    // Reads a decimal integer from the start of text: optional blanks and sign,
    // then digits; saturates at the int range; 0 when no digit starts the text.
    static int parseInt(const std::string& text);

private:
    TiXmlNode* currentLevel() const;
    TiXmlElement* findElement(const std::string& path, int which) const;
    TiXmlElement* findOrCreateElement(const std::string& path, int which, int* indexUsed);
    bool elementText(const std::string& path, int which, std::string& text) const;
    // Takes a node out of the document (and frees it); pushed levels inside it
    // are popped first.
    void removeNode(TiXmlNode* node);
    void holdFile(const std::string& path, const std::string& problem);
    bool fitSaveLimit(const std::string& path, const std::string& target, bool fileThere);
    void setFileAside(const std::string& path, const std::string& problem, bool keepBytes);
    int writeText(const std::string& path, const std::string& text, int which);

    std::unique_ptr<TiXmlDocument> doc;
    std::vector<TiXmlNode*> levels;  // pushed levels, innermost last
    bool byteOrderMark = false;      // the loaded text began with one
    std::string loadError;
    std::string heldPath;  // a file loadFile found and could not read; never saved over
    int fileMode = -1;     // permission bits of the file last loaded or refused; -1 none
};
