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
    int depth = 0;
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

void XMLCALL onDoctype(void* data, const XML_Char*, const XML_Char*, const XML_Char*, int) {
    refuse(*static_cast<checkstate*>(data), "document type declaration");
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
    XML_SetStartDoctypeDeclHandler(parser, onDoctype);

    // Expat takes its input length as an int: larger texts go in pieces.
    constexpr std::size_t pieceBytes = std::size_t(1) << 30;
    std::size_t offset = 0;
    XML_Status status = XML_STATUS_OK;
    do {
        const std::size_t piece = std::min(pieceBytes, text.size() - offset);
        const bool last = offset + piece == text.size();
        status = XML_Parse(parser, text.data() + offset, static_cast<int>(piece), last ? XML_TRUE : XML_FALSE);
        offset += piece;
    } while (status == XML_STATUS_OK && offset < text.size());

    if (status == XML_STATUS_OK) {
        result.accepted = true;
    } else {
        const std::string what = !state.refusal.empty() ? state.refusal : XML_ErrorString(XML_GetErrorCode(parser));
        result.reason = "line " + std::to_string(XML_GetCurrentLineNumber(parser)) + ": " + what;
    }
    XML_ParserFree(parser);
    return result;
}
