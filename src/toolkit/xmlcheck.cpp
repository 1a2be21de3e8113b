#include "toolkit/xmlcheck.h"

#include <algorithm>
#include <cstddef>

#include <expat.h>

namespace {

// What the handlers share with the check.
struct checkstate {
    XML_Parser parser = nullptr;
    int maxDepth = 0;
    int maxAttributes = 0;
    int depth = -1;  // the wrapping element is level 0
    std::string refusal;  // set by a handler that stopped the parser
};

void refuse(checkstate& state, const std::string& why) {
    if (state.refusal.empty()) state.refusal = why;
    XML_StopParser(state.parser, XML_FALSE);
}

void XMLCALL onStartElement(void* data, const XML_Char* name, const XML_Char** attributes) {
    checkstate& state = *static_cast<checkstate*>(data);
    if (++state.depth > state.maxDepth) {
        refuse(state, "elements nested deeper than " + std::to_string(state.maxDepth));
        return;
    }
    // TinyXML takes "<:" for something unknown that ends at the next '>', even
    // inside a quoted value, and would write it back as a broken file.
    if (name[0] == ':') {
        refuse(state, "element name beginning with ':'");
        return;
    }
    // Expat lists names and values in turn, ended by a null pointer.
    int count = 0;
    for (const XML_Char** at = attributes; *at != nullptr; at += 2) {
        if (++count > state.maxAttributes) {
            refuse(state, "more than " + std::to_string(state.maxAttributes) + " attributes on one element");
            return;
        }
    }
}

void XMLCALL onEndElement(void* data, const XML_Char*) { --static_cast<checkstate*>(data)->depth; }

void XMLCALL onProcessingInstruction(void* data, const XML_Char*, const XML_Char*) {
    refuse(*static_cast<checkstate*>(data), "processing instruction");
}

// Where the XML declaration that opens the text ends; 0 when it has none.
std::size_t declarationEnd(const std::string& text) {
    if (text.compare(0, 5, "<?xml") != 0 || text.size() < 6) return 0;
    const char after = text[5];
    if (after != ' ' && after != '\t' && after != '\n' && after != '\r') return 0;  // a processing instruction
    const std::size_t end = text.find("?>");
    return end == std::string::npos ? 0 : end + 2;
}

// Hands expat one more piece of the input; expat takes lengths as int, so
// larger pieces go in parts.
bool feed(XML_Parser parser, const char* data, std::size_t size, bool last) {
    constexpr std::size_t partBytes = std::size_t(1) << 30;
    do {
        const std::size_t part = std::min(partBytes, size);
        const bool final = last && part == size;
        if (XML_Parse(parser, data, static_cast<int>(part), final ? XML_TRUE : XML_FALSE) != XML_STATUS_OK) {
            return false;
        }
        data += part;
        size -= part;
    } while (size > 0);
    return true;
}

}  // namespace

xmlcheckresult checkXmlText(const std::string& text, int maxDepth, int maxAttributes) {
    xmlcheckresult result;
    // The encoding given here overrides whatever the declaration names.
    XML_Parser parser = XML_ParserCreate("UTF-8");
    if (parser == nullptr) {
        result.reason = "out of memory";
        return result;
    }
    checkstate state;
    state.parser = parser;
    state.maxDepth = maxDepth;
    state.maxAttributes = maxAttributes;
    XML_SetUserData(parser, &state);
    XML_SetElementHandler(parser, onStartElement, onEndElement);
    XML_SetProcessingInstructionHandler(parser, onProcessingInstruction);

    // TinyXML keeps several top-level elements, and a document gains one when
    // a value is set under a tag it lacks; such files must load again. So expat
    // reads the text inside a wrapping element, after the XML declaration. A
    // document type declaration cannot stand there either.
    const char* const open = "<w>";
    const char* const close = "</w>";
    const std::size_t split = declarationEnd(text);
    result.accepted = feed(parser, text.data(), split, false) && feed(parser, open, 3, false) &&
                      feed(parser, text.data() + split, text.size() - split, false) && feed(parser, close, 4, true);
    if (!result.accepted) {
        const std::string what = !state.refusal.empty() ? state.refusal : XML_ErrorString(XML_GetErrorCode(parser));
        result.reason = "line " + std::to_string(XML_GetCurrentLineNumber(parser)) + ": " + what;
    }
    XML_ParserFree(parser);
    return result;
}
