#pragma once
// Reads one HTTP answer: status line, headers and a body framed by chunks, by
// its Content-Length or by the end of the connection (none after 204 and 304).
// The bytes come from an answersource: the connection in the game, a memory
// buffer in the fuzz target. Only the bytes not yet read are kept, so memory
// stays within the limit of the part being read and one receive, however the
// bytes are cut into receives. The first fault found is kept, in the words of
// the post's log line.
#include <cstddef>
#include <cstdint>
#include <string>

namespace Poco {
namespace Net {
class HTTPResponse;
}
}

// Where the bytes of one answer come from.
class answersource {
public:
    virtual ~answersource() = default;
    // Appends at least one byte of the answer to `into` and returns true, or
    // returns false: at the end of the answer's bytes with `fault` left empty,
    // or with `fault` saying why no bytes came (a wait given up, say).
    virtual bool receive(std::string& into, std::string& fault) = 0;
};

class answerreader {
public:
    enum class bodyresult { complete, tooLarge, failed };

    explicit answerreader(answersource& source) : source(source) {}

    // The status line and headers; interim 1xx answers are skipped. All the
    // heads together may take 64 KiB.
    bool readHead(Poco::Net::HTTPResponse& head);
    // The status code of the head read (ask this, not the head).
    int status() const { return statusCode; }
    // The body as the headers frame it: none for 204 and 304, chunked (trailer
    // fields up to 64 KiB), of a stated length (Content-Length fields that
    // differ fail), or up to the end of the answer's bytes. Appended to `body`,
    // which comes in empty.
    bodyresult readBody(const Poco::Net::HTTPResponse& head, std::size_t maxBytes, std::string& body);

    // The first fault found; empty while there is none.
    const std::string& failure() const { return fault; }

private:
    std::size_t buffered() const { return received.size() - used; }
    bool readStatusCode(const std::string& head);
    std::size_t headEnd() const;
    bool fail(const std::string& what);
    bool receiveMore();
    bool receiveAtLeast(std::size_t bytes);
    bool readLine(std::string& line, std::size_t maxBytes, const char* tooLong);
    bool readChunkLine(std::string& line);
    void take(std::size_t bytes, std::string& body);
    bodyresult readFixed(std::uint64_t length, std::size_t maxBytes, std::string& body);
    bodyresult readToEnd(std::size_t maxBytes, std::string& body);
    bodyresult readChunked(std::size_t maxBytes, std::string& body);

    answersource& source;
    std::string received;  // bytes received; those from `used` on are not read yet
    std::size_t used = 0;
    int statusCode = 0;
    bool ended = false;  // the answer's bytes have all come
    std::size_t lastLineBytes = 0;  // the last line read, as received with its line break
    std::string fault;
};

// Text from the service as a log line may carry it: in double quotes, cut
// short, controls and bytes outside ASCII shown as "?", so one fault stays one
// line.
std::string quotedAnswerText(const std::string& text);
