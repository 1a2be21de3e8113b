#pragma once
// A small HTTP server on 127.0.0.1 for the form poster and leaderboard tests. It
// records every request and answers with a canned status and body, chosen per
// request when a test needs that; an answer can also be raw bytes that no correct
// server would send, sent at once, one byte at a time or followed by a part sent
// again and again, and the connection can stay open after them or with nothing
// sent at all. It can hold requests unanswered until released, to catch a post
// in flight. A second kind of listener takes no connection at all: connects to
// it hang.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <fstream>
#include <functional>
#include <istream>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <Poco/Net/HTMLForm.h>
#include <Poco/Net/HTTPRequestHandler.h>
#include <Poco/Net/HTTPRequestHandlerFactory.h>
#include <Poco/Net/HTTPServer.h>
#include <Poco/Net/HTTPServerParams.h>
#include <Poco/Net/HTTPServerRequest.h>
#include <Poco/Net/HTTPServerRequestImpl.h>
#include <Poco/Net/HTTPServerResponse.h>
#include <Poco/Net/ServerSocket.h>
#include <Poco/Net/SocketAddress.h>
#include <Poco/StreamCopier.h>

#include "toolkit/ofxHttpUtils.h"

struct recordedrequest {
    std::string method;
    std::string uri;
    std::string host;
    std::string contentType;
    std::string body;
    std::map<std::string, std::string> fields;
    std::chrono::steady_clock::time_point arrived;
};

// How the server answers one request.
struct cannedanswer {
    int status = 200;
    std::string body;
    // When not empty: written to the connection as it stands, in place of an
    // answer built by the server, and the connection is closed after it.
    std::string raw;
    // Pause after each byte of the raw answer: a service that trickles.
    int trickleMs = 0;
    // Sent after the raw answer again and again, until the client closes the
    // connection (or a minute has passed): an answer that never ends. Each
    // piece is one write with a short pause after it, so a client that keeps
    // up receives the pieces one by one.
    std::string endless;
    // After the raw answer the connection stays open until the client closes it
    // (or a minute has passed), as a server that keeps connections alive does.
    bool keepOpen = false;
    // Nothing is sent: the connection stays open until the client closes it (or
    // a minute has passed), as a service that accepts and never answers.
    bool silent = false;
    // Wait for the next releaseHeld before answering: a slow answer.
    bool held = false;
    // Then wait this long before answering.
    int delayMs = 0;
    // When set, makes the body as the answer is sent (after the hold and the
    // delay), so it can hold what the server received meanwhile.
    std::function<std::string()> bodyWhenSent;
};

using answerrule = std::function<cannedanswer(const recordedrequest&)>;

class testhttpserver {
public:
    testhttpserver()
        : socket(Poco::Net::SocketAddress("127.0.0.1", 0)),
          server(new factory(*this), socket, makeParams()) {
        server.start();
    }
    ~testhttpserver() {
        {
            std::unique_lock<std::mutex> lock(stateLock);
            holding = false;
            closing = true;
            changed.notify_all();
            // Handlers use this object: let them end first (a trickle stops at
            // its next byte).
            changed.wait_for(lock, std::chrono::seconds(10), [this] { return activeHandlers == 0; });
        }
        server.stop();
    }

    std::string baseAddress() const { return "http://127.0.0.1:" + std::to_string(socket.address().port()); }

    void answerWith(int status, const std::string& body) {
        cannedanswer answer;
        answer.status = status;
        answer.body = body;
        answerBy([answer](const recordedrequest&) { return answer; });
    }
    void answerRaw(const std::string& raw, int trickleMs = 0) {
        cannedanswer answer;
        answer.raw = raw;
        answer.trickleMs = trickleMs;
        answerWith(answer);
    }
    void answerWith(const cannedanswer& answer) {
        answerBy([answer](const recordedrequest&) { return answer; });
    }
    // The answer to each request from now on is chosen by the rule.
    void answerBy(answerrule chosen) {
        std::lock_guard<std::mutex> lock(stateLock);
        rule = std::move(chosen);
    }
    // Requests from now on wait unanswered until releaseHeld (or 10 s).
    void holdRequests() {
        std::lock_guard<std::mutex> lock(stateLock);
        holding = true;
    }
    // Answers every request held so far.
    void releaseHeld() {
        {
            std::lock_guard<std::mutex> lock(stateLock);
            holding = false;
            ++releases;
        }
        changed.notify_all();
    }

    void clear() {
        std::lock_guard<std::mutex> lock(stateLock);
        requests.clear();
        rule = nullptr;
        holding = false;
    }

