#include "toolkit/httpanswerreader.h"

#include <algorithm>
#include <cctype>
#include <sstream>

#include <Poco/Exception.h>
#include <Poco/Net/HTTPResponse.h>
#include <Poco/String.h>

namespace {

// Limits on the parts of an answer other than its body. The heads (interim
// 1xx ones included) share one limit, the trailer fields have their own.
constexpr std::size_t maxFieldBytes = 64 * 1024;
constexpr std::size_t maxChunkLineBytes = 1024;
constexpr std::size_t maxChunkSizeDigits = 16;  // fits 64 bits
constexpr std::size_t maxLengthDigits = 19;     // fits 64 bits
// Received text quoted in a log line is cut to this.
constexpr std::size_t maxQuotedBytes = 80;

bool allHexDigits(const std::string& text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); });
}

bool allDecimalDigits(const std::string& text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::string trimmedBlanks(const std::string& text) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

}  // namespace

std::string quotedAnswerText(const std::string& text) {
    std::string shown = "\"";
    for (std::size_t i = 0; i < text.size() && i < maxQuotedBytes; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        shown += (c >= 0x20 && c < 0x7F) ? static_cast<char>(c) : '?';
    }
    if (text.size() > maxQuotedBytes) shown += "...";
    return shown + "\"";
}

bool answerreader::readHead(Poco::Net::HTTPResponse& head) {
    const char* const tooLong = "answer headers longer than 64 KiB";
    std::size_t headBytes = 0;  // of the interim heads already read
    for (;;) {
        std::size_t end = headEnd();
        while (end == std::string::npos) {
            if (headBytes + buffered() > maxFieldBytes) return fail(tooLong);
            if (!receiveMore()) {
                return fail(headBytes == 0 && buffered() == 0 ? "connection closed without an answer"
                                                              : "connection closed inside the answer's headers");
            }
            end = headEnd();
        }
        // A head that came whole in one receive is held to the limit too.
        headBytes += end - used;
        if (headBytes > maxFieldBytes) return fail(tooLong);
        const std::string text = received.substr(used, end - used);
        used = end;
        head.clear();
        try {
            std::istringstream in(text);
            head.read(in);
        } catch (const Poco::Exception& e) {
            // The library's message can quote bytes of the answer.
            return fail("malformed answer headers: " + quotedAnswerText(e.displayText()));
        }
        if (!readStatusCode(text)) return fail("malformed answer headers: status code not three digits");
        if (statusCode < 100 || statusCode >= 200) return true;
    }
}

answerreader::bodyresult answerreader::readBody(const Poco::Net::HTTPResponse& head, std::size_t maxBytes,
                                                std::string& body) {
    // These end at their head, whatever their headers say.
    if (statusCode == 204 || statusCode == 304) return bodyresult::complete;
    if (head.has(Poco::Net::HTTPMessage::TRANSFER_ENCODING)) {
        if (head.getChunkedTransferEncoding()) return readChunked(maxBytes, body);
        fail("unsupported transfer encoding " + quotedAnswerText(head.getTransferEncoding()));
        return bodyresult::failed;
    }
    if (head.has(Poco::Net::HTTPMessage::CONTENT_LENGTH)) {
        // Every Content-Length field must give the same length: which one
        // framed the body could not be told otherwise.
        std::string first;
        for (const auto& field : head) {
            if (Poco::icompare(field.first, Poco::Net::HTTPMessage::CONTENT_LENGTH) != 0) continue;
            const std::string& text = field.second;
            if (text.empty() || text.size() > maxLengthDigits || !allDecimalDigits(text)) {
                fail("bad Content-Length " + quotedAnswerText(text));
                return bodyresult::failed;
            }
            if (first.empty()) {
                first = text;
            } else if (std::stoull(text) != std::stoull(first)) {
                fail("differing Content-Length values " + quotedAnswerText(first) + " and " +
                     quotedAnswerText(text));
                return bodyresult::failed;
            }
        }
        return readFixed(std::stoull(first), maxBytes, body);
    }
    return readToEnd(maxBytes, body);
}

// The library keeps the code as one of its named statuses, and reading back
// a code it has no name for (600, say) is undefined: take it from the text.
bool answerreader::readStatusCode(const std::string& head) {
    std::istringstream statusLine(head);
    std::string version;
    std::string code;
    statusLine >> version >> code;
    if (code.size() != 3 || !allDecimalDigits(code)) return false;
    statusCode = std::stoi(code);
    return true;
}

std::size_t answerreader::headEnd() const {
    const std::size_t crlf = received.find("\r\n\r\n", used);
    const std::size_t lf = received.find("\n\n", used);
    if (crlf != std::string::npos && (lf == std::string::npos || crlf < lf)) return crlf + 4;
    return lf == std::string::npos ? std::string::npos : lf + 2;
}

