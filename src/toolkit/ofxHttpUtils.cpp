#include "toolkit/ofxHttpUtils.h"

#include <sys/socket.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <sstream>

#include <Poco/Exception.h>
#include <Poco/Net/HTMLForm.h>
#include <Poco/Net/HTTPRequest.h>
#include <Poco/Net/HTTPResponse.h>
#include <Poco/Net/NetException.h>
#include <Poco/Net/SocketAddress.h>
#include <Poco/Net/StreamSocket.h>
#include <Poco/Timespan.h>
#include <Poco/URI.h>

#include "toolkit/ofLog.h"

namespace {

using steadyclock = std::chrono::steady_clock;

const char* const logModule = "ofxHttpUtils";
constexpr int passPauseMs = 10;

// Limits on what an answer may hold before its body.
constexpr std::size_t maxHeadBytes = 64 * 1024;
constexpr std::size_t maxChunkLineBytes = 1024;
constexpr std::size_t maxChunkSizeDigits = 16;  // fits 64 bits
constexpr std::size_t maxLengthDigits = 19;     // fits 64 bits
constexpr std::size_t receiveBlockBytes = 4096;
// Received text quoted in a log line is cut to this.
constexpr std::size_t maxQuotedBytes = 80;

std::string lowerCase(const std::string& text) {
    std::string lower = text;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower;
}

Poco::Timespan millis(int ms) {
    return Poco::Timespan(static_cast<Poco::Timespan::TimeDiff>(std::max(ms, 1)) * 1000);
}

int millisLeft(steadyclock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - steadyclock::now()).count();
    return static_cast<int>(std::max<long long>(left, 0));
}

// Text from the service as a log line may carry it: cut short, controls and
// bytes outside ASCII shown as "?", so one fault stays one line.
std::string quoted(const std::string& text) {
    std::string shown = "\"";
    for (std::size_t i = 0; i < text.size() && i < maxQuotedBytes; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        shown += (c >= 0x20 && c < 0x7F) ? static_cast<char>(c) : '?';
    }
    if (text.size() > maxQuotedBytes) shown += "...";
    return shown + "\"";
}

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

// The form's fields ordered by name, letter case ignored; fields with equal names
// keep the order they were added in.
std::string encodeFields(const ofxHttpForm& form) {
    const std::size_t count = std::min(form.formIds.size(), form.formValues.size());
    std::vector<std::size_t> order(count);
    for (std::size_t i = 0; i < count; ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&form](std::size_t a, std::size_t b) {
        return lowerCase(form.formIds[a]) < lowerCase(form.formIds[b]);
    });
    Poco::Net::HTMLForm encoded;
    encoded.setEncoding(Poco::Net::HTMLForm::ENCODING_URL);
    for (std::size_t i : order) encoded.add(form.formIds[i], form.formValues[i]);
    std::ostringstream body;
    encoded.write(body);
    return body.str();
}

// Reads one answer from a connected socket. Every wait is bounded by the idle
// limit and by what is left of the post's deadline, so a service that sends one
// byte at a time is given up in time. The first fault found is kept, in the words
// of the post's log line.
class answerreader {
public:
    enum class bodyresult { complete, tooLarge, failed };

    answerreader(Poco::Net::StreamSocket& socket, steadyclock::time_point deadline, int idleMs, int deadlineMs)
        : socket(socket), deadline(deadline), idleMs(idleMs), deadlineMs(deadlineMs) {}

    // The status line and headers; interim 1xx answers are skipped.
    bool readHead(Poco::Net::HTTPResponse& head) {
        for (;;) {
            std::size_t end = headEnd();
            while (end == std::string::npos) {
                if (buffered() > maxHeadBytes) return fail("answer headers longer than 64 KiB");
                if (!receiveMore()) {
                    return fail(received.empty() ? "connection closed without an answer"
                                                 : "connection closed inside the answer's headers");
                }
                end = headEnd();
            }
            std::istringstream text(received.substr(used, end - used));
            used = end;
            head.clear();
            try {
                head.read(text);
            } catch (const Poco::Exception& e) {
                return fail("malformed answer headers: " + e.displayText());
            }
            const int status = static_cast<int>(head.getStatus());
            if (status < 100 || status >= 200) return true;
        }
    }