    // Waits (at most a few seconds) until `count` requests have arrived.
    bool waitForRequests(std::size_t count) {
        std::unique_lock<std::mutex> lock(stateLock);
        return changed.wait_for(lock, std::chrono::seconds(5), [&] { return requests.size() >= count; });
    }
    std::vector<recordedrequest> received() {
        std::lock_guard<std::mutex> lock(stateLock);
        return requests;
    }

private:
    class handler : public Poco::Net::HTTPRequestHandler {
    public:
        explicit handler(testhttpserver& owner) : owner(owner) {}
        void handleRequest(Poco::Net::HTTPServerRequest& request, Poco::Net::HTTPServerResponse& response) override {
            const handlerturn turn(owner);
            recordedrequest record;
            record.method = request.getMethod();
            record.uri = request.getURI();
            record.host = request.getHost();
            record.contentType = request.getContentType();
            record.arrived = std::chrono::steady_clock::now();
            Poco::StreamCopier::copyToString(request.stream(), record.body);
            std::istringstream bodyStream(record.body);
            Poco::Net::HTMLForm form;
            form.load(request, bodyStream);
            for (const auto& field : form) record.fields[field.first] = field.second;

            cannedanswer answer;
            {
                std::unique_lock<std::mutex> lock(owner.stateLock);
                owner.requests.push_back(record);
                owner.changed.notify_all();
                owner.changed.wait_for(lock, std::chrono::seconds(10), [this] { return !owner.holding; });
                if (owner.rule) answer = owner.rule(record);
                if (answer.held) {
                    const int before = owner.releases;
                    owner.changed.wait_for(lock, std::chrono::seconds(60),
                                           [this, before] { return owner.releases != before || owner.closing; });
                }
                owner.changed.wait_for(lock, std::chrono::milliseconds(answer.delayMs), [this] { return owner.closing; });
            }
            if (answer.bodyWhenSent) answer.body = answer.bodyWhenSent();
            if (answer.raw.empty() && !answer.silent) {
                response.setStatusAndReason(static_cast<Poco::Net::HTTPResponse::HTTPStatus>(answer.status));
                response.setContentType("text/xml");
                response.setContentLength(static_cast<std::streamsize>(answer.body.size()));
                response.send() << answer.body;
            } else {
                Poco::Net::StreamSocket connection =
                    static_cast<Poco::Net::HTTPServerRequestImpl&>(request).detachSocket();
                sendRaw(connection, answer);
            }
        }

    private:
        void sendRaw(Poco::Net::StreamSocket& connection, const cannedanswer& answer) {
            try {
                if (answer.trickleMs <= 0) {
                    if (!answer.raw.empty())
                        connection.sendBytes(answer.raw.data(), static_cast<int>(answer.raw.size()), MSG_NOSIGNAL);
                } else {
                    for (char byte : answer.raw) {
                        connection.sendBytes(&byte, 1, MSG_NOSIGNAL);
                        std::unique_lock<std::mutex> lock(owner.stateLock);
                        if (owner.changed.wait_for(lock, std::chrono::milliseconds(answer.trickleMs),
                                                   [this] { return owner.closing; }))
                            break;
                    }
                }
                const auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(1);
                while (!answer.endless.empty() && !closingNow() && std::chrono::steady_clock::now() < giveUp) {
                    connection.sendBytes(answer.endless.data(), static_cast<int>(answer.endless.size()),
                                         MSG_NOSIGNAL);
                    std::this_thread::sleep_for(std::chrono::microseconds(20));
                }
                // The client's close makes the connection readable (its end, or
                // a reset that throws).
                char ignored[256];
                while ((answer.keepOpen || answer.silent) && !closingNow() && std::chrono::steady_clock::now() < giveUp) {
                    if (connection.poll(Poco::Timespan(0, 100000), Poco::Net::Socket::SELECT_READ) &&
                        connection.receiveBytes(ignored, sizeof ignored) <= 0)
                        break;
                }
                connection.shutdownSend();
            } catch (const Poco::Exception&) {
                // The client gave up on the answer and closed its side.
            }
            connection.close();
        }

        bool closingNow() {
            std::lock_guard<std::mutex> lock(owner.stateLock);
            return owner.closing;
        }

        testhttpserver& owner;
    };

    // Counts a handler as running for its whole life, however it ends.
    struct handlerturn {
        explicit handlerturn(testhttpserver& owner) : owner(owner) {
            std::lock_guard<std::mutex> lock(owner.stateLock);
            ++owner.activeHandlers;
        }
        ~handlerturn() {
            std::lock_guard<std::mutex> lock(owner.stateLock);
            --owner.activeHandlers;
            owner.changed.notify_all();
        }
        testhttpserver& owner;
    };