// Keeps the first fault; always false, so callers can return it.
bool answerreader::fail(const std::string& what) {
    if (fault.empty()) fault = what;
    return false;
}

// Receives what the source has; false at the end of the answer's bytes (no
// fault) or on a fault.
bool answerreader::receiveMore() {
    if (ended || !fault.empty()) return false;
    // Only the unread bytes are kept, so the buffer never holds more than them
    // and this receive, however the answer is cut into receives.
    received.erase(0, used);
    used = 0;
    std::string why;
    if (source.receive(received, why)) return true;
    if (why.empty()) {
        ended = true;
        return false;
    }
    return fail(why);
}

bool answerreader::receiveAtLeast(std::size_t bytes) {
    while (buffered() < bytes) {
        if (!receiveMore()) return false;
    }
    return true;
}

// One line of the chunk framing, without its line break; a line longer than
// `maxBytes` fails with `tooLong`, once that many bytes came without its end.
bool answerreader::readLine(std::string& line, std::size_t maxBytes, const char* tooLong) {
    std::size_t end = received.find('\n', used);
    while (end == std::string::npos) {
        if (buffered() > maxBytes) return fail(tooLong);
        // Only the new bytes are searched: a long line that comes a byte at a
        // time is not searched again and again.
        const std::size_t searched = buffered();
        if (!receiveMore()) return false;
        end = received.find('\n', used + searched);
    }
    if (end - used > maxBytes) return fail(tooLong);
    line.assign(received, used, end - used);
    lastLineBytes = end + 1 - used;
    used = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return true;
}

bool answerreader::readChunkLine(std::string& line) {
    return readLine(line, maxChunkLineBytes, "chunk line longer than 1024 bytes");
}

void answerreader::take(std::size_t bytes, std::string& body) {
    body.append(received, used, bytes);
    used += bytes;
}

answerreader::bodyresult answerreader::readFixed(std::uint64_t length, std::size_t maxBytes, std::string& body) {
    if (length > maxBytes) return bodyresult::tooLarge;
    const std::size_t bytes = static_cast<std::size_t>(length);
    if (!receiveAtLeast(bytes)) {
        fail("body ended after " + std::to_string(buffered()) + " of " + std::to_string(bytes) + " bytes");
        return bodyresult::failed;
    }
    take(bytes, body);
    return bodyresult::complete;
}

answerreader::bodyresult answerreader::readToEnd(std::size_t maxBytes, std::string& body) {
    // Bytes that came with the headers count too.
    do {
        if (buffered() > maxBytes) return bodyresult::tooLarge;
    } while (receiveMore());
    if (!fault.empty()) return bodyresult::failed;
    take(buffered(), body);
    return bodyresult::complete;
}

answerreader::bodyresult answerreader::readChunked(std::size_t maxBytes, std::string& body) {
    const char* const unfinished = "chunked body ended before its last chunk";
    std::string line;
    for (;;) {
        if (!readChunkLine(line)) {
            fail(unfinished);
            return bodyresult::failed;
        }
        const std::string sizeText = trimmedBlanks(line.substr(0, line.find(';')));
        if (sizeText.empty() || sizeText.size() > maxChunkSizeDigits || !allHexDigits(sizeText)) {
            fail("broken chunk size " + quotedAnswerText(line));
            return bodyresult::failed;
        }
        const std::uint64_t size = std::stoull(sizeText, nullptr, 16);
        if (size == 0) break;
        if (size > maxBytes - body.size()) return bodyresult::tooLarge;
        if (!receiveAtLeast(static_cast<std::size_t>(size))) {
            fail(unfinished);
            return bodyresult::failed;
        }
        take(static_cast<std::size_t>(size), body);
        if (!readChunkLine(line)) {
            fail(unfinished);
            return bodyresult::failed;
        }
        if (!line.empty()) {
            fail("chunk longer than its size " + quotedAnswerText(sizeText));
            return bodyresult::failed;
        }
    }
    // Trailer fields up to the empty line, held to the limit of the heads as a
    // section, whatever the length of one field. A connection closed right
    // after the last chunk has still sent the whole body.
    const char* const trailersTooLong = "trailer fields longer than 64 KiB";
    std::size_t trailerBytes = 0;
    // The room is for whole fields, line breaks included; the closing empty
    // line takes none, though the CR of its CRLF is read as part of the line.
    while (readLine(line, maxFieldBytes - trailerBytes + 1, trailersTooLong)) {
        if (line.empty()) return bodyresult::complete;
        trailerBytes += lastLineBytes;
        if (trailerBytes > maxFieldBytes) {
            fail(trailersTooLong);
            return bodyresult::failed;
        }
    }
    return fault.empty() ? bodyresult::complete : bodyresult::failed;
}
