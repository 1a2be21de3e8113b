#include "toolkit/ofxXmlSettings.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

#include "toolkit/ofFileRead.h"
#include "toolkit/ofLog.h"
#include "toolkit/ofUtils.h"
#include "toolkit/xmlcheck.h"

namespace {

const char utf8ByteOrderMark[] = "\xEF\xBB\xBF";
constexpr std::size_t byteOrderMarkLength = sizeof utf8ByteOrderMark - 1;

// Symbolic links followed at most while saving, as the system allows.
constexpr int maxLinkHops = 40;

std::vector<std::string> splitPath(const std::string& path) {
    std::vector<std::string> parts;
    for (const std::string& piece : ofSplitString(path, ":")) {
        if (!piece.empty()) parts.push_back(piece);
    }
    return parts;
}

TiXmlElement* nthChildElement(TiXmlNode* parent, const std::string& name, int which) {
    if (parent == nullptr || which < 0) return nullptr;
    int seen = 0;
    for (TiXmlElement* e = parent->FirstChildElement(name.c_str()); e != nullptr;
         e = e->NextSiblingElement(name.c_str())) {
        if (seen == which) return e;
        ++seen;
    }
    return nullptr;
}

int countChildElements(TiXmlNode* parent, const std::string& name) {
    int count = 0;
    if (parent == nullptr) return 0;
    for (TiXmlElement* e = parent->FirstChildElement(name.c_str()); e != nullptr;
         e = e->NextSiblingElement(name.c_str())) {
        ++count;
    }
    return count;
}

bool writeAll(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

std::string folderOf(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// The file a save to `path` replaces: the path itself, or where its chain of
// symbolic links ends (a relative link is taken from the folder holding it).
bool followLinks(const std::string& path, std::string& target) {
    std::string current = path;
    for (int hop = 0; hop <= maxLinkHops; ++hop) {
        struct stat status {};
        if (::lstat(current.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) {
            target = current;
            return true;
        }
        std::vector<char> buffer(static_cast<size_t>(status.st_size > 0 ? status.st_size : PATH_MAX) + 1);
        const ssize_t length = ::readlink(current.c_str(), buffer.data(), buffer.size());
        if (length < 0) return false;
        if (static_cast<size_t>(length) >= buffer.size()) {
            errno = ENAMETOOLONG;  // the link changed while it was read
            return false;
        }
        const std::string link(buffer.data(), static_cast<size_t>(length));
        current = !link.empty() && link.front() == '/' ? link : folderOf(current) + "/" + link;
    }
    errno = ELOOP;
    return false;
}

// What a node or an attribute carries in its user data: the program set it
// (setValue, addTag, setAttribute), or an element holds something the program
// set. Nothing marks what a loaded file brought: that is carried content.
const char setByProgramMark = 's';
const char holdsProgramValueMark = 'h';

void* markOf(const char& mark) { return const_cast<char*>(&mark); }

bool setByProgram(const TiXmlBase& item) { return item.GetUserData() == &setByProgramMark; }
bool holdsProgramValue(const TiXmlBase& item) { return item.GetUserData() == &holdsProgramValueMark; }

// Marks the element and every element around it as holding what the program
// set, up to the first one already marked.
void markPathTo(TiXmlNode* node) {
    for (; node != nullptr && node->ToElement() != nullptr && node->GetUserData() == nullptr; node = node->Parent()) {
        node->SetUserData(markOf(holdsProgramValueMark));
    }
}

void markSetByProgram(TiXmlElement& element) {
    element.SetUserData(markOf(setByProgramMark));
    markPathTo(element.Parent());
}

// The sizes below follow TinyXML's printing (TiXmlDocument::SaveFile): four
// spaces per level, an element without children as "<name />", one whose only
// child is text on one line, any other with each child that is not text on a
// line of its own and the end tag on its own line; every top-level node
// followed by a line end. Texts and attributes are measured with TinyXML's own
// escaping.
constexpr std::uint64_t indentWidth = 4;

std::uint64_t escapedSize(const std::string& text) {
    std::string escaped;
    TiXmlBase::EncodeString(text, &escaped);
    return escaped.size();
}

std::uint64_t printedAttributeSize(const TiXmlAttribute& attribute) {
    std::string printed;
    attribute.Print(nullptr, 0, &printed);
    return printed.size();
}

std::uint64_t printedNodeSize(const TiXmlNode& node, int depth);

std::uint64_t printedElementSize(const TiXmlElement& element, int depth) {
    const std::uint64_t indent = indentWidth * static_cast<std::uint64_t>(depth);
    const std::uint64_t name = element.ValueStr().size();
    std::uint64_t size = indent + 1 + name;  // "<name"
    for (const TiXmlAttribute* a = element.FirstAttribute(); a != nullptr; a = a->Next()) {
        size += 1 + printedAttributeSize(*a);
    }
    const TiXmlNode* first = element.FirstChild();
    if (first == nullptr) return size + 3;  // " />"
    const std::uint64_t endTag = 3 + name;  // "</name>"
    if (first == element.LastChild() && first->ToText() != nullptr) {
        return size + 1 + printedNodeSize(*first, depth + 1) + endTag;
    }
    size += 1;  // ">"
    for (const TiXmlNode* child = first; child != nullptr; child = child->NextSibling()) {
        size += (child->ToText() != nullptr ? 0 : 1) + printedNodeSize(*child, depth + 1);
    }
    return size + 1 + indent + endTag;
}

std::uint64_t printedNodeSize(const TiXmlNode& node, int depth) {
    const std::uint64_t indent = indentWidth * static_cast<std::uint64_t>(depth);
    if (const TiXmlElement* element = node.ToElement()) return printedElementSize(*element, depth);
    if (const TiXmlText* text = node.ToText()) {
        // "\n", the indent, "<![CDATA[", the text unescaped, "]]>\n"
        return text->CDATA() ? 1 + indent + 9 + text->ValueStr().size() + 4 : escapedSize(text->ValueStr());
    }
    if (node.ToComment() != nullptr) return indent + 4 + node.ValueStr().size() + 3;  // "<!--", "-->"
    if (node.ToUnknown() != nullptr) return indent + 1 + node.ValueStr().size() + 1;  // "<", ">"
    if (const TiXmlDeclaration* declaration = node.ToDeclaration()) {
        std::string printed;
        declaration->Print(nullptr, 0, &printed);
        return printed.size();
    }
    return 0;
}

// A piece of content a document carries from its file and no part of what
// the program set: a node with everything in it, or an attribute; with the
// bytes it adds to the printed text.
struct carriedpiece {
    TiXmlNode* node = nullptr;
    TiXmlElement* owner = nullptr;  // of the attribute
    std::string attribute;          // its name; empty for a node
    std::uint64_t bytes = 0;
};

// Lists in document order what `parent` (the document, or an element that
// holds what the program set) carries, its children printed at `childDepth`.
// An element that holds or is a set value stays whatever it loses, so each
// piece adds its bytes to the text independently of the others.
void listCarried(TiXmlNode& parent, int childDepth, std::vector<carriedpiece>& pieces) {
    if (TiXmlElement* element = parent.ToElement()) {
        for (const TiXmlAttribute* a = element->FirstAttribute(); a != nullptr; a = a->Next()) {
            if (!setByProgram(*a)) pieces.push_back({nullptr, element, a->Name(), 1 + printedAttributeSize(*a)});
        }
        if (setByProgram(*element)) return;  // what it holds is its value
    }
    const bool topLevel = parent.ToDocument() != nullptr;
    for (TiXmlNode* child = parent.FirstChild(); child != nullptr; child = child->NextSibling()) {
        TiXmlElement* element = child->ToElement();
        if (element != nullptr && (setByProgram(*element) || holdsProgramValue(*element))) {
            listCarried(*element, childDepth + 1, pieces);
            continue;
        }
        const std::uint64_t lineBreak = topLevel || child->ToText() == nullptr ? 1 : 0;
        pieces.push_back({child, nullptr, std::string(), lineBreak + printedNodeSize(*child, childDepth)});
    }
}

// True when `node` is `ancestor` or lies somewhere below it.
bool nodeWithin(const TiXmlNode& node, const TiXmlNode& ancestor) {
    for (const TiXmlNode* n = &node; n != nullptr; n = n->Parent()) {
        if (n == &ancestor) return true;
    }
    return false;
}

// Keeps the file a save is about to replace as "<target><refusedSuffix>",
// replacing an earlier one, through a second link to its bytes: the file
// itself stays in place until the save renames the new one over it.
bool keepCopyAside(const std::string& target, std::string& aside) {
    aside = target + ofxXmlSettings::refusedSuffix;
    const std::string temporary = aside + ofxXmlSettings::temporaryMarker + std::to_string(::getpid());
    ::unlink(temporary.c_str());
    if (::link(target.c_str(), temporary.c_str()) != 0) return false;
    if (::rename(temporary.c_str(), aside.c_str()) != 0) {
        const int renameErrno = errno;
        ::unlink(temporary.c_str());
        errno = renameErrno;
        return false;
    }
    return true;
}

}  // namespace

ofxXmlSettings::ofxXmlSettings() : doc(new TiXmlDocument) {
    // Strings must read back exactly as stored. The setting is global to
    // TinyXML, so it is made once, by the first document, before any worker
    // thread can be parsing.
    static std::once_flag keepWhiteSpace;
    std::call_once(keepWhiteSpace, [] { TiXmlBase::SetCondenseWhiteSpace(false); });
}

void ofxXmlSettings::clear() {
    doc->Clear();
    levels.clear();
    byteOrderMark = false;
}

void ofxXmlSettings::swap(ofxXmlSettings& other) {
    std::swap(doc, other.doc);
    std::swap(levels, other.levels);
    std::swap(byteOrderMark, other.byteOrderMark);
    std::swap(loadError, other.loadError);
    std::swap(heldPath, other.heldPath);
    std::swap(fileMode, other.fileMode);
}

bool ofxXmlSettings::loadFile(const std::string& path) {
    levels.clear();
    ofReadableFile file(path, ofFileKind::saveFile);
    std::string text;
    if (file.isOpen()) file.readAll(text);
    if (file.opening() == ofFileOpening::opened || file.opening() == ofFileOpening::tooLarge) {
        fileMode = static_cast<int>(file.mode());
    }
    switch (file.opening()) {
        case ofFileOpening::missing:
            return false;  // the document keeps what it held
        case ofFileOpening::unreadable:
        case ofFileOpening::notRegular:
            holdFile(path, file.problem());
            return false;
        case ofFileOpening::tooLarge:
            clear();
            setFileAside(path, file.problem(), true);
            return false;
        case ofFileOpening::opened:
            break;
    }
    if (!loadFromBuffer(text)) {
        setFileAside(path, "is not a readable XML document (" + loadError + ")", !text.empty());
        return false;
    }
    return true;
}

void ofxXmlSettings::holdFile(const std::string& path, const std::string& problem) {
    if (heldPath == path) return;  // told when it was first found
    heldPath = path;
    ofLog(OF_LOG_WARNING, "ofxXmlSettings: " + path + " " + problem +
                              "; it is left as it is and nothing is saved over it this session");
}

void ofxXmlSettings::setFileAside(const std::string& path, const std::string& problem, bool keepBytes) {
    // An empty file holds nothing to keep.
    if (!keepBytes) {
        ofLog(OF_LOG_WARNING, "ofxXmlSettings: " + path + " " + problem);
        return;
    }
    // Through a link the file it leads to is moved, beside itself: the link
    // stays and the next save writes through it again.
    std::string target;
    if (!followLinks(path, target)) {
        holdFile(path, problem + ", and it cannot be set aside (" + std::strerror(errno) + ")");
        return;
    }
    const std::string aside = target + refusedSuffix;
    if (::rename(target.c_str(), aside.c_str()) != 0) {
        holdFile(path, problem + ", and it cannot be set aside as " + aside + " (" + std::strerror(errno) + ")");
        return;
    }
    ofLog(OF_LOG_WARNING, "ofxXmlSettings: " + path + " " + problem + "; its bytes are kept in " + aside);
}

bool ofxXmlSettings::loadFromBuffer(const std::string& source) {
    clear();
    loadError.clear();
    // Line ends are normalised as a file load would.
    std::string text;
    text.reserve(source.size());
    for (size_t i = 0; i < source.size(); ++i) {
        if (source[i] == '\r') {
            text += '\n';
            if (i + 1 < source.size() && source[i + 1] == '\n') ++i;
        } else {
            text += source[i];
        }
    }
    // The mark is ours to keep: TinyXML would only remember it when left to
    // guess the encoding, which a declaration could then change.
    const bool markFound = text.compare(0, byteOrderMarkLength, utf8ByteOrderMark) == 0;
    if (markFound) text.erase(0, byteOrderMarkLength);

    const xmlcheckresult check = checkXmlText(text, maxNestingDepth, maxAttributesPerElement);
    if (!check.accepted) {
        loadError = check.reason;
        return false;
    }
    doc->Parse(text.c_str(), nullptr, TIXML_ENCODING_UTF8);
    if (doc->Error() || doc->RootElement() == nullptr) {
        // Never keep a half-read tree.
        loadError = doc->Error() ? doc->ErrorDesc() : "no element";
        clear();
        return false;
    }
    byteOrderMark = markFound;
    return true;
}

const std::string& ofxXmlSettings::getLoadError() const { return loadError; }

const TiXmlDocument& ofxXmlSettings::document() const { return *doc; }

std::uint64_t ofxXmlSettings::printedSize() const {
    std::uint64_t size = byteOrderMark ? byteOrderMarkLength : 0;
    for (const TiXmlNode* node = doc->FirstChild(); node != nullptr; node = node->NextSibling()) {
        size += printedNodeSize(*node, 0) + 1;
    }
    return size;
}

std::string ofxXmlSettings::toString() const {
    // Exactly TinyXML's own file output after our byte-order mark: a loaded
    // declaration is written back, elements one per line, four-space indents.
    char* buffer = nullptr;
    size_t size = 0;
    FILE* stream = ::open_memstream(&buffer, &size);
    if (stream == nullptr) return std::string();
    doc->SaveFile(stream);
    std::fclose(stream);
    std::string text = byteOrderMark ? utf8ByteOrderMark : "";
    text.append(buffer, size);
    std::free(buffer);
    return text;
}

bool ofxXmlSettings::fitSaveLimit(const std::string& path, const std::string& target, bool fileThere) {
    const std::uint64_t limit = static_cast<std::uint64_t>(ofFileLimit(ofFileKind::saveFile));
    const std::uint64_t size = printedSize();
    if (size <= limit) return true;
    std::vector<carriedpiece> pieces;
    listCarried(*doc, 0, pieces);
    std::uint64_t carried = 0;
    for (const carriedpiece& piece : pieces) carried += piece.bytes;
    const std::string tooLarge = "would take " + std::to_string(size) + " bytes, more than the " +
                                 ofFileLimitText(ofFileKind::saveFile) + " a save file may hold";
    if (size - carried > limit) {
        ofLog(OF_LOG_ERROR, "ofxXmlSettings: not saving " + path + ": it " + tooLarge +
                                " with the values set alone; the previous file is kept");
        return false;
    }
    // The file as it was read outlives what is dropped from it.
    std::string aside;
    if (fileThere && !keepCopyAside(target, aside)) {
        holdFile(path, tooLarge + ", and it cannot be kept as " + aside + " (" + std::strerror(errno) + ")");
        return false;
    }
    std::uint64_t room = limit - (size - carried);
    std::size_t dropped = 0;
    for (const carriedpiece& piece : pieces) {
        if (piece.bytes <= room) {
            room -= piece.bytes;
        } else {
            if (piece.node != nullptr) {
                removeNode(piece.node);
            } else {
                piece.owner->RemoveAttribute(piece.attribute.c_str());
            }
            ++dropped;
        }
    }
    ofLog(OF_LOG_WARNING, "ofxXmlSettings: " + path + " " + tooLarge + ": " + std::to_string(dropped) + " of the " +
                              std::to_string(pieces.size()) +
                              " pieces only carried over from the file are left out of it; " +
                              (fileThere ? "the file as it was is kept in " + aside : "there was no file to keep"));
    return true;
}

bool ofxXmlSettings::saveFile(const std::string& path) {
    // A file that could not be read is never replaced by what this document
    // holds in its place.
    if (!heldPath.empty() && path == heldPath) return false;
    std::string target;
    if (!followLinks(path, target)) {
        ofLog(OF_LOG_ERROR, "ofxXmlSettings: cannot write " + path + ": " + std::strerror(errno));
        return false;
    }
    // Only a regular file that can be read is replaced: a link to a device or
    // a FIFO leaves it alone, and a file that was never read would be lost.
    const ofReadableFile current(target, ofFileKind::saveFile);
    if (current.opening() == ofFileOpening::notRegular || current.opening() == ofFileOpening::unreadable) {
        ofLog(OF_LOG_ERROR, "ofxXmlSettings: not saving " + path + ": " + (target == path ? "it" : target) + " " +
                                current.problem() + "; it is left as it is");
        return false;
    }
    // An existing file keeps its permission bits, and so does one that took
    // the place of a file this document was loaded from; the temporary is
    // created with them, so it is never more open than the file it replaces.
    const bool exists = current.opening() != ofFileOpening::missing;
    if (!fitSaveLimit(path, target, exists)) return false;
    const std::string text = toString();
    if (text.size() > static_cast<std::size_t>(ofFileLimit(ofFileKind::saveFile))) {
        ofLog(OF_LOG_ERROR, "ofxXmlSettings: not saving " + path + ": its text is larger than a save file may be");
        return false;
    }
    const bool keepMode = exists || fileMode >= 0;
    const mode_t mode = exists ? current.mode() : keepMode ? static_cast<mode_t>(fileMode) : 0666;
    const std::string temporary = target + temporaryMarker + std::to_string(::getpid());
    ::unlink(temporary.c_str());  // one left by an earlier process with our id
    int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode & 0777);
    if (fd < 0) {
        ofLog(OF_LOG_ERROR, "ofxXmlSettings: cannot write " + path + ": " + std::strerror(errno));
        return false;
    }
    // The umask took bits away from the mode asked for; a file system without
    // permission bits refuses, which costs nothing.
    if (keepMode) (void)::fchmod(fd, mode);
    bool ok = writeAll(fd, text) && ::fsync(fd) == 0;
    int savedErrno = errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        savedErrno = errno;
    }
    if (ok && ::rename(temporary.c_str(), target.c_str()) != 0) {
        ok = false;
        savedErrno = errno;
    }
    if (!ok) {
        ::unlink(temporary.c_str());
        ofLog(OF_LOG_ERROR, "ofxXmlSettings: cannot write " + path + ": " + std::strerror(savedErrno) +
                                "; the previous file is kept");
        return false;
    }
    // Make the rename itself durable.
    int dirFd = ::open(folderOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return true;
}

TiXmlNode* ofxXmlSettings::currentLevel() const {
    if (levels.empty()) return doc.get();
    return levels.back();
}

TiXmlElement* ofxXmlSettings::findElement(const std::string& path, int which) const {
    std::vector<std::string> parts = splitPath(path);
    if (parts.empty()) return nullptr;
    TiXmlNode* node = currentLevel();
    for (size_t i = 0; i < parts.size(); ++i) {
        TiXmlElement* e = nthChildElement(node, parts[i], i + 1 == parts.size() ? which : 0);
        if (e == nullptr) return nullptr;
        node = e;
    }
    return node->ToElement();
}

TiXmlElement* ofxXmlSettings::findOrCreateElement(const std::string& path, int which, int* indexUsed) {
    std::vector<std::string> parts = splitPath(path);
    if (parts.empty() || which < 0) return nullptr;
    TiXmlNode* node = currentLevel();
    for (size_t i = 0; i < parts.size(); ++i) {
        const bool last = i + 1 == parts.size();
        int wanted = last ? which : 0;
        TiXmlElement* e = nthChildElement(node, parts[i], wanted);
        if (e == nullptr) {
            // Missing elements are appended as last children; a `which` past
            // the end appends one more of that name.
            if (last) wanted = countChildElements(node, parts[i]);
            e = node->LinkEndChild(new TiXmlElement(parts[i].c_str()))->ToElement();
        }
        if (last && indexUsed != nullptr) *indexUsed = wanted;
        node = e;
    }
    return node->ToElement();
}

bool ofxXmlSettings::elementText(const std::string& path, int which, std::string& text) const {
    text.clear();
    TiXmlElement* e = findElement(path, which);
    if (e == nullptr) return false;
    // Comments (or anything else) between pieces of text do not hide them.
    bool found = false;
    for (const TiXmlNode* child = e->FirstChild(); child != nullptr; child = child->NextSibling()) {
        if (const TiXmlText* piece = child->ToText()) {
            text += piece->Value();
            found = true;
        }
    }
    return found;
}

int ofxXmlSettings::writeText(const std::string& path, const std::string& text, int which) {
    int index = 0;
    TiXmlElement* e = findOrCreateElement(path, which, &index);
    if (e == nullptr) return -1;
    e->Clear();
    if (!text.empty()) e->LinkEndChild(new TiXmlText(text.c_str()));
    markSetByProgram(*e);
    return index;
}

int ofxXmlSettings::parseInt(const std::string& text) { return ofToInt(text); }

int ofxXmlSettings::getValue(const std::string& path, int defaultValue, int which) const {
    std::string text;
    return elementText(path, which, text) ? parseInt(text) : defaultValue;
}

double ofxXmlSettings::getValue(const std::string& path, double defaultValue, int which) const {
    std::string text;
    return elementText(path, which, text) ? std::strtod(text.c_str(), nullptr) : defaultValue;
}

std::string ofxXmlSettings::getValue(const std::string& path, const std::string& defaultValue, int which) const {
    std::string text;
    return elementText(path, which, text) ? text : defaultValue;
}

std::string ofxXmlSettings::getValue(const std::string& path, const char* defaultValue, int which) const {
    return getValue(path, std::string(defaultValue), which);
}

int ofxXmlSettings::setValue(const std::string& path, int value, int which) {
    return writeText(path, std::to_string(value), which);
}

int ofxXmlSettings::setValue(const std::string& path, double value, int which) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.17g", value);
    return writeText(path, buffer, which);
}

int ofxXmlSettings::setValue(const std::string& path, const std::string& value, int which) {
    return writeText(path, value, which);
}

int ofxXmlSettings::setValue(const std::string& path, const char* value, int which) {
    return writeText(path, std::string(value), which);
}

int ofxXmlSettings::addTag(const std::string& path) {
    std::vector<std::string> parts = splitPath(path);
    if (parts.empty()) return -1;
    int index = 0;
    std::string parentPath;
    for (size_t i = 0; i + 1 < parts.size(); ++i) parentPath += (i ? ":" : "") + parts[i];
    TiXmlNode* parent = parentPath.empty() ? currentLevel() : findOrCreateElement(parentPath, 0, nullptr);
    if (parent == nullptr) return -1;
    index = countChildElements(parent, parts.back());
    markSetByProgram(*parent->LinkEndChild(new TiXmlElement(parts.back().c_str()))->ToElement());
    return index;
}

int ofxXmlSettings::addValue(const std::string& path, int value) {
    int index = addTag(path);
    if (index >= 0) setValue(path, value, index);
    return index;
}

int ofxXmlSettings::addValue(const std::string& path, const std::string& value) {
    int index = addTag(path);
    if (index >= 0) setValue(path, value, index);
    return index;
}

bool ofxXmlSettings::tagExists(const std::string& path, int which) const {
    return findElement(path, which) != nullptr;
}

int ofxXmlSettings::getNumTags(const std::string& path) const {
    std::vector<std::string> parts = splitPath(path);
    if (parts.empty()) return 0;
    TiXmlNode* node = currentLevel();
    for (size_t i = 0; i + 1 < parts.size(); ++i) {
        node = nthChildElement(node, parts[i], 0);
        if (node == nullptr) return 0;
    }
    return countChildElements(node, parts.back());
}

void ofxXmlSettings::removeTag(const std::string& path, int which) {
    TiXmlElement* e = findElement(path, which);
    if (e != nullptr) removeNode(e);
}

void ofxXmlSettings::removeNode(TiXmlNode* node) {
    if (node->Parent() == nullptr) return;
    // A pushed level inside what goes would be left pointing at freed memory:
    // the levels go back to the innermost one that stays. Each level lies
    // inside the one before it, so the first level inside the node is where
    // the stack is cut.
    for (std::size_t i = 0; i < levels.size(); ++i) {
        if (!nodeWithin(*levels[i], *node)) continue;
        ofLog(OF_LOG_WARNING, "ofxXmlSettings: the pushed level <" + std::string(levels[i]->Value()) +
                                  "> is removed from the document; the current level is back at level " +
                                  std::to_string(i));
        levels.resize(i);
        break;
    }
    node->Parent()->RemoveChild(node);
}

bool ofxXmlSettings::pushTag(const std::string& path, int which) {
    TiXmlElement* e = findElement(path, which);
    if (e == nullptr) {
        ofLog(OF_LOG_ERROR, "ofxXmlSettings: pushTag: no element " + path);
        return false;
    }
    levels.push_back(e);
    return true;
}

int ofxXmlSettings::popTag() {
    if (!levels.empty()) levels.pop_back();
    return getPushLevel();
}

int ofxXmlSettings::getPushLevel() const { return static_cast<int>(levels.size()); }

int ofxXmlSettings::getAttribute(const std::string& path, const std::string& name, int defaultValue,
                                 int which) const {
    TiXmlElement* e = findElement(path, which);
    const char* text = e == nullptr ? nullptr : e->Attribute(name.c_str());
    return text == nullptr ? defaultValue : parseInt(text);
}

std::string ofxXmlSettings::getAttribute(const std::string& path, const std::string& name,
                                         const std::string& defaultValue, int which) const {
    TiXmlElement* e = findElement(path, which);
    const char* text = e == nullptr ? nullptr : e->Attribute(name.c_str());
    return text == nullptr ? defaultValue : std::string(text);
}

std::string ofxXmlSettings::getAttribute(const std::string& path, const std::string& name,
                                         const char* defaultValue, int which) const {
    return getAttribute(path, name, std::string(defaultValue), which);
}

int ofxXmlSettings::setAttribute(const std::string& path, const std::string& name, int value, int which) {
    return setAttribute(path, name, std::to_string(value), which);
}

int ofxXmlSettings::setAttribute(const std::string& path, const std::string& name, const std::string& value,
                                 int which) {
    int index = 0;
    TiXmlElement* e = findOrCreateElement(path, which, &index);
    if (e == nullptr) return -1;
    e->SetAttribute(name.c_str(), value.c_str());
    for (TiXmlAttribute* a = e->FirstAttribute(); a != nullptr; a = a->Next()) {
        if (name == a->Name()) a->SetUserData(markOf(setByProgramMark));
    }
    markPathTo(e);
    return index;
}

int ofxXmlSettings::setAttribute(const std::string& path, const std::string& name, const char* value,
                                 int which) {
    return setAttribute(path, name, std::string(value), which);
}
