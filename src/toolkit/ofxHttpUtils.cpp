#include "toolkit/ofxHttpUtils.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <istream>
#include <sstream>

#include <Poco/Exception.h>
#include <Poco/Net/HTMLForm.h>
#include <Poco/Net/HTTPClientSession.h>
#include <Poco/Net/HTTPRequest.h>
#include <Poco/Net/HTTPResponse.h>
#include <Poco/Net/NetException.h>
#include <Poco/Net/SocketAddress.h>
#include <Poco/Net/StreamSocket.h>
#include <Poco/Timespan.h>
#include <Poco/URI.h>

#include "toolkit/ofLog.h"

namespace {

const char* const logModule = "ofxHttpUtils";
constexpr int passPauseMs = 10;

std::string lowerCase(const std::string& text) {
    std::string lower = text;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower;
}

Poco::Timespan millis(int ms) {
    return Poco::Timespan(static_cast<Poco::Timespan::TimeDiff>(std::max(ms, 1)) * 1000);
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

    try {
        // Connect here rather than inside the session, so that the socket is
        // complete before stop can reach it.
        Poco::Net::StreamSocket connection;
        connection.connect(Poco::Net::SocketAddress(uri.getHost(), uri.getPort()), millis(connectTimeoutMs));
        connection.setSendTimeout(millis(sendTimeoutMs));
        connection.setReceiveTimeout(millis(receiveTimeoutMs));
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

        Poco::Net::HTTPClientSession session(connection);
        session.setTimeout(millis(connectTimeoutMs), millis(sendTimeoutMs), millis(receiveTimeoutMs));
        session.setKeepAlive(false);

        const std::string body = encodeFields(form);
        Poco::Net::HTTPRequest request(Poco::Net::HTTPRequest::HTTP_POST, path, Poco::Net::HTTPMessage::HTTP_1_1);
        request.setHost(uri.getHost(), uri.getPort());
        request.setKeepAlive(false);
        request.setContentType("application/x-www-form-urlencoded");
        request.setContentLength(static_cast<std::streamsize>(body.size()));
        session.sendRequest(request) << body;

        Poco::Net::HTTPResponse answer;
        std::istream& in = session.receiveResponse(answer);
        response.status = static_cast<int>(answer.getStatus());
        response.reasonForStatus = answer.getReason();
        response.contentType = answer.getContentType();
        response.url = form.action;

        std::string bodyText;
        char chunk[4096];
        while (in) {
            in.read(chunk, sizeof chunk);
            const std::streamsize got = in.gcount();
            if (got <= 0) break;
            if (bodyText.size() + static_cast<std::size_t>(got) > maxBodyBytes) {
                response.bodyTooLarge = true;
                break;
            }
            bodyText.append(chunk, static_cast<std::size_t>(got));
        }
        if (in.bad() && !response.bodyTooLarge) {
            ofLogModule(OF_LOG_ERROR, logModule, "answer from " + uri.getHost() + " broke off");
            return false;
        }
        if (response.bodyTooLarge) {
            ofLogModule(OF_LOG_WARNING, logModule,
                        ofVAString("answer from %s is larger than %zu bytes; body dropped", uri.getHost().c_str(),
                                   maxBodyBytes));
        } else {
            response.responseBody = std::move(bodyText);
        }
        return true;
    } catch (const Poco::Exception& e) {
        reportFailure(uri.getHost() + uri.getPath(), e.displayText());
    } catch (const std::exception& e) {
        reportFailure(uri.getHost() + uri.getPath(), e.what());
    }
    return false;
}