    class factory : public Poco::Net::HTTPRequestHandlerFactory {
    public:
        explicit factory(testhttpserver& owner) : owner(owner) {}
        Poco::Net::HTTPRequestHandler* createRequestHandler(const Poco::Net::HTTPServerRequest&) override {
            return new handler(owner);
        }

    private:
        testhttpserver& owner;
    };

    static Poco::Net::HTTPServerParams::Ptr makeParams() {
        Poco::Net::HTTPServerParams::Ptr params = new Poco::Net::HTTPServerParams;
        params->setKeepAlive(false);
        params->setMaxThreads(4);
        return params;
    }

    std::mutex stateLock;
    std::condition_variable changed;
    std::vector<recordedrequest> requests;
    answerrule rule;  // none: 200 with an empty body
    bool holding = false;
    bool closing = false;
    int releases = 0;  // calls of releaseHeld
    int activeHandlers = 0;

    Poco::Net::ServerSocket socket;
    Poco::Net::HTTPServer server;
};

// A listener on 127.0.0.1 that connects never reach, as behind a firewall that
// drops packets: it listens with a backlog of 0 and never accepts, and its
// accept queue is filled by connects of its own, so the SYN of every later
// connect goes unanswered.
class hangingconnectlistener {
public:
    hangingconnectlistener() {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        listener = socket(AF_INET, SOCK_STREAM, 0);
        socklen_t length = sizeof address;
        const auto* any = reinterpret_cast<sockaddr*>(&address);
        if (listener < 0 || bind(listener, any, sizeof address) != 0 || listen(listener, 0) != 0 ||
            getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            return;
        port = ntohs(address.sin_port);
        // Connects of its own, until one no longer completes.
        for (int k = 0; k < 16 && !full; ++k) {
            const int filler = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
            connect(filler, any, sizeof address);
            pollfd waiting{filler, POLLOUT, 0};
            if (poll(&waiting, 1, 300) == 1) {
                fillers.push_back(filler);
            } else {
                close(filler);
                full = true;
            }
        }
    }
    ~hangingconnectlistener() {
        for (int filler : fillers) close(filler);
        if (listener >= 0) close(listener);
    }
    hangingconnectlistener(const hangingconnectlistener&) = delete;
    hangingconnectlistener& operator=(const hangingconnectlistener&) = delete;

    // False when the machine answered every connect: no test can hang one.
    bool ready() const { return full; }
    std::string baseAddress() const { return "http://127.0.0.1:" + std::to_string(port); }

    // Connects to it, from any process, that wait for an answer to their SYN
    // (state 02 in the system's table of TCP sockets).
    int connectsWaiting() const {
        char remote[32];
        std::snprintf(remote, sizeof remote, "0100007F:%04X", port);
        std::ifstream table("/proc/net/tcp");
        int waiting = 0;
        std::string line;
        std::getline(table, line);  // the column names
        while (std::getline(table, line)) {
            std::istringstream fields(line);
            std::string slot, local, peer, state;
            fields >> slot >> local >> peer >> state;
            if (peer == remote && state == "02") ++waiting;
        }
        return waiting;
    }

private:
    int listener = -1;
    unsigned port = 0;
    bool full = false;
    std::vector<int> fillers;
};

// One server for the whole suite.
class httpservertest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { server = new testhttpserver; }
    static void TearDownTestSuite() {
        delete server;
        server = nullptr;
    }

    static inline testhttpserver* server = nullptr;
};

// Polls until the condition holds; bounded, so a fault fails the test instead of
// hanging it.
template <class Condition>
bool eventually(Condition condition, std::chrono::seconds limit = std::chrono::seconds(10)) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// Collects the answers and failures the poster raises, from its worker thread.
struct answercollector {
    std::mutex lock;
    std::vector<ofxHttpResponse> answers;
    std::vector<ofxHttpFailure> failures;
    void onResponse(ofxHttpResponse& response) {
        std::lock_guard<std::mutex> guard(lock);
        answers.push_back(response);
    }
    void onFailure(ofxHttpFailure& failure) {
        std::lock_guard<std::mutex> guard(lock);
        failures.push_back(failure);
    }
    std::vector<ofxHttpResponse> taken() {
        std::lock_guard<std::mutex> guard(lock);
        return answers;
    }
    std::vector<ofxHttpFailure> failed() {
        std::lock_guard<std::mutex> guard(lock);
        return failures;
    }
};

