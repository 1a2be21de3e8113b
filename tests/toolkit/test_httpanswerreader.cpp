// The answer reader on its own, fed from memory in receives of one size: what
// it keeps while an answer never ends, and the limits of the parts before and
// after the body, however the bytes are cut into receives.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include <Poco/Net/HTTPResponse.h>

#include "toolkit/httpanswerreader.h"

namespace {

// The answer's first bytes, then its repeated part again and again, up to
// `total` bytes in receives of `slice` bytes; then a wait given up. Keeps the
// most bytes the reader held when it asked for more.
class slicedanswer : public answersource {
public:
    slicedanswer(const std::string& start, const std::string& repeated, std::size_t total, std::size_t slice)
        : start(start), repeated(repeated), total(total), slice(slice) {}

    bool receive(std::string& into, std::string& fault) override {
        mostHeld = std::max(mostHeld, into.size());
        if (sent >= total) {
            fault = "no data for 10000 ms";
            return false;
        }
        for (const std::size_t end = std::min(total, sent + slice); sent < end; ++sent)
            into += sent < start.size() ? start[sent] : repeated[(sent - start.size()) % repeated.size()];
        return true;
    }

    std::size_t mostHeld = 0;

private:
    std::string start;
    std::string repeated;
    std::size_t total;
    std::size_t slice;
    std::size_t sent = 0;
};

// Every receive size up to a few lines, and some larger ones.
std::vector<std::size_t> slicings() {
    std::vector<std::size_t> sizes;
    for (std::size_t size = 1; size <= 300; ++size) sizes.push_back(size);
    for (std::size_t size : {1000u, 1024u, 4096u, 5000u, 70000u, 300000u}) sizes.push_back(size);
    return sizes;
}

constexpr std::size_t fieldLimit = 64 * 1024;
constexpr std::size_t lineLimit = 1024;
// Far more than any limit: what a service sends until the deadline.
constexpr std::size_t endlessBytes = 256 * 1024;

// Header fields of about `bytes` in all, each short enough for the parser.
std::string paddingFields(std::size_t bytes) {
    std::string fields;
    for (int n = 0; fields.size() < bytes; ++n) fields += "X-Pad-" + std::to_string(n) + ": " + std::string(990, 'p') + "\r\n";
    return fields;
}

struct endlessanswer {
    const char* what;
    std::string start;
    std::string repeated;
    std::size_t heldAtMost;  // what the reader may keep before it asks for more
    std::string named;       // its fault
};

// The reader keeps no more than the part it is reading: the answer ends at
// that part's limit, not when the service stops sending.
TEST(HttpAnswerReader, AnswerThatNeverEndsIsGivenUpWithinItsPartsLimitAtEverySlicing) {
    const std::string chunkedHead = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n0\r\n";
    const endlessanswer answers[] = {
        {"trailer fields after the last chunk", chunkedHead, "X-Trailer: " + std::string(40, 't') + "\r\n",
         lineLimit, "trailer fields longer than 64 KiB"},
        {"interim heads", "", "HTTP/1.1 100 Continue\r\n\r\n", fieldLimit, "answer headers longer than 64 KiB"},
        {"interim heads, each near the limit",
         "", "HTTP/1.1 100 Continue\r\n" + paddingFields(fieldLimit / 2) + "\r\n", fieldLimit,
         "answer headers longer than 64 KiB"},
    };
    for (const endlessanswer& answer : answers) {
        for (std::size_t slice : slicings()) {
            slicedanswer source(answer.start, answer.repeated, endlessBytes, slice);
            answerreader reader(source);
            Poco::Net::HTTPResponse head;
            std::string body;
            const bool headRead = reader.readHead(head);
            if (headRead) {
                EXPECT_EQ(reader.readBody(head, 1024, body), answerreader::bodyresult::failed)
                    << answer.what << ", receives of " << slice;
            }
            EXPECT_EQ(reader.failure(), answer.named) << answer.what << ", receives of " << slice;
            EXPECT_LE(source.mostHeld, answer.heldAtMost + slice) << answer.what << ", receives of " << slice;
        }
    }
}

// A head or trailer section past its limit is refused however it arrives,
// in one receive or many.
TEST(HttpAnswerReader, HeadsAndTrailersAreHeldToTheirLimitsWhateverTheSlicing) {
    const std::string pad = paddingFields(fieldLimit);
    const std::string bigTrailers = [] {
        std::string lines;
        while (lines.size() <= fieldLimit) lines += "X-Trailer: " + std::string(900, 't') + "\r\n";
        return lines;
    }();
    const endlessanswer answers[] = {
        {"a head past the limit", "HTTP/1.1 200 OK\r\n" + pad + "Content-Length: 2\r\n\r\nok", "", 0,
         "answer headers longer than 64 KiB"},
        {"an interim head and a head past the limit together",
         "HTTP/1.1 100 Continue\r\n" + paddingFields(fieldLimit / 2) + "\r\nHTTP/1.1 200 OK\r\n" +
             paddingFields(fieldLimit / 2) + "Content-Length: 2\r\n\r\nok",
         "", 0, "answer headers longer than 64 KiB"},
        {"trailers past the limit",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n2\r\nok\r\n0\r\n" + bigTrailers + "\r\n", "", 0,
         "trailer fields longer than 64 KiB"},
    };
    for (const endlessanswer& answer : answers) {
        for (std::size_t slice : {std::size_t{1}, std::size_t{7}, std::size_t{4096}, answer.start.size()}) {
            slicedanswer source(answer.start, " ", answer.start.size(), slice);
            answerreader reader(source);
            Poco::Net::HTTPResponse head;
            std::string body;
            if (reader.readHead(head)) reader.readBody(head, 1024, body);
            EXPECT_EQ(reader.failure(), answer.named) << answer.what << ", receives of " << slice;
        }
    }
}

// One trailer field may take the whole section's limit, as a header field may,
// far past the limit of a chunk line; fields that fill the limit to the byte,
// line breaks included, pass with either line end, and a field or section past
// it is refused. The reader never holds more than the limit, the closing line's
// CR and one receive.
TEST(HttpAnswerReader, ATrailerFieldMayTakeTheSectionsWholeLimit) {
    const std::string chunked = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n2\r\nok\r\n0\r\n";
    const std::string nearLimit = "X-Long: " + std::string(fieldLimit - 100, 't') + "\r\n";
    struct trailercase {
        const char* what;
        std::string trailers;
        std::string named;  // its fault; none when the answer is complete
    };
    const trailercase cases[] = {
        {"one field past a chunk line's limit", "X-Long: " + std::string(4 * lineLimit, 't') + "\r\n\r\n", ""},
        {"one field near the section's limit", nearLimit + "\r\n", ""},
        {"that field and another past the limit", nearLimit + "X-More: " + std::string(200, 'm') + "\r\n\r\n",
         "trailer fields longer than 64 KiB"},
        {"one field past the section's limit", "X-Long: " + std::string(fieldLimit, 't') + "\r\n\r\n",
         "trailer fields longer than 64 KiB"},
        // "X-Long: " and the line break around the value.
        {"fields of exactly the limit, CRLF", "X-Long: " + std::string(fieldLimit - 10, 't') + "\r\n\r\n", ""},
        {"fields of exactly the limit, LF", "X-Long: " + std::string(fieldLimit - 9, 't') + "\n\n", ""},
        {"fields of exactly the limit in two lines",
         "X-A: " + std::string(100, 'a') + "\r\nX-B: " + std::string(fieldLimit - 114, 'b') + "\r\n\r\n", ""},
        {"fields one byte past the limit, CRLF", "X-Long: " + std::string(fieldLimit - 9, 't') + "\r\n\r\n",
         "trailer fields longer than 64 KiB"},
        {"fields one byte past the limit, LF", "X-Long: " + std::string(fieldLimit - 8, 't') + "\n\n",
         "trailer fields longer than 64 KiB"},
    };
    for (const trailercase& trailer : cases) {
        const std::string answer = chunked + trailer.trailers;
        for (std::size_t slice : {std::size_t{1}, std::size_t{7}, std::size_t{4096}, answer.size()}) {
            slicedanswer source(answer, " ", answer.size(), slice);
            answerreader reader(source);
            Poco::Net::HTTPResponse head;
            std::string body;
            ASSERT_TRUE(reader.readHead(head)) << trailer.what;
            const answerreader::bodyresult result = reader.readBody(head, 1024, body);
            EXPECT_EQ(result, trailer.named.empty() ? answerreader::bodyresult::complete
                                                    : answerreader::bodyresult::failed)
                << trailer.what << ", receives of " << slice;
            EXPECT_EQ(reader.failure(), trailer.named) << trailer.what << ", receives of " << slice;
            if (trailer.named.empty()) {
                EXPECT_EQ(body, "ok") << trailer.what;
            }
            EXPECT_LE(source.mostHeld, fieldLimit + 1 + slice) << trailer.what << ", receives of " << slice;
        }
    }
}

}  // namespace