    // The body as the headers frame it: chunked, of a stated length, or up to
    // the end of the connection.
    bodyresult readBody(const Poco::Net::HTTPResponse& head, std::size_t maxBytes, std::string& body) {
        if (head.has(Poco::Net::HTTPMessage::TRANSFER_ENCODING)) {
            if (head.getChunkedTransferEncoding()) return readChunked(maxBytes, body);
            fail("unsupported transfer encoding " + quoted(head.getTransferEncoding()));
            return bodyresult::failed;
        }
        if (head.has(Poco::Net::HTTPMessage::CONTENT_LENGTH)) {
            const std::string text = head.get(Poco::Net::HTTPMessage::CONTENT_LENGTH);
            if (text.empty() || text.size() > maxLengthDigits || !allDecimalDigits(text)) {
                fail("bad Content-Length " + quoted(text));
                return bodyresult::failed;
            }
            return readFixed(std::stoull(text), maxBytes, body);
        }
        return readToEnd(maxBytes, body);
    }

    const std::string& failure() const { return fault; }

private:
    std::size_t buffered() const { return received.size() - used; }

    std::size_t headEnd() const {
        const std::size_t crlf = received.find("\r\n\r\n", used);
        const std::size_t lf = received.find("\n\n", used);
        if (crlf != std::string::npos && (lf == std::string::npos || crlf < lf)) return crlf + 4;
        return lf == std::string::npos ? std::string::npos : lf + 2;
    }

    // Keeps the first fault; always false, so callers can return it.
    bool fail(const std::string& what) {
        if (fault.empty()) fault = what;
        return false;
    }

    // Receives what the socket has; false at the end of the stream (no fault) or
    // on a fault.
    bool receiveMore() {
        if (ended || !fault.empty()) return false;
        if (used == received.size()) {
            received.clear();
            used = 0;
        }
        const int left = millisLeft(deadline);
        const std::string late = "no complete answer within " + std::to_string(deadlineMs) + " ms";
        if (left <= 0) return fail(late);
        const int wait = std::min(left, idleMs);
        if (!socket.poll(millis(wait), Poco::Net::Socket::SELECT_READ)) {
            return fail(wait == left ? late : "no data for " + std::to_string(idleMs) + " ms");
        }
        char block[receiveBlockBytes];
        const int got = socket.receiveBytes(block, static_cast<int>(sizeof block));
        if (got <= 0) {
            ended = true;
            return false;
        }
        received.append(block, static_cast<std::size_t>(got));
        return true;
    }

    bool receiveAtLeast(std::size_t bytes) {
        while (buffered() < bytes) {
            if (!receiveMore()) return false;
        }
        return true;
    }

    // One line of the chunk framing, without its line break.
    bool readLine(std::string& line) {
        std::size_t end = received.find('\n', used);
        while (end == std::string::npos) {
            if (buffered() > maxChunkLineBytes) return fail("chunk line longer than 1024 bytes");
            if (!receiveMore()) return false;
            end = received.find('\n', used);
        }
        if (end - used > maxChunkLineBytes) return fail("chunk line longer than 1024 bytes");
        line.assign(received, used, end - used);
        used = end + 1;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        return true;
    }

    void take(std::size_t bytes, std::string& body) {
        body.append(received, used, bytes);
        used += bytes;
    }

    bodyresult readFixed(std::uint64_t length, std::size_t maxBytes, std::string& body) {
        if (length > maxBytes) return bodyresult::tooLarge;
        const std::size_t bytes = static_cast<std::size_t>(length);
        if (!receiveAtLeast(bytes)) {
            fail("body ended after " + std::to_string(buffered()) + " of " + std::to_string(bytes) + " bytes");
            return bodyresult::failed;
        }
        take(bytes, body);
        return bodyresult::complete;
    }

    bodyresult readToEnd(std::size_t maxBytes, std::string& body) {
        while (receiveMore()) {
            if (buffered() > maxBytes) return bodyresult::tooLarge;
        }
        if (!fault.empty()) return bodyresult::failed;
        take(buffered(), body);
        return bodyresult::complete;
    }