// A local port with nothing listening on it: posts to it are refused.
inline std::string refusedAddress() {
    Poco::Net::ServerSocket probe(Poco::Net::SocketAddress("127.0.0.1", 0));
    const unsigned port = probe.address().port();
    probe.close();
    return "http://127.0.0.1:" + std::to_string(port);
}

// What the form poster logs while it runs: its lines on standard error (faults)
// and standard output, captured from every thread.
class capturedlog {
public:
    capturedlog() {
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
    }
    // Stops capturing; call once.
    void finish() {
        out = testing::internal::GetCapturedStdout();
        err = testing::internal::GetCapturedStderr();
    }
    // Lines of either stream that contain the text.
    std::vector<std::string> linesWith(const std::string& text) const {
        std::vector<std::string> found;
        for (const std::string* stream : {&out, &err}) {
            std::istringstream lines(*stream);
            for (std::string line; std::getline(lines, line);)
                if (line.find(text) != std::string::npos) found.push_back(line);
        }
        return found;
    }
    std::string out;
    std::string err;
};

// A leaderboard list as the service would send it.
inline std::string smallListXml() {
    return "<scores><player username=\"FAULTY\"><score score=\"6000\"/></player></scores>";
}

inline std::string hexText(std::size_t n) {
    std::ostringstream text;
    text << std::hex << n;
    return text.str();
}

// Answers that are no complete answer, as raw bytes followed by the end of the
// connection. The poster must deliver none of them and log one line that names
// what was wrong.
struct transportfault {
    std::string what;
    std::string raw;
    std::string named;  // part of the log line
};

inline std::vector<transportfault> transportFaults() {
    const std::string list = smallListXml();
    const std::string length = std::to_string(list.size());
    const std::string ok = "HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\n";
    const std::string chunked = ok + "Transfer-Encoding: chunked\r\n\r\n";
    return {
        {"error status carrying a list",
         "HTTP/1.1 500 Internal Server Error\r\nContent-Length: " + length + "\r\n\r\n" + list,
         "failed: status 500 \"Internal Server Error\""},
        {"status beyond the known ones", "HTTP/1.1 600 Odd\r\nContent-Length: " + length + "\r\n\r\n" + list,
         "failed: status 600 \"Odd\""},
        {"redirect", "HTTP/1.1 302 Found\r\nLocation: http://127.0.0.1:1/elsewhere\r\nContent-Length: " + length +
                         "\r\n\r\n" + list,
         "failed: redirect (302) to \"http://127.0.0.1:1/elsewhere\", not followed"},
        {"two Content-Length values that differ",
         ok + "Content-Length: 4\r\nContent-Length: " + length + "\r\n\r\n" + list,
         "failed: differing Content-Length values \"4\" and \"" + length + "\""},
        {"not modified, which is no redirect",
         "HTTP/1.1 304 Not Modified\r\nContent-Length: " + length + "\r\n\r\n", "failed: status 304 \"Not Modified\""},
        {"body short of its Content-Length", ok + "Content-Length: " + std::to_string(list.size() + 100) +
                                                 "\r\n\r\n" + list,
         "failed: body ended after " + length + " of " + std::to_string(list.size() + 100) + " bytes"},
        {"chunked body without its last chunk", chunked + hexText(list.size()) + "\r\n" + list + "\r\n",
         "failed: chunked body ended before its last chunk"},
        {"chunked body cut inside a chunk", chunked + hexText(list.size() + 10) + "\r\n" + list,
         "failed: chunked body ended before its last chunk"},
        {"chunk size that is no number", chunked + "zz\r\n" + list + "\r\n0\r\n\r\n",
         "failed: broken chunk size \"zz\""},
        {"chunk size beyond 64 bits", chunked + "10000000000000000\r\n" + list + "\r\n0\r\n\r\n",
         "failed: broken chunk size \"10000000000000000\""},
        {"chunk longer than its size", chunked + "5\r\n" + list + "\r\n0\r\n\r\n",
         "failed: chunk longer than its size \"5\""},
        {"Content-Length that is no number", ok + "Content-Length: 1,0\r\n\r\n" + list,
         "failed: bad Content-Length \"1,0\""},
        {"transfer encoding it cannot read", ok + "Transfer-Encoding: gzip, chunked\r\n\r\n" + list,
         "failed: unsupported transfer encoding \"gzip, chunked\""},
        {"connection closed inside the headers", "HTTP/1.1 200 OK\r\nContent-Le",
         "failed: connection closed inside the answer's headers"},
        {"status line that is no status line", "HTTP/1.1 abc OK\r\n\r\n" + list, "failed: malformed answer headers"},
    };
}
