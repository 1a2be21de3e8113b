#pragma once
// HTTP form facility: forms are posted on worker threads, and each answer
// received is raised as an event on the worker that posted it. Forms go out
// on one of two lanes, each with a worker of its own that posts one form at a
// time:
// - the ordered lane: every form, first in first out, each within its deadline;
// - the newest-only lane, for forms whose answer is wanted only while no newer
//   one was made (a list a screen waits for): such a form goes out as soon as
//   every ordered form asked before it has been written out, so the service has
//   seen them; it waits for them for a bounded time. It does not wait for the
//   answer to the last of them, but the ordered lane sends each form only after
//   the answer to the one before it, so with two or more waiting it does wait
//   for the answers of all but the last. A form that ends without being sent
//   (refused, failed, cut short) counts as written out. A newer one replaces
//   it, whether it is still queued, waiting or in progress, and its deadline
//   counts from its asking.
// Only a complete 2xx answer is raised as an answer. A post that fails (a host
// name not found, no connection, network error, its deadline passed, an error
// status, a redirect, a body cut short or broken) logs one line naming the fault
// and raises the failure event instead, so the sender can stop waiting; the
// worker goes on with the next form. A form replaced, dropped or cut short by
// stop raises neither.
#include <chrono>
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
    // Posted on the newest-only lane: only the newest such form is wanted.
    bool newestOnly = false;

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
    // service that answers one byte at a time cannot hold a worker for longer.
    static constexpr int defaultDeadlineMs = 15000;
    // Longest a newest-only form waits, from its asking, for the ordered forms
    // asked before it to be written out: a service that hangs on them still
    // leaves it most of its deadline.
    static constexpr int defaultEarlierFormsWaitMs = 5000;

    ofxHttpUtils();
    ~ofxHttpUtils();  // stops the workers and waits for them
    ofxHttpUtils(const ofxHttpUtils&) = delete;
    ofxHttpUtils& operator=(const ofxHttpUtils&) = delete;

    // Starts the workers (no effect while they run).
    void start();
    // Asks the workers to end, cuts the posts in progress short (their host name
    // lookups and connects too: neither the resolver nor the network is waited
    // for), and waits until the workers have ended. Forms still queued are
    // dropped; no answer or failure is handed over after this returns. Safe to
    // call more than once.
    void stop();
    bool isRunning() const;

    // Appends a copy of the form to its lane's queue and returns at once. A
    // newest-only form takes the place of the newest-only form still queued and
    // cuts the one waiting or in progress short.
    void addForm(const ofxHttpForm& form);
    // Drops the newest-only form queued or in progress, as a newer one would:
    // its answer is no longer wanted.
    void dropNewestOnlyForm();
    // Forms queued on both lanes, not yet taken by a worker.
    std::size_t queuedForms() const;
    // Forms finished with: answered, failed, replaced or dropped.
    std::size_t finishedForms() const;

    // Raised on a worker thread once per answer received. Subscribe with
    // ofAddListener(newResponseEvent, object, &Class::method); a delivery already
    // under way when a listener is removed may still finish, and stop() waits for
    // it. The two workers may raise events at the same time.
    ofEvent<ofxHttpResponse> newResponseEvent;
    // Raised on a worker thread once per form that failed, after its log line;
    // not for a form replaced, dropped or cut short by stop. Subscribed and
    // delivered like answers.
    ofEvent<ofxHttpFailure> requestFailedEvent;

    // Time limits of one post, in milliseconds (the library's own default waits a
    // minute for an answer): connecting, sending, and the longest wait for the
    // next bytes of the answer. Each is cut to what is left of the deadline. Set
    // before start. The host name lookup has only the deadline.
    void setTimeouts(int connectMs, int sendMs, int receiveMs);
    // The whole post's limit (defaultDeadlineMs unless set). Set before start.
    void setDeadline(int deadlineMs);
    // How long a newest-only form waits for the ordered forms asked before it
    // (defaultEarlierFormsWaitMs unless set). Set before start.
    void setEarlierFormsWait(int waitMs);
    void setMaxBodyBytes(std::size_t bytes);

private:
    enum class postresult { answered, failed, cutShort };

    struct queuedform {
        ofxHttpForm form;
        std::chrono::steady_clock::time_point asked;
        // Ordered forms asked up to this one's asking, itself included when it
        // is one: its place in the ordered lane, or what a newest-only form
        // waits to see written out.
        std::uint64_t orderedAsked = 0;
    };

    // One worker, the forms it posts in turn, and what of its post in progress
    // stop or a newer form must reach to cut it short.
    struct lane {
        std::deque<queuedform> forms;  // guarded by stateLock
        bool posting = false;          // a form is in progress (guarded by stateLock)
        bool cutRequested = false;     // the post in progress is no longer wanted (guarded by stateLock)
        hostlookup* activeLookup = nullptr;                         // guarded by stateLock
        std::unique_ptr<Poco::Net::StreamSocket> activeConnection;  // guarded by stateLock
        std::thread worker;
    };

    void threadedFunction(lane& own);
    // Holds a newest-only form until the ordered forms asked before it were
    // written out, its wait's bound passed, or it was cut short (false).
    bool awaitEarlierForms(lane& own, const queuedform& next);
    // An ordered form was written out or is done with: the forms waiting on it
    // may go.
    void orderedFormOut(const queuedform& next);
    // `started` is the clock reading the post's deadline was set against.
    postresult postForm(lane& own, const queuedform& next, std::chrono::steady_clock::time_point started,
                        std::chrono::steady_clock::time_point deadline, ofxHttpResponse& response,
                        std::string& fault);
    // Waits for the connect under way in short slices, so that a post cut short
    // is let go within one slice. True once connected; false with `ended`
    // saying whether the post failed (`fault` says why) or was cut short.
    bool awaitConnect(lane& own, Poco::Net::StreamSocket& connection, std::chrono::steady_clock::time_point deadline,
                      postresult& ended, std::string& fault);
    // With stateLock held.
    bool cutShort(const lane& own) const { return stopRequested || own.cutRequested; }
    void cutPostInProgress(lane& own);
    void dropNewestOnlyFormLocked();  // with stateLock held
    void reportFailure(const ofxHttpForm& form, const std::string& fault);

    int connectTimeoutMs = 3000;
    int sendTimeoutMs = 5000;
    int receiveTimeoutMs = 10000;
    int deadlineMs = defaultDeadlineMs;
    int earlierFormsWaitMs = defaultEarlierFormsWaitMs;
    std::size_t maxBodyBytes = defaultMaxBodyBytes;

    mutable std::mutex stateLock;
    bool stopRequested = false;          // guarded by stateLock
    std::size_t formsFinished = 0;       // guarded by stateLock
    std::condition_variable wakeWorkers;  // with stateLock: cuts the pause short on stop
    std::uint64_t orderedFormsAsked = 0;  // guarded by stateLock
    // Ordered forms written out or done with, counted in their order (guarded by stateLock).
    std::uint64_t orderedFormsOut = 0;
    // With stateLock: an ordered form went out, or a waiting form was cut short.
    std::condition_variable orderedProgress;

    lane orderedLane;
    lane newestLane;
};
