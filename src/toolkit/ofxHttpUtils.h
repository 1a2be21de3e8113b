#pragma once
// HTTP form facility: a worker thread that posts queued forms one at a time, first
// in first out, and raises each answer received as an event on the worker thread.
// Only a complete 2xx answer is raised as an answer. A post that fails (a host
// name not found, no connection, network error, its deadline passed, an error
// status, a redirect, a body cut short or broken) logs one line naming the fault
// and raises the failure event instead, so the sender can stop waiting; the
// worker goes on with the next form.
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "toolkit/ofEvents.h"

namespace Poco {
namespace Net {
class StreamSocket;
}
}
class hostlookup;

enum ofxHttpMethod { OFX_HTTP_GET = 0, OFX_HTTP_POST = 1 };

// One request: the address to post to and its fields, names and values kept in
// two lists of the same length.
struct ofxHttpForm {
    int method = OFX_HTTP_GET;
    // The sender's own number for this form: not sent, handed back with its
    // answer, so an answer can be matched to the form it answers.
    std::uint64_t tag = 0;
    std::string action;
    std::string name;
    std::vector<std::string> formIds;
    std::vector<std::string> formValues;
    std::vector<std::string> formFiles;  // not sent: file uploads are not supported

    void addFormField(const std::string& id, const std::string& value);
    void clearFormFields();  // empties the fields and the files
};

// One complete answer with a 2xx status.
struct ofxHttpResponse {
    std::uint64_t formTag = 0;  // the tag of the form this answers
    int status = 0;
    std::string reasonForStatus;
    std::string contentType;
    std::string url;
    std::string responseBody;
    bool bodyTooLarge = false;  // the body passed the size limit and was dropped
};

// One form that got no complete 2xx answer.
struct ofxHttpFailure {
    std::uint64_t formTag = 0;  // the tag of the form that failed
    std::string url;
    std::string what;  // the log line's text
};

class ofxHttpUtils {
public:
    // Answers larger than this are not kept: the listeners get the status and an
    // empty body, so a runaway answer cannot eat the memory.
    static constexpr std::size_t defaultMaxBodyBytes = 1024 * 1024;
    // Longest one post may take, connecting, sending and receiving together: a
    // service that answers one byte at a time cannot hold the worker for longer.
    static constexpr int defaultDeadlineMs = 15000;

    ofxHttpUtils();
    ~ofxHttpUtils();  // stops the worker and waits for it
    ofxHttpUtils(const ofxHttpUtils&) = delete;
    ofxHttpUtils& operator=(const ofxHttpUtils&) = delete;

    // Starts the worker (no effect while it runs).
    void start();
    // Asks the worker to end, cuts a request in progress short (its host name
    // lookup too: the resolver is never waited for), and waits until the worker
    // has ended. Forms still queued are dropped; no answer or failure is handed
    // over after this returns. Safe to call more than once.
    void stop();
    bool isRunning() const;

    // Appends a copy of the form to the queue and returns at once.
    void addForm(const ofxHttpForm& form);
    std::size_t queuedForms() const;
    // Forms the worker has finished with, answered or failed.
    std::size_t finishedForms() const;

    // Raised on the worker thread once per answer received. Subscribe with
    // ofAddListener(newResponseEvent, object, &Class::method); a delivery already
    // under way when a listener is removed may still finish, and stop() waits for it.
    ofEvent<ofxHttpResponse> newResponseEvent;
    // Raised on the worker thread once per form that failed, after its log line;
    // not for a post that stop cut short. Subscribed and delivered like answers.
    ofEvent<ofxHttpFailure> requestFailedEvent;

    // Time limits of one post, in milliseconds (the library's own default waits a
    // minute for an answer): connecting, sending, and the longest wait for the
    // next bytes of the answer. Each is cut to what is left of the deadline. Set
    // before start. The host name lookup has only the deadline.
    void setTimeouts(int connectMs, int sendMs, int receiveMs);
    // The whole post's limit (defaultDeadlineMs unless set). Set before start.
    void setDeadline(int deadlineMs);
    void setMaxBodyBytes(std::size_t bytes);

private:
    void threadedFunction();
    // True with the answer; false with `fault` saying what failed.
    bool postForm(const ofxHttpForm& form, ofxHttpResponse& response, std::string& fault);
    bool stopping() const;
    void deliver(ofxHttpResponse& response);
    void reportFailure(const ofxHttpForm& form, const std::string& fault);

    int connectTimeoutMs = 3000;
    int sendTimeoutMs = 5000;
    int receiveTimeoutMs = 10000;
    int deadlineMs = defaultDeadlineMs;
    std::size_t maxBodyBytes = defaultMaxBodyBytes;

    mutable std::mutex queueLock;
    std::deque<ofxHttpForm> forms;
    bool stopRequested = false;          // guarded by queueLock
    std::size_t formsFinished = 0;       // guarded by queueLock
    std::condition_variable wakeWorker;  // with queueLock: cuts the pause short on stop

    // The host name lookup and the connection of the post in progress, so that
    // stop can cut them short.
    std::mutex connectionLock;
    hostlookup* activeLookup = nullptr;                         // guarded by connectionLock
    std::unique_ptr<Poco::Net::StreamSocket> activeConnection;  // guarded by connectionLock
    bool refuseConnections = false;                             // guarded by connectionLock

    std::thread worker;
};