    bodyresult readChunked(std::size_t maxBytes, std::string& body) {
        const char* const unfinished = "chunked body ended before its last chunk";
        std::string line;
        for (;;) {
            if (!readLine(line)) {
                fail(unfinished);
                return bodyresult::failed;
            }
            const std::string sizeText = trimmedBlanks(line.substr(0, line.find(';')));
            if (sizeText.empty() || sizeText.size() > maxChunkSizeDigits || !allHexDigits(sizeText)) {
                fail("broken chunk size " + quoted(line));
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
            if (!readLine(line)) {
                fail(unfinished);
                return bodyresult::failed;
            }
            if (!line.empty()) {
                fail("chunk longer than its size " + quoted(sizeText));
                return bodyresult::failed;
            }
        }
        // Trailer fields up to the empty line. A connection closed right after
        // the last chunk has still sent the whole body.
        while (readLine(line)) {
            if (line.empty()) return bodyresult::complete;
        }
        return fault.empty() ? bodyresult::complete : bodyresult::failed;
    }

    Poco::Net::StreamSocket& socket;
    steadyclock::time_point deadline;
    int idleMs;
    int deadlineMs;
    std::string received;  // bytes received and not yet taken from `used` on
    std::size_t used = 0;
    bool ended = false;    // the service closed its side
    std::string fault;
};

}  // namespace

void ofxHttpForm::addFormField(const std::string& id, const std::string& value) {
    formIds.push_back(id);
    formValues.push_back(value);
}

void ofxHttpForm::clearFormFields() {
    formIds.clear();
    formValues.clear();
    formFiles.clear();
}

ofxHttpUtils::ofxHttpUtils() = default;

ofxHttpUtils::~ofxHttpUtils() { stop(); }

void ofxHttpUtils::start() {
    if (worker.joinable()) return;
    {
        std::lock_guard<std::mutex> lock(queueLock);
        stopRequested = false;
    }
    {
        std::lock_guard<std::mutex> lock(connectionLock);
        refuseConnections = false;
    }
    worker = std::thread(&ofxHttpUtils::threadedFunction, this);
}

void ofxHttpUtils::stop() {
    {
        std::lock_guard<std::mutex> lock(queueLock);
        stopRequested = true;
        forms.clear();
    }
    wakeWorker.notify_all();
    {
        // Cutting the receiving side wakes a worker waiting for an answer at once;
        // the sending side stays open so a half-sent request never raises SIGPIPE.
        std::lock_guard<std::mutex> lock(connectionLock);
        refuseConnections = true;
        if (activeConnection) {
            try {
                activeConnection->shutdownReceive();
            } catch (const Poco::Exception&) {
                // already closed by the peer: the worker is finishing anyway
            }
        }
    }
    if (worker.joinable() && worker.get_id() != std::this_thread::get_id()) worker.join();
}

bool ofxHttpUtils::isRunning() const {
    std::lock_guard<std::mutex> lock(queueLock);
    return worker.joinable() && !stopRequested;
}

void ofxHttpUtils::addForm(const ofxHttpForm& form) {
    std::lock_guard<std::mutex> lock(queueLock);
    forms.push_back(form);
}

std::size_t ofxHttpUtils::queuedForms() const {
    std::lock_guard<std::mutex> lock(queueLock);
    return forms.size();
}

std::size_t ofxHttpUtils::finishedForms() const {
    std::lock_guard<std::mutex> lock(queueLock);
    return formsFinished;
}

void ofxHttpUtils::setTimeouts(int connectMs, int sendMs, int receiveMs) {
    connectTimeoutMs = connectMs;
    sendTimeoutMs = sendMs;
    receiveTimeoutMs = receiveMs;
}

void ofxHttpUtils::setDeadline(int ms) { deadlineMs = ms; }

void ofxHttpUtils::reportFailure(const std::string& where, const std::string& what) {
    {
        // A post cut short by stop is expected, not an error.
        std::lock_guard<std::mutex> lock(connectionLock);
        if (refuseConnections) return;
    }
    ofLogModule(OF_LOG_ERROR, logModule, "post to " + where + " failed: " + what);
}

void ofxHttpUtils::setMaxBodyBytes(std::size_t bytes) { maxBodyBytes = bytes; }

void ofxHttpUtils::threadedFunction() {
    for (;;) {
        ofxHttpForm form;
        bool haveForm = false;
        {
            std::lock_guard<std::mutex> lock(queueLock);
            if (stopRequested) return;
            if (!forms.empty()) {
                form = std::move(forms.front());
                forms.pop_front();
                haveForm = true;
            }
        }
        if (haveForm) {
            ofxHttpResponse response;
            if (postForm(form, response)) deliver(response);
        }
        std::unique_lock<std::mutex> lock(queueLock);
        if (haveForm) ++formsFinished;
        wakeWorker.wait_for(lock, std::chrono::milliseconds(passPauseMs), [this] { return stopRequested; });
        if (stopRequested) return;
    }
}

