/*
 * Posts URL-encoded forms over plain HTTP on two worker threads, one per lane, all sharing
 * `stateLock`, which guards the queues, the stop flag, the counters and each lane's handles on its
 * post in progress. `addForm` queues a form. A worker's `threadedFunction` takes it, holds a
 * newest-only form in `awaitEarlierForms` until `orderedFormsOut` reaches its `orderedAsked`, then
 * calls `postForm`: host lookup, a non-blocking connect in slices (`awaitConnect`), one send, and
 * reading through `socketsource` and `answerreader`. `stop` and `dropNewestOnlyForm` reach a post
 * in progress through `cutPostInProgress`, and the worker checks `cutShort` between steps. Answers
 * and failures are raised as events on the worker after the lock is released.
 */
#include "toolkit/ofxHttpUtils.h"

#include <sys/socket.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <sstream>
#include <system_error>

#include <Poco/Exception.h>
#include <Poco/Net/HTMLForm.h>
#include <Poco/Net/HTTPRequest.h>
#include <Poco/Net/HTTPResponse.h>
#include <Poco/Net/NetException.h>
#include <Poco/Net/SocketAddress.h>
#include <Poco/Net/StreamSocket.h>
#include <Poco/Timespan.h>
#include <Poco/URI.h>

#include "toolkit/hostlookup.h"
#include "toolkit/httpanswerreader.h"
#include "toolkit/ofLog.h"

