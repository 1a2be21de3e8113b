#pragma once
// The gate every XML text passes before TinyXML builds a tree from it. TinyXML
// recurses once per element level and trusts its input to be well-formed UTF-8;
// expat reads the text as a stream with its own heap stack and rejects what is
// not, so it decides what TinyXML may see.
#include <string>

struct xmlcheckresult {
    bool accepted = false;
    std::string reason;  // why the text was refused, with the line; empty when accepted
};

// Accepts XML text read as UTF-8, whatever encoding its declaration names,
// that is well-formed save that it may hold several top-level elements (as
// TinyXML does), nested at most `maxDepth` elements deep, with at most
// `maxAttributes` attributes on any element (TinyXML checks each new attribute
// against all earlier ones: a megabyte of them on one element takes minutes).
// Refused as well, since TinyXML reads them differently from expat (it ends
// them at the first '>', even one inside a quoted value, so text hidden there
// could reach it as markup): a document type declaration, a processing
// instruction (the XML declaration itself is allowed) and an element whose
// name begins with ':'. Our files and the service's answers hold none of
// these. A leading byte-order mark must already be removed.
xmlcheckresult checkXmlText(const std::string& text, int maxDepth, int maxAttributes);
