// An HTTP answer as the form poster reads it off the connection: status line,
// headers, and a body framed by chunks, by Content-Length or by the end of
// the connection (none after 204 and 304). The bytes arrive in slices, as a
// network hands them out.
//
// Input: one control byte, then the slice sizes, then the answer's bytes.
// The control byte's low three bits give how many slice sizes follow (none:
// all bytes at once), each size byte standing for 1 to 256 bytes, used in
// turn; its top bit says how the bytes end: the service closes the connection
// (clear) or the wait for more is given up (set).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include <Poco/Net/HTTPResponse.h>
#include <Poco/String.h>

#include "fuzzsupport.h"
#include "toolkit/httpanswerreader.h"

namespace {

const char* const target = "fuzz_httpanswer";
// Small, so that real answers pass it too.
constexpr std::size_t maxBodyBytes = 1024;
constexpr std::size_t maxSliceSizes = 7;
// The largest part the reader may hold unread: the heads or the trailers.
constexpr std::size_t maxFieldBytes = 64 * 1024;

class slicedsource : public answersource {
public:
    slicedsource(const std::uint8_t* data, std::size_t size) {
        if (size == 0) return;
        const std::size_t sizes = data[0] & maxSliceSizes;
        endsWithTimeout = (data[0] & 0x80) != 0;
        std::size_t at = 1;
        for (; sliceCount < sizes && at < size; ++sliceCount, ++at) slices[sliceCount] = data[at] + 1u;
        bytes = data + at;
        remaining = size - at;
    }

    bool receive(std::string& into, std::string& fault) override {
        requireThat(!finished, target, "bytes asked for after the answer had ended");
        // Bytes already read are dropped before more are asked for.
        requireThat(into.size() <= maxFieldBytes + lastSlice, target, "the reader kept bytes it had read");
        if (remaining == 0) {
            finished = true;
            if (endsWithTimeout) fault = "no data for 10000 ms";
            return false;
        }
        std::size_t slice = remaining;
        if (sliceCount > 0) {
            slice = std::min(remaining, slices[nextSlice]);
            nextSlice = (nextSlice + 1) % sliceCount;
        }
        into.append(reinterpret_cast<const char*>(bytes), slice);
        lastSlice = slice;
        bytes += slice;
        remaining -= slice;
        return true;
    }

private:
    const std::uint8_t* bytes = nullptr;
    std::size_t remaining = 0;
    std::size_t slices[maxSliceSizes] = {};
    std::size_t sliceCount = 0;
    std::size_t nextSlice = 0;
    std::size_t lastSlice = 0;
    bool endsWithTimeout = false;
    bool finished = false;
};

// A fault goes into one log line as it stands.
bool oneLogLine(const std::string& text) {
    if (text.empty()) return false;
    for (char c : text) {
        const unsigned char byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte >= 0x7F) return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    slicedsource source(data, size);
    answerreader reader(source);
    Poco::Net::HTTPResponse head;
    if (!reader.readHead(head)) {
        requireThat(oneLogLine(reader.failure()), target, "a head refused without one line that names the fault");
        return 0;
    }
    requireThat(reader.failure().empty(), target, "a head read with a fault");
    const int status = reader.status();
    requireThat(status < 100 || status >= 200, target, "an interim answer taken as the answer");

    std::string body;
    switch (reader.readBody(head, maxBodyBytes, body)) {
        case answerreader::bodyresult::complete:
            requireThat(reader.failure().empty(), target, "a body complete with a fault");
            requireThat(body.size() <= maxBodyBytes, target, "a body over the limit taken");
            if (status == 204 || status == 304) {
                requireThat(body.empty(), target, "a body taken after a 204 or 304");
            } else if (!head.has(Poco::Net::HTTPMessage::TRANSFER_ENCODING)) {
                for (const auto& field : head) {
                    if (Poco::icompare(field.first, Poco::Net::HTTPMessage::CONTENT_LENGTH) == 0) {
                        requireThat(body.size() == std::stoull(field.second), target,
                                    "a body of another length than one of its Content-Length fields");
                    }
                }
            }
            break;
        case answerreader::bodyresult::tooLarge: break;
        case answerreader::bodyresult::failed:
            requireThat(oneLogLine(reader.failure()), target, "a body refused without one line that names the fault");
            break;
    }
    return 0;
}
