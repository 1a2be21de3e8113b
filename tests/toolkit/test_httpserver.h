#pragma once
// A small HTTP server on 127.0.0.1 for the form poster and leaderboard tests. It
// records every request and answers with a canned status and body; it can also
// hold a request unanswered until released, to catch a post in flight.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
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
#include <Poco/Net/HTTPServerResponse.h>
#include <Poco/Net/ServerSocket.h>
#include <Poco/Net/SocketAddress.h>
#include <Poco/StreamCopier.h>

struct recordedrequest {
    std::string method;
    std::string uri;
    std::string host;
    std::string contentType;
    std::string body;
    std::map<std::string, std::string> fields;
};

class testhttpserver {
public:
    testhttpserver()
        : socket(Poco::Net::SocketAddress("127.0.0.1", 0)),
          server(new factory(*this), socket, makeParams()) {
        server.start();
    }
    ~testhttpserver() {
        releaseHeld();
        server.stop();
    }

    std::string baseAddress() const { return "http://127.0.0.1:" + std::to_string(socket.address().port()); }

    void answerWith(int status, const std::string& body) {
        std::lock_guard<std::mutex> lock(stateLock);
        answerStatus = status;
        answerBody = body;
    }
    // Requests from now on wait unanswered until releaseHeld (or 10 s).
    void holdRequests() {
        std::lock_guard<std::mutex> lock(stateLock);
        holding = true;
    }
    void releaseHeld() {
        {
            std::lock_guard<std::mutex> lock(stateLock);
            holding = false;
        }
        changed.notify_all();
    }

    void clear() {
        std::lock_guard<std::mutex> lock(stateLock);
        requests.clear();
        answerStatus = 200;
        answerBody.clear();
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
            recordedrequest record;
            record.method = request.getMethod();
            record.uri = request.getURI();
            record.host = request.getHost();
            record.contentType = request.getContentType();
            Poco::StreamCopier::copyToString(request.stream(), record.body);
            std::istringstream bodyStream(record.body);
            Poco::Net::HTMLForm form;
            form.load(request, bodyStream);
            for (const auto& field : form) record.fields[field.first] = field.second;

            int status = 200;
            std::string body;
            {
                std::unique_lock<std::mutex> lock(owner.stateLock);
                owner.requests.push_back(record);
                owner.changed.notify_all();
                owner.changed.wait_for(lock, std::chrono::seconds(10), [this] { return !owner.holding; });
                status = owner.answerStatus;
                body = owner.answerBody;
            }
            response.setStatus(static_cast<Poco::Net::HTTPResponse::HTTPStatus>(status));
            response.setContentType("text/xml");
            response.setContentLength(static_cast<std::streamsize>(body.size()));
            response.send() << body;
        }

    private:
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
    int answerStatus = 200;
    std::string answerBody;
    bool holding = false;

    Poco::Net::ServerSocket socket;
    Poco::Net::HTTPServer server;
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
bool eventually(Condition condition) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// A local port with nothing listening on it: posts to it are refused.
inline std::string refusedAddress() {
    Poco::Net::ServerSocket probe(Poco::Net::SocketAddress("127.0.0.1", 0));
    const unsigned port = probe.address().port();
    probe.close();
    return "http://127.0.0.1:" + std::to_string(port);
}