namespace {

using steadyclock = std::chrono::steady_clock;

const char* const logModule = "ofxHttpUtils";
// addForm does not notify wakeWorkers, so a worker sees a newly queued form only when this pause
// ends, up to 10 ms after it was added.
constexpr int passPauseMs = 10;
// A connect under way looks for stop or a newer form this often.
constexpr int connectSliceMs = 20;

// One receive appends at most this many bytes, from a buffer on the worker's stack.
constexpr std::size_t receiveBlockBytes = 4096;

// Each char goes through unsigned char because std::tolower takes only values representable as
// unsigned char, or EOF.
std::string lowerCase(const std::string& text) {
    std::string lower = text;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower;
}

// Converts to Poco's microseconds, with at least 1 ms: millis(0) and millis(-5) both give 1000 µs.
Poco::Timespan millis(int ms) {
    return Poco::Timespan(static_cast<Poco::Timespan::TimeDiff>(std::max(ms, 1)) * 1000);
}

// Rounded up: a wait of this long never ends before the deadline.
int millisLeft(steadyclock::time_point deadline) {
    // Rounding up keeps a fraction from reading as expired: 0.3 ms left gives 1. A passed deadline
    // gives a negative count, which the next line clamps to 0.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - steadyclock::now()).count();
    return static_cast<int>(std::max<long long>(left, 0));
}

// The form's fields ordered by name, letter case ignored; fields with equal names
// keep the order they were added in.
std::string encodeFields(const ofxHttpForm& form) {
    // With lists of unequal length, the extra entries of the longer list are left out, not read
    // past the end.
    const std::size_t count = std::min(form.formIds.size(), form.formValues.size());
    std::vector<std::size_t> order(count);
    for (std::size_t i = 0; i < count; ++i) order[i] = i;
    // Indices are sorted, not the fields, so each name stays paired with its value. Adding "b",
    // "A", "a" gives lowercase keys b, a, a, and the stable sort yields A, a, b.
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

std::string noAnswerWithin(int limitMs) {
    return "no complete answer within " + std::to_string(limitMs) + " ms";
}

// The answer's bytes as the connection brings them. Every wait is bounded by
// the idle limit and by what is left of the post's deadline, so a service that
// sends one byte at a time is given up in time.
class socketsource : public answersource {
public:
    socketsource(Poco::Net::StreamSocket& socket, steadyclock::time_point deadline, int idleMs, int limitMs)
        : socket(socket), deadline(deadline), idleMs(idleMs), limitMs(limitMs) {}

    // True with bytes appended. False with a fault on a timeout. False with `fault` untouched when
    // the peer closed (got <= 0).
    bool receive(std::string& into, std::string& fault) override {
        const int left = millisLeft(deadline);
        if (left <= 0) {
            fault = noAnswerWithin(limitMs);
            return false;
        }
        // Example: with 300 ms left and an idle limit of 10000, the wait is 300, and a timeout
        // then reports the whole limit, not the idle one.
        const int wait = std::min(left, idleMs);
        if (!socket.poll(millis(wait), Poco::Net::Socket::SELECT_READ)) {
            fault = wait == left ? noAnswerWithin(limitMs) : "no data for " + std::to_string(idleMs) + " ms";
            return false;
        }
        char block[receiveBlockBytes];
        const int got = socket.receiveBytes(block, static_cast<int>(sizeof block));
        if (got <= 0) return false;  // the service closed its side
        into.append(block, static_cast<std::size_t>(got));
        return true;
    }

private:
    Poco::Net::StreamSocket& socket;
    steadyclock::time_point deadline;
    int idleMs;
    int limitMs;
};

}  // namespace

void ofxHttpForm::addFormField(const std::string& id, const std::string& value) {
    formIds.push_back(id);
    formValues.push_back(value);
}

// The files go too, though addFormField fills only the two field lists.
void ofxHttpForm::clearFormFields() {
    formIds.clear();
    formValues.clear();
    formFiles.clear();
}

ofxHttpUtils::ofxHttpUtils() = default;

// Stopping here joins the workers before the lanes' std::thread members are destroyed; destroying
// a joinable std::thread would call std::terminate.
ofxHttpUtils::~ofxHttpUtils() { stop(); }

void ofxHttpUtils::start() {
    // After stop the joined workers are no longer joinable, so start can launch them again.
    if (orderedLane.worker.joinable() || newestLane.worker.joinable()) return;
    {
        std::lock_guard<std::mutex> lock(stateLock);
        // Cleared before launch, or the new workers would read the old stop flag and return at
        // once.
        stopRequested = false;
    }
    // Each worker gets its lane by reference. The lanes are members, so they outlive the threads,
    // which stop joins.
    orderedLane.worker = std::thread(&ofxHttpUtils::threadedFunction, this, std::ref(orderedLane));
    newestLane.worker = std::thread(&ofxHttpUtils::threadedFunction, this, std::ref(newestLane));
}

void ofxHttpUtils::stop() {
    {
        std::lock_guard<std::mutex> lock(stateLock);
        stopRequested = true;
        for (lane* each : {&orderedLane, &newestLane}) {
            each->forms.clear();
            cutPostInProgress(*each);
        }
        // The ordered forms dropped will never go out: nothing waits for them
        // after a restart.
        orderedFormsOut = orderedFormsAsked;
    }
    // Notified after the lock is released, to end the workers' pauses and waits at once.
    wakeWorkers.notify_all();
    for (lane* each : {&orderedLane, &newestLane}) {
        // A listener that calls stop runs on a worker; joining that thread from itself would make
        // std::thread::join throw.
        if (each->worker.joinable() && each->worker.get_id() != std::this_thread::get_id()) each->worker.join();
    }
}

// With stateLock held. The lookup's wait ends at once and the connect's
// within one slice. Cutting the receiving side wakes a worker waiting for an
// answer at once; the sending side stays open so a half-sent request never
// raises SIGPIPE.
void ofxHttpUtils::cutPostInProgress(lane& own) {
    // `posting` is set by the worker when it takes a form, so a lane that is idle or only has a
    // queue has nothing to cut.
    if (!own.posting) return;
    own.cutRequested = true;
    orderedProgress.notify_all();  // a form waiting for earlier ones
    // `activeLookup` points at a local in postForm. It is cleared under this same lock before that
    // local is destroyed, so it is valid whenever set.
    if (own.activeLookup) own.activeLookup->cancel();
    if (own.activeConnection) {
        try {
            own.activeConnection->shutdownReceive();
        } catch (const Poco::Exception&) {
            // already closed by the peer: the worker is finishing anyway
        }
    }
}

// False from the moment stop is asked, even before the workers have ended.
bool ofxHttpUtils::isRunning() const {
    std::lock_guard<std::mutex> lock(stateLock);
    return (orderedLane.worker.joinable() || newestLane.worker.joinable()) && !stopRequested;
}

void ofxHttpUtils::addForm(const ofxHttpForm& form) {
    std::lock_guard<std::mutex> lock(stateLock);
    if (form.newestOnly) {
        // The answer to an older one could no longer be used.
        dropNewestOnlyFormLocked();
        // Not incremented: the form carries the count of ordered forms asked so far, so it waits
        // for exactly those.
        newestLane.forms.push_back({form, steadyclock::now(), orderedFormsAsked});
    } else {
        // Pre-increment numbers ordered forms from 1. If the third gets 3, a newest-only form
        // asked after it carries 3 and waits until `orderedFormsOut` >= 3.
        orderedLane.forms.push_back({form, steadyclock::now(), ++orderedFormsAsked});
    }
}

void ofxHttpUtils::dropNewestOnlyForm() {
    std::lock_guard<std::mutex> lock(stateLock);
    dropNewestOnlyFormLocked();
}

void ofxHttpUtils::dropNewestOnlyFormLocked() {
    // Queued forms are counted here, since no worker will take them; a form in progress is counted
    // by its worker.
    formsFinished += newestLane.forms.size();
    newestLane.forms.clear();
    cutPostInProgress(newestLane);
}

std::size_t ofxHttpUtils::queuedForms() const {
    std::lock_guard<std::mutex> lock(stateLock);
    return orderedLane.forms.size() + newestLane.forms.size();
}

std::size_t ofxHttpUtils::finishedForms() const {
    std::lock_guard<std::mutex> lock(stateLock);
    return formsFinished;
}

// Plain writes without the lock, read by the workers during posts; hence the rule to set them
// before start.
void ofxHttpUtils::setTimeouts(int connectMs, int sendMs, int receiveMs) {
    connectTimeoutMs = connectMs;
    sendTimeoutMs = sendMs;
    receiveTimeoutMs = receiveMs;
}

void ofxHttpUtils::setDeadline(int ms) { deadlineMs = ms; }

void ofxHttpUtils::setEarlierFormsWait(int ms) { earlierFormsWaitMs = ms; }

void ofxHttpUtils::setMaxBodyBytes(std::size_t bytes) { maxBodyBytes = bytes; }

void ofxHttpUtils::reportFailure(const ofxHttpForm& form, const std::string& fault) {
    ofLogModule(OF_LOG_ERROR, logModule, fault);
    ofxHttpFailure failure;
    failure.formTag = form.tag;
    failure.url = form.action;
    failure.what = fault;
    ofNotifyEvent(requestFailedEvent, failure);
}

void ofxHttpUtils::threadedFunction(lane& own) {
    for (;;) {
        queuedform next;
        bool haveForm = false;
        {
            std::lock_guard<std::mutex> lock(stateLock);
            if (stopRequested) return;
            if (!own.forms.empty()) {
                // `cutRequested` is reset together with `posting`, so a cut meant for the previous
                // form cannot carry over to this one.
                next = std::move(own.forms.front());
                own.forms.pop_front();
                own.posting = true;
                own.cutRequested = false;
                haveForm = true;
            }
        }
        if (haveForm) {
            ofxHttpResponse response;
            std::string fault;
            // Stays cutShort when awaitEarlierForms returns false, so nothing is raised for such a
            // form.
            postresult result = postresult::cutShort;
            if (!next.form.newestOnly || awaitEarlierForms(own, next)) {
                // A newest-only form's deadline counts from its asking: the one
                // who asked waits no longer, whatever came before it.
                const steadyclock::time_point started = steadyclock::now();
                const steadyclock::time_point deadline =
                    (next.form.newestOnly ? next.asked : started) + std::chrono::milliseconds(deadlineMs);
                result = postForm(own, next, started, deadline, response, fault);
            }
            // Sent or not, it is done with: nothing need wait for it now.
            if (!next.form.newestOnly) orderedFormOut(next);
            bool wanted = false;
            {
                // An answer or failure that stop or a newer form overtook is not
                // handed over.
                std::lock_guard<std::mutex> lock(stateLock);
                // Decided under the lock, so a stop or newer form that lands after this check no
                // longer withholds the result.
                wanted = !cutShort(own);
                own.posting = false;
                own.cutRequested = false;
            }
            // Raised outside the lock: stateLock is not recursive, so a listener calling addForm
            // or stop would otherwise deadlock.
            if (wanted && result == postresult::answered) ofNotifyEvent(newResponseEvent, response);
            if (wanted && result == postresult::failed) reportFailure(next.form, fault);
        }
        std::unique_lock<std::mutex> lock(stateLock);
        // Counted after the events, so a rise in finishedForms means this form's event, if any,
        // was already raised.
        if (haveForm) ++formsFinished;
        wakeWorkers.wait_for(lock, std::chrono::milliseconds(passPauseMs), [this] { return stopRequested; });
        if (stopRequested) return;
    }
}

bool ofxHttpUtils::awaitEarlierForms(lane& own, const queuedform& next) {
    // The bound counts from the asking, not from now, matching the deadline computed for
    // newest-only forms.
    const steadyclock::time_point bound = next.asked + std::chrono::milliseconds(earlierFormsWaitMs);
    std::unique_lock<std::mutex> lock(stateLock);
    orderedProgress.wait_until(lock, bound,
                               [this, &own, &next] { return cutShort(own) || orderedFormsOut >= next.orderedAsked; });
    // When the bound passes, the form still goes out; only a cut returns false. With orderedAsked
    // 0 the predicate holds at once.
    return !cutShort(own);
}

void ofxHttpUtils::orderedFormOut(const queuedform& next) {
    {
        std::lock_guard<std::mutex> lock(stateLock);
        // Each ordered form calls this twice, after its send and when done. The max keeps the
        // count from moving back, and the ordered lane finishes forms in order.
        orderedFormsOut = std::max(orderedFormsOut, next.orderedAsked);
    }
    orderedProgress.notify_all();
}

bool ofxHttpUtils::awaitConnect(lane& own, Poco::Net::StreamSocket& connection, steadyclock::time_point deadline,
                                postresult& ended, std::string& fault) {
    // Example: a 3000 ms connect timeout with 1200 ms of the deadline left gives 1200, which is
    // also the figure in the fault.
    const int limitMs = std::min(connectTimeoutMs, millisLeft(deadline));
    const steadyclock::time_point connectDeadline = steadyclock::now() + std::chrono::milliseconds(limitMs);
    for (;;) {
        {
            std::lock_guard<std::mutex> lock(stateLock);
            if (cutShort(own)) {
                ended = postresult::cutShort;
                return false;
            }
        }
        const int left = millisLeft(connectDeadline);
        if (left <= 0) {
            ended = postresult::failed;
            fault = "no connection within " + std::to_string(limitMs) + " ms";
            return false;
        }
        // Writable or in error means the connect has ended. Whether it succeeded is read next,
        // from the socket's pending error.
        if (connection.poll(millis(std::min(left, connectSliceMs)),
                            Poco::Net::Socket::SELECT_WRITE | Poco::Net::Socket::SELECT_ERROR))
            break;
    }
    const int error = connection.impl()->socketError();
    if (error != 0) {
        ended = postresult::failed;
        fault = std::system_category().message(error);
        return false;
    }
    // Back to blocking so that the send timeout, and the polls before each receive, govern the
    // rest of the post.
    connection.setBlocking(true);
    return true;
}

ofxHttpUtils::postresult ofxHttpUtils::postForm(lane& own, const queuedform& next, steadyclock::time_point started,
                                                steadyclock::time_point deadline, ofxHttpResponse& response,
                                                std::string& fault) {
    const ofxHttpForm& form = next.form;
    // What this post really has, from the clock reading its deadline was set
    // by: deadlineMs, or less when its deadline counts from an asking some
    // time ago.
    const int limitMs = static_cast<int>(
        std::max<long long>(std::chrono::round<std::chrono::milliseconds>(deadline - started).count(), 0));
    if (form.method != OFX_HTTP_POST) {
        fault = "only form posts are supported; request dropped";
        return postresult::failed;
    }
    Poco::URI uri;
    try {
        uri = Poco::URI(form.action);
    } catch (const Poco::Exception& e) {
        fault = "bad address: " + e.displayText();
        return postresult::failed;
    }
    if (uri.getScheme() != "http" || uri.getHost().empty()) {
        fault = "only plain http addresses with a host are supported";
        return postresult::failed;
    }
    // Path with query and fragment, for the request line. `where` below leaves the query out and
    // is used only in fault texts.
    std::string path = uri.getPathEtc();
    if (path.empty()) path = "/";
    const std::string where = uri.getHost() + uri.getPath();
    const auto failed = [&fault, &where](const std::string& what) {
        fault = "post to " + where + " failed: " + what;
        return postresult::failed;
    };

    try {
        hostlookup lookup(uri.getHost(), uri.getPort());
        // Runs on every return or exception. Being declared after `lookup`, it is destroyed first,
        // so the pointer is cleared before the lookup ends.
        struct forgetActive {
            ofxHttpUtils& owner;
            lane& own;
            ~forgetActive() {
                std::lock_guard<std::mutex> lock(owner.stateLock);
                own.activeLookup = nullptr;
                own.activeConnection.reset();
            }
        } forget{*this, own};
        {
            std::lock_guard<std::mutex> lock(stateLock);
            // A cut that came between taking the form and here found no lookup or connection to
            // reach, so it is caught by this check.
            if (cutShort(own)) return postresult::cutShort;
            own.activeLookup = &lookup;
        }
        Poco::Net::SocketAddress address;
        std::string notFound;
        switch (lookup.wait(deadline, address, notFound)) {
            case hostlookup::outcome::found: break;
            case hostlookup::outcome::notFound: return failed(notFound);
            case hostlookup::outcome::timedOut:
                return failed("host name \"" + uri.getHost() + "\" not looked up within " +
                              std::to_string(limitMs) + " ms");
            case hostlookup::outcome::cancelled: return postresult::cutShort;
        }
        // The lookup may have used up the whole deadline; this is checked before a connect is even
        // started.
        if (millisLeft(deadline) <= 0) return failed(noAnswerWithin(limitMs));
        // Connect here rather than inside a session, without blocking, so that
        // stop or a newer form can let a connect that hangs go at once.
        Poco::Net::StreamSocket connection;
        connection.connectNB(address);
        postresult ended = postresult::failed;
        std::string notConnected;
        if (!awaitConnect(own, connection, deadline, ended, notConnected)) {
            if (ended == postresult::cutShort) return ended;
            return failed(notConnected);
        }
        connection.setSendTimeout(millis(std::min(sendTimeoutMs, millisLeft(deadline))));
        {
            std::lock_guard<std::mutex> lock(stateLock);
            if (cutShort(own)) return postresult::cutShort;
            // The copy refers to the same connection, so shutdownReceive from cutPostInProgress
            // reaches the receive below. Before this point, cuts are seen by awaitConnect's slice
            // checks.
            own.activeConnection = std::make_unique<Poco::Net::StreamSocket>(connection);
        }

        const std::string body = encodeFields(form);
        Poco::Net::HTTPRequest request(Poco::Net::HTTPRequest::HTTP_POST, path, Poco::Net::HTTPMessage::HTTP_1_1);
        request.setHost(uri.getHost(), uri.getPort());
        // One request per connection: the answer ends when the service closes, and the socket is
        // dropped after it.
        request.setKeepAlive(false);
        request.setContentType("application/x-www-form-urlencoded");
        request.setContentLength(static_cast<std::streamsize>(body.size()));
        std::ostringstream message;
        // Head and body go into one buffer, sent with a single call.
        request.write(message);
        message << body;
        const std::string bytes = message.str();
        // A service that closed early must not raise SIGPIPE in the game.
        connection.sendBytes(bytes.data(), static_cast<int>(bytes.size()), MSG_NOSIGNAL);
        // The form counts as written out once sent, so a waiting newest-only form may go without
        // waiting for this answer.
        if (!form.newestOnly) orderedFormOut(next);

        socketsource source(connection, deadline, receiveTimeoutMs, limitMs);
        answerreader reader(source);
        Poco::Net::HTTPResponse head;
        if (!reader.readHead(head)) return failed(reader.failure());
        const int status = reader.status();
        // 304 answers a conditional request: no redirect, though a 3xx.
        if (status >= 300 && status < 400 && status != 304) {
            return failed("redirect (" + std::to_string(status) + ") to " +
                          quotedAnswerText(head.get("Location", "")) + ", not followed");
        }
        if (status < 200 || status >= 300)
            return failed("status " + std::to_string(status) + " " + quotedAnswerText(head.getReason()));
        response.formTag = form.tag;
        response.status = status;
        response.reasonForStatus = head.getReason();
        response.contentType = head.getContentType();
        response.url = form.action;
        // The head was accepted, so `response` is filled before the body is read. A body over the
        // limit still counts as an answer, with an empty body and the flag set.
        switch (reader.readBody(head, maxBodyBytes, response.responseBody)) {
            case answerreader::bodyresult::complete: return postresult::answered;
            case answerreader::bodyresult::tooLarge:
                response.bodyTooLarge = true;
                response.responseBody.clear();
                ofLogModule(OF_LOG_WARNING, logModule,
                            ofVAString("answer from %s is larger than %zu bytes; body dropped", where.c_str(),
                                       maxBodyBytes));
                return postresult::answered;
            case answerreader::bodyresult::failed: break;
        }
        return failed(reader.failure());
    } catch (const Poco::Exception& e) {
        return failed(e.displayText());
    } catch (const std::exception& e) {
        return failed(e.what());
    }
}