void ofxHttpUtils::deliver(ofxHttpResponse& response) {
    {
        // An answer that was under way when stop was asked is not handed over.
        std::lock_guard<std::mutex> lock(queueLock);
        if (stopRequested) return;
    }
    ofNotifyEvent(newResponseEvent, response);
}

bool ofxHttpUtils::postForm(const ofxHttpForm& form, ofxHttpResponse& response) {
    if (form.method != OFX_HTTP_POST) {
        ofLogModule(OF_LOG_ERROR, logModule, "only form posts are supported; request dropped");
        return false;
    }
    Poco::URI uri;
    try {
        uri = Poco::URI(form.action);
    } catch (const Poco::Exception& e) {
        ofLogModule(OF_LOG_ERROR, logModule, "bad address: " + e.displayText());
        return false;
    }
    if (uri.getScheme() != "http" || uri.getHost().empty()) {
        ofLogModule(OF_LOG_ERROR, logModule, "only plain http addresses with a host are supported");
        return false;
    }
    std::string path = uri.getPathEtc();
    if (path.empty()) path = "/";
    const std::string where = uri.getHost() + uri.getPath();
    const steadyclock::time_point deadline = steadyclock::now() + std::chrono::milliseconds(deadlineMs);
    const std::string late = "no complete answer within " + std::to_string(deadlineMs) + " ms";

    try {
        const Poco::Net::SocketAddress address(uri.getHost(), uri.getPort());
        if (millisLeft(deadline) <= 0) {
            reportFailure(where, late);
            return false;
        }
        // Connect here rather than inside a session, so that the socket is
        // complete before stop can reach it.
        Poco::Net::StreamSocket connection;
        connection.connect(address, millis(std::min(connectTimeoutMs, millisLeft(deadline))));
        connection.setSendTimeout(millis(std::min(sendTimeoutMs, millisLeft(deadline))));
        {
            std::lock_guard<std::mutex> lock(connectionLock);
            if (refuseConnections) return false;
            activeConnection = std::make_unique<Poco::Net::StreamSocket>(connection);
        }
        struct forgetConnection {
            ofxHttpUtils& owner;
            ~forgetConnection() {
                std::lock_guard<std::mutex> lock(owner.connectionLock);
                owner.activeConnection.reset();
            }
        } forget{*this};

        const std::string body = encodeFields(form);
        Poco::Net::HTTPRequest request(Poco::Net::HTTPRequest::HTTP_POST, path, Poco::Net::HTTPMessage::HTTP_1_1);
        request.setHost(uri.getHost(), uri.getPort());
        request.setKeepAlive(false);
        request.setContentType("application/x-www-form-urlencoded");
        request.setContentLength(static_cast<std::streamsize>(body.size()));
        std::ostringstream message;
        request.write(message);
        message << body;
        const std::string bytes = message.str();
        // A service that closed early must not raise SIGPIPE in the game.
        connection.sendBytes(bytes.data(), static_cast<int>(bytes.size()), MSG_NOSIGNAL);

        answerreader reader(connection, deadline, receiveTimeoutMs, deadlineMs);
        Poco::Net::HTTPResponse head;
        if (!reader.readHead(head)) {
            reportFailure(where, reader.failure());
            return false;
        }
        const int status = static_cast<int>(head.getStatus());
        if (status >= 300 && status < 400) {
            reportFailure(where, "redirect (" + std::to_string(status) + ") to " +
                                     quoted(head.get("Location", "")) + ", not followed");
            return false;
        }
        if (status < 200 || status >= 300) {
            reportFailure(where, "status " + std::to_string(status) + " " + quoted(head.getReason()));
            return false;
        }
        response.formTag = form.tag;
        response.status = status;
        response.reasonForStatus = head.getReason();
        response.contentType = head.getContentType();
        response.url = form.action;
        switch (reader.readBody(head, maxBodyBytes, response.responseBody)) {
            case answerreader::bodyresult::complete: return true;
            case answerreader::bodyresult::tooLarge:
                response.bodyTooLarge = true;
                response.responseBody.clear();
                ofLogModule(OF_LOG_WARNING, logModule,
                            ofVAString("answer from %s is larger than %zu bytes; body dropped", where.c_str(),
                                       maxBodyBytes));
                return true;
            case answerreader::bodyresult::failed: break;
        }
        reportFailure(where, reader.failure());
    } catch (const Poco::Exception& e) {
        reportFailure(where, e.displayText());
    } catch (const std::exception& e) {
        reportFailure(where, e.what());
    }
    return false;
}
