// The form poster against a real HTTP server on 127.0.0.1.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "toolkit/ofxHttpUtils.h"
#include "toolkit/test_httpserver.h"

namespace {

// Waits until the poster has finished `count` forms (bounded, so a fault fails
// the test instead of hanging it).
bool waitForFinished(const ofxHttpUtils& poster, std::size_t count,
                     std::chrono::seconds limit = std::chrono::seconds(10)) {
    return eventually([&poster, count] { return poster.finishedForms() >= count; }, limit);
}

ofxHttpForm postForm(const std::string& action) {
    ofxHttpForm form;
    form.method = OFX_HTTP_POST;
    form.action = action;
    return form;
}

ofxHttpForm newestOnlyForm(const std::string& action, std::uint64_t tag) {
    ofxHttpForm form = postForm(action);
    form.newestOnly = true;
    form.tag = tag;
    return form;
}

std::vector<std::uint64_t> tagsOf(const std::vector<ofxHttpResponse>& answers) {
    std::vector<std::uint64_t> tags;
    for (const ofxHttpResponse& answer : answers) tags.push_back(answer.formTag);
    return tags;
}

// The paths of the requests received, in the order they came.
std::vector<std::string> pathsReceived(testhttpserver& server) {
    std::vector<std::string> paths;
    for (const recordedrequest& request : server.received()) paths.push_back(request.uri);
    return paths;
}

bool receivedPath(testhttpserver& server, const std::string& path) {
    const std::vector<std::string> paths = pathsReceived(server);
    return std::find(paths.begin(), paths.end(), path) != paths.end();
}

class HttpPoster : public httpservertest {
protected:
    void SetUp() override {
        server->clear();
        ofAddListener(poster.newResponseEvent, &collector, &answercollector::onResponse);
        ofAddListener(poster.requestFailedEvent, &collector, &answercollector::onFailure);
        poster.start();
    }
    void TearDown() override {
        ofRemoveListener(poster.newResponseEvent, &collector, &answercollector::onResponse);
        ofRemoveListener(poster.requestFailedEvent, &collector, &answercollector::onFailure);
        poster.stop();
    }

    answercollector collector;
    ofxHttpUtils poster;
};

TEST_F(HttpPoster, PostsFieldsOrderedByNameIgnoringCaseAndEncoded) {
    server->answerWith(200, "<ok/>");
    ofxHttpForm form = postForm(server->baseAddress() + "/api/thing");
    form.addFormField("zeta", "last");
    form.addFormField("Beta", "a b&c=d+e");
    form.addFormField("alpha", "first");
    poster.addForm(form);

    ASSERT_TRUE(waitForFinished(poster, 1));
    const std::vector<recordedrequest> requests = server->received();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].uri, "/api/thing");
    EXPECT_EQ(requests[0].contentType, "application/x-www-form-urlencoded");
    EXPECT_EQ("http://" + requests[0].host, server->baseAddress());
    EXPECT_EQ(requests[0].body, "alpha=first&Beta=a%20b%26c%3Dd%2Be&zeta=last");
    EXPECT_EQ(requests[0].fields.at("Beta"), "a b&c=d+e");

    const std::vector<ofxHttpResponse> answers = collector.taken();
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].status, 200);
    EXPECT_EQ(answers[0].responseBody, "<ok/>");
    EXPECT_FALSE(answers[0].bodyTooLarge);
}

TEST_F(HttpPoster, SendsQueuedFormsInOrderAndHandsBackEachFormsTag) {
    server->answerBy([](const recordedrequest& request) {
        cannedanswer answer;
        answer.body = "answer to " + request.uri;
        return answer;
    });
    for (int i = 0; i < 3; ++i) {
        ofxHttpForm form = postForm(server->baseAddress() + "/n" + std::to_string(i));
        form.addFormField("i", std::to_string(i));
        form.tag = 100 + static_cast<std::uint64_t>(i);
        poster.addForm(form);
    }
    ASSERT_TRUE(waitForFinished(poster, 3));
    const std::vector<recordedrequest> requests = server->received();
    ASSERT_EQ(requests.size(), 3u);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(requests[i].uri, "/n" + std::to_string(i));
    EXPECT_EQ(requests[0].body, "i=0");  // the tag is not sent

    const std::vector<ofxHttpResponse> answers = collector.taken();
    ASSERT_EQ(answers.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(answers[i].status, 200);
        EXPECT_EQ(answers[i].formTag, 100u + static_cast<std::uint64_t>(i));
        EXPECT_EQ(answers[i].responseBody, "answer to /n" + std::to_string(i));
    }
}

// Each fault of the table fails its post alone: no answer is delivered, one
// line names the fault, the failure is raised with the form's tag, and the next
// form is sent and answered. Answers framed in the other ways HTTP allows still
// arrive whole.
TEST_F(HttpPoster, OnlyCompleteSuccessfulAnswersAreDelivered) {
    std::size_t finished = 0;
    for (const transportfault& fault : transportFaults()) {
        server->answerRaw(fault.raw);
        capturedlog log;
        ofxHttpForm form = postForm(server->baseAddress() + "/fault");
        form.tag = 500 + finished;
        poster.addForm(form);
        const bool done = waitForFinished(poster, ++finished);
        log.finish();
        ASSERT_TRUE(done) << fault.what;
        EXPECT_TRUE(collector.taken().empty()) << fault.what;
        const std::vector<std::string> lines = log.linesWith("[ofxHttpUtils:");
        ASSERT_EQ(lines.size(), 1u) << fault.what << "\n" << log.out << log.err;
        EXPECT_NE(lines[0].find("[ofxHttpUtils:error] post to 127.0.0.1/fault " + fault.named), std::string::npos)
            << fault.what << ": " << lines[0];
        const std::vector<ofxHttpFailure> failures = collector.failed();
        ASSERT_EQ(failures.size(), finished) << fault.what;
        EXPECT_EQ(failures.back().formTag, form.tag) << fault.what;
        EXPECT_EQ(failures.back().url, form.action) << fault.what;
        EXPECT_NE(lines[0].find(failures.back().what), std::string::npos) << fault.what;
    }

    const std::string list = smallListXml();
    const std::string ok = "HTTP/1.1 200 OK\r\n";
    const std::string wellFramed[] = {
        ok + "Transfer-Encoding: chunked\r\n\r\n" + hexText(10) + ";ext=1\r\n" + list.substr(0, 10) + "\r\n" +
            hexText(list.size() - 10) + "\r\n" + list.substr(10) + "\r\n0\r\nTrailer: x\r\n\r\n",
        ok + "Transfer-Encoding: chunked\r\n\r\n" + hexText(list.size()) + "\r\n" + list + "\r\n0\r\n",
        ok + "Content-Type: text/xml\r\n\r\n" + list,  // no length: the body ends with the connection
        "HTTP/1.1 100 Continue\r\n\r\n" + ok + "Content-Length: " + std::to_string(list.size()) + "\r\n\r\n" + list,
        // The same length twice says no more than once.
        ok + "Content-Length: " + std::to_string(list.size()) + "\r\nContent-Length: " +
            std::to_string(list.size()) + "\r\n\r\n" + list,
    };
    for (const std::string& raw : wellFramed) {
        server->answerRaw(raw);
        poster.addForm(postForm(server->baseAddress() + "/fine"));
        ASSERT_TRUE(waitForFinished(poster, ++finished));
    }
    const std::vector<ofxHttpResponse> answers = collector.taken();
    ASSERT_EQ(answers.size(), std::size(wellFramed));
    for (const ofxHttpResponse& answer : answers) {
        EXPECT_EQ(answer.status, 200);
        EXPECT_EQ(answer.responseBody, list);
    }
}

// A 204 has no body whatever its headers say: it ends at its head, while the
// service keeps the connection open as a server that keeps connections alive
// does. Waiting for a body there would run into the receive limit.
TEST_F(HttpPoster, NoContentAnswerEndsAtItsHeadOnAConnectionLeftOpen) {
    poster.stop();
    poster.setTimeouts(2000, 2000, 60000);
    poster.start();
    const std::string heads[] = {
        "HTTP/1.1 204 No Content\r\n\r\n",
        "HTTP/1.1 204 No Content\r\nContent-Length: 7\r\n\r\n",
        "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 204 No Content\r\nTransfer-Encoding: chunked\r\n\r\n",
    };
    std::size_t finished = 0;
    for (const std::string& head : heads) {
        cannedanswer answer;
        answer.raw = head;
        answer.keepOpen = true;
        server->answerWith(answer);
        poster.addForm(postForm(server->baseAddress() + "/nothing"));
        ASSERT_TRUE(waitForFinished(poster, ++finished, std::chrono::seconds(30))) << head;
    }
    EXPECT_TRUE(collector.failed().empty());
    const std::vector<ofxHttpResponse> answers = collector.taken();
    ASSERT_EQ(answers.size(), std::size(heads));
    for (const ofxHttpResponse& answer : answers) {
        EXPECT_EQ(answer.status, 204);
        EXPECT_TRUE(answer.responseBody.empty());
    }
}

// The name is looked up (here in the system's hosts file) before connecting.
TEST_F(HttpPoster, PostsToAHostNamedByName) {
    server->answerWith(200, "named");
    const std::string address = server->baseAddress();
    poster.addForm(postForm("http://localhost" + address.substr(address.rfind(':')) + "/named"));
    ASSERT_TRUE(waitForFinished(poster, 1));
    const std::vector<ofxHttpResponse> answers = collector.taken();
    ASSERT_EQ(answers.size(), 1u) << (collector.failed().empty() ? "" : collector.failed()[0].what);
    EXPECT_EQ(answers[0].responseBody, "named");
}

// A valid answer sent one byte at a time keeps every read within the receive
// limit; the deadline still ends the post, and the worker is free for the next.
TEST_F(HttpPoster, TricklingServiceIsGivenUpAtTheDeadlineAndTheNextFormIsAnswered) {
    constexpr int deadlineMs = 1500;
    poster.stop();
    poster.setDeadline(deadlineMs);
    poster.start();
    const std::string list = smallListXml();
    server->answerBy([&list](const recordedrequest& request) {
        cannedanswer answer;
        if (request.uri == "/trickle") {
            answer.raw = "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(list.size()) + "\r\n\r\n" + list;
            answer.trickleMs = 200;  // the whole answer would take about 25 s
        } else {
            answer.body = "next";
        }
        return answer;
    });
    capturedlog log;
    const auto before = std::chrono::steady_clock::now();
    poster.addForm(postForm(server->baseAddress() + "/trickle"));
    const bool givenUp = waitForFinished(poster, 1, std::chrono::seconds(30));
    const auto took = std::chrono::steady_clock::now() - before;
    poster.addForm(postForm(server->baseAddress() + "/next"));
    const bool nextDone = waitForFinished(poster, 2);
    log.finish();

    ASSERT_TRUE(givenUp);
    EXPECT_GE(took, std::chrono::milliseconds(deadlineMs));
    EXPECT_LT(took, std::chrono::milliseconds(deadlineMs + 10000));
    ASSERT_TRUE(nextDone);
    const std::vector<ofxHttpResponse> answers = collector.taken();
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].responseBody, "next");
    const std::vector<std::string> lines = log.linesWith("[ofxHttpUtils:");
    ASSERT_EQ(lines.size(), 1u) << log.out << log.err;
    EXPECT_NE(lines[0].find("post to 127.0.0.1/trickle failed: no complete answer within 1500 ms"), std::string::npos)
        << lines[0];
}

TEST_F(HttpPoster, FailedOrUnsupportedPostsDeliverNothingAndTheNextStillGoes) {
    server->answerWith(200, "fine");
    poster.addForm(postForm(refusedAddress() + "/refused"));
    poster.addForm(postForm("https://127.0.0.1:1/secure"));
    poster.addForm(postForm("not an address"));
    ofxHttpForm getForm = postForm(server->baseAddress() + "/get");
    getForm.method = OFX_HTTP_GET;
    poster.addForm(getForm);
    poster.addForm(postForm(server->baseAddress() + "/after"));

    ASSERT_TRUE(waitForFinished(poster, 5));
    const std::vector<recordedrequest> requests = server->received();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].uri, "/after");
    const std::vector<ofxHttpResponse> answers = collector.taken();
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].responseBody, "fine");
    EXPECT_EQ(collector.failed().size(), 4u);
}

// By its Content-Length, and without one: a body that ends with the
// connection and came whole in the same bytes as the headers.
TEST_F(HttpPoster, OversizedAnswerKeepsItsStatusButDropsTheBody) {
    poster.stop();
    poster.setMaxBodyBytes(1000);
    poster.start();
    server->answerWith(200, std::string(5000, 'x'));
    poster.addForm(postForm(server->baseAddress() + "/big"));
    ASSERT_TRUE(waitForFinished(poster, 1));
    server->answerRaw("HTTP/1.1 200 OK\r\n\r\n" + std::string(2000, 'x'));
    poster.addForm(postForm(server->baseAddress() + "/big-to-end"));
    ASSERT_TRUE(waitForFinished(poster, 2));
    const std::vector<ofxHttpResponse> answers = collector.taken();
    ASSERT_EQ(answers.size(), 2u);
    for (const ofxHttpResponse& answer : answers) {
        EXPECT_EQ(answer.status, 200);
        EXPECT_TRUE(answer.bodyTooLarge);
        EXPECT_TRUE(answer.responseBody.empty());
    }
}

TEST_F(HttpPoster, StopCutsAPostInFlightShortAndDeliversNothing) {
    poster.stop();
    // A receive limit far beyond the test's patience: stop must not wait for it.
    poster.setTimeouts(2000, 2000, 60000);
    poster.start();
    server->holdRequests();
    server->answerWith(200, "late");
    poster.addForm(postForm(server->baseAddress() + "/slow"));
    poster.addForm(postForm(server->baseAddress() + "/never"));
    ASSERT_TRUE(server->waitForRequests(1));

    const auto before = std::chrono::steady_clock::now();
    poster.stop();
    const auto waited = std::chrono::steady_clock::now() - before;
    EXPECT_LT(waited, std::chrono::seconds(5));
    EXPECT_FALSE(poster.isRunning());
    EXPECT_EQ(poster.queuedForms(), 0u);

    server->releaseHeld();
    EXPECT_TRUE(collector.taken().empty());
    EXPECT_TRUE(collector.failed().empty()) << "a post cut short by stop is no failure";
    EXPECT_EQ(server->received().size(), 1u);
}

// Forms in order go out one at a time, each only once the one before it is
// done with, however long that takes; a newest-only form asked while one of
// them waits for its answer goes out at once beside it and is answered while
// they wait.
TEST_F(HttpPoster, NewestOnlyFormIsAnsweredWhileOrderedPostsWaitTheirTurn) {
    server->answerBy([](const recordedrequest& request) {
        cannedanswer answer;
        answer.held = request.uri.rfind("/post", 0) == 0;
        answer.body = "answer to " + request.uri;
        return answer;
    });
    const auto addPost = [this](std::uint64_t i) {
        ofxHttpForm form = postForm(server->baseAddress() + "/post" + std::to_string(i));
        form.tag = i + 1;
        poster.addForm(form);
    };
    addPost(0);
    ASSERT_TRUE(server->waitForRequests(1));
    poster.addForm(newestOnlyForm(server->baseAddress() + "/list", 9));
    ASSERT_TRUE(eventually([this] { return !collector.taken().empty(); })) << "the list waited behind the post";
    EXPECT_EQ(tagsOf(collector.taken()), std::vector<std::uint64_t>{9});
    addPost(1);
    addPost(2);

    for (std::size_t i = 0; i < 3; ++i) {
        const std::string path = "/post" + std::to_string(i);
        ASSERT_TRUE(eventually([&] { return receivedPath(*server, path); })) << path;
        // The next one is not sent while this one waits for its answer.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        const std::vector<std::string> paths = pathsReceived(*server);
        EXPECT_EQ(std::count_if(paths.begin(), paths.end(),
                                [](const std::string& each) { return each.rfind("/post", 0) == 0; }),
                  static_cast<long>(i + 1));
        server->releaseHeld();
    }
    ASSERT_TRUE(waitForFinished(poster, 4));
    EXPECT_EQ(pathsReceived(*server), (std::vector<std::string>{"/post0", "/list", "/post1", "/post2"}));
    EXPECT_EQ(tagsOf(collector.taken()), (std::vector<std::uint64_t>{9, 1, 2, 3}));
    EXPECT_TRUE(collector.failed().empty());
}

// A newest-only form goes out only once the ordered forms asked before it were
// written out, so the service has seen them when it answers. It does not wait
// for the last one's answer; those before the last are answered before the
// last goes out.
TEST_F(HttpPoster, NewestOnlyFormGoesOutOnceTheOrderedFormsBeforeItWereSent) {
    constexpr auto answerDelay = std::chrono::milliseconds(1000);  // a service slow to answer new scores
    server->answerBy([answerDelay](const recordedrequest& request) {
        cannedanswer answer;
        answer.delayMs = request.uri == "/list" ? 0 : static_cast<int>(answerDelay.count());
        answer.body = "answer to " + request.uri;
        return answer;
    });
    for (std::uint64_t i = 0; i < 3; ++i) {
        ofxHttpForm form = postForm(server->baseAddress() + "/post" + std::to_string(i));
        form.tag = i + 1;
        poster.addForm(form);
    }
    poster.addForm(newestOnlyForm(server->baseAddress() + "/list", 9));
    ASSERT_TRUE(waitForFinished(poster, 4, std::chrono::seconds(30)));
    const std::vector<recordedrequest> requests = server->received();
    ASSERT_EQ(requests.size(), 4u);
    EXPECT_EQ(requests[0].uri, "/post0");
    EXPECT_EQ(requests[1].uri, "/post1");
    // The last post goes out once the one before it was answered, and the list
    // right after it (the server may take the two in either order).
    const auto list = std::find_if(requests.begin(), requests.end(),
                                   [](const recordedrequest& request) { return request.uri == "/list"; });
    ASSERT_NE(list, requests.end());
    EXPECT_GE(list->arrived - requests[1].arrived, answerDelay - std::chrono::milliseconds(50));
    // Answered before the last post's answer came.
    EXPECT_EQ(tagsOf(collector.taken()), (std::vector<std::uint64_t>{1, 2, 9, 3}));
    EXPECT_TRUE(collector.failed().empty());
}

// A score post that ends without its request written (nothing listens, the
// connect never completes, an address the poster cannot post to, or stop
// dropped it) is done with at once: a list asked after it has nothing to wait
// for and goes out long before its bound.
TEST_F(HttpPoster, NewestOnlyFormGoesOutAtOnceAfterOrderedFormsThatEndedUnsent) {
    constexpr int boundMs = 10000;
    hangingconnectlistener unreachable;
    ASSERT_TRUE(unreachable.ready()) << "every connect was answered";
    cannedanswer held;
    held.held = true;
    server->answerBy([held](const recordedrequest& request) {
        return request.uri == "/dropped/held" ? held : cannedanswer{};
    });
    struct unsentpost {
        const char* what;
        // Asks for the score posts; true once they ended unsent.
        std::function<bool(ofxHttpUtils&)> postUnsent;
    };
    const auto postTo = [](const std::string& address) {
        return [address](ofxHttpUtils& poster) {
            poster.addForm(postForm(address + "/score"));
            return true;
        };
    };
    const unsentpost posts[] = {
        {"refused", postTo(refusedAddress())},
        {"connect timed out", postTo(unreachable.baseAddress())},
        {"not a plain http address", postTo("https://127.0.0.1:1")},
        {"dropped by stop", [this](ofxHttpUtils& poster) {
             // One post waits for its answer and one is queued behind it when
             // the poster stops; it starts again with neither.
             poster.addForm(postForm(server->baseAddress() + "/dropped/held"));
             poster.addForm(postForm(server->baseAddress() + "/dropped/queued"));
             if (!eventually([] { return receivedPath(*server, "/dropped/held"); })) return false;
             poster.stop();
             poster.start();
             return true;
         }},
    };
    for (const unsentpost& post : posts) {
        SCOPED_TRACE(post.what);
        poster.stop();
        poster.setEarlierFormsWait(boundMs);
        poster.setTimeouts(300, 2000, 10000);
        poster.start();
        ASSERT_TRUE(post.postUnsent(poster));
        std::string path = std::string("/list/") + post.what;
        std::replace(path.begin(), path.end(), ' ', '-');
        const auto asked = std::chrono::steady_clock::now();
        poster.addForm(newestOnlyForm(server->baseAddress() + path, 7));
        const bool received = eventually([&] { return receivedPath(*server, path); }, std::chrono::seconds(20));
        server->releaseHeld();
        ASSERT_TRUE(received);
        const std::vector<recordedrequest> requests = server->received();
        const auto list = std::find_if(requests.begin(), requests.end(),
                                       [&path](const recordedrequest& request) { return request.uri == path; });
        EXPECT_LT(list->arrived - asked, std::chrono::milliseconds(boundMs / 2))
            << "the list waited for a post that was never sent";
        EXPECT_FALSE(receivedPath(*server, "/dropped/queued"));
    }
}

// Ordered forms that cannot go out (the one before them waits for an answer
// that never comes) hold a newest-only form only to its bound, counted from its
// asking; its deadline counts from its asking too, and its failure line says
// the time it really had.
TEST_F(HttpPoster, NewestOnlyFormWaitsForEarlierFormsOnlyToItsBound) {
    constexpr int boundMs = 1000;
    constexpr int deadlineMs = 3000;
    poster.stop();
    poster.setEarlierFormsWait(boundMs);
    poster.setDeadline(deadlineMs);
    poster.start();
    cannedanswer held;
    held.held = true;
    cannedanswer silent;
    silent.silent = true;
    server->answerBy([held, silent](const recordedrequest& request) {
        return request.uri == "/post0" ? held : request.uri == "/list" ? silent : cannedanswer{};
    });
    poster.addForm(postForm(server->baseAddress() + "/post0"));
    poster.addForm(postForm(server->baseAddress() + "/post1"));
    ASSERT_TRUE(server->waitForRequests(1));
    capturedlog log;
    const auto asked = std::chrono::steady_clock::now();
    poster.addForm(newestOnlyForm(server->baseAddress() + "/list", 9));
    const auto listFailed = [this] {
        const std::vector<ofxHttpFailure> failures = collector.failed();
        return std::any_of(failures.begin(), failures.end(),
                           [](const ofxHttpFailure& failure) { return failure.formTag == 9; });
    };
    ASSERT_TRUE(eventually(listFailed));
    const auto failedAfter = std::chrono::steady_clock::now() - asked;
    log.finish();

    // The held post fails at its own deadline, about when the list does.
    const std::vector<recordedrequest> requests = server->received();
    ASSERT_GE(requests.size(), 2u);
    EXPECT_EQ(requests[1].uri, "/list");
    EXPECT_GE(requests[1].arrived - asked, std::chrono::milliseconds(boundMs));
    EXPECT_GE(failedAfter, std::chrono::milliseconds(deadlineMs));
    EXPECT_LT(failedAfter, std::chrono::milliseconds(deadlineMs + 5000));  // a bound for a failure only
    const std::vector<std::string> lines = log.linesWith("/list failed");
    ASSERT_EQ(lines.size(), 1u) << log.out << log.err;
    const std::string said = "failed: no complete answer within ";
    const std::size_t at = lines[0].find(said);
    ASSERT_NE(at, std::string::npos) << lines[0];
    const int limitMs = std::atoi(lines[0].c_str() + at + said.size());
    EXPECT_LE(limitMs, deadlineMs - boundMs) << lines[0];
    EXPECT_GT(limitMs, deadlineMs - boundMs - 500) << lines[0];
    server->releaseHeld();
}

// A newest-only form already waiting for ordered forms that cannot go out yet
// (the first waits for its answer, the second is queued behind it) ends at
// once when a newer one takes its place, when it is dropped (the player leaves
// the board) or on stop, though its bound is a minute away: the lane is free
// at once for the next one, which goes out as soon as the ordered forms do.
// The one cut short is never sent and is no failure.
TEST_F(HttpPoster, NewestOnlyFormCutShortWhileWaitingForEarlierFormsFreesItsLaneAtOnce) {
    enum class cut { replaced, dropped, stopped };
    struct cutcase {
        cut how;
        const char* what;
        std::uint64_t nextTag;
    };
    const cutcase cuts[] = {{cut::replaced, "replaced", 2}, {cut::dropped, "dropped", 3}, {cut::stopped, "stopped", 0}};
    const auto cutWhileWaiting = [this](cut how, const std::string& what, std::uint64_t nextTag) {
        poster.stop();
        poster.setEarlierFormsWait(60000);
        poster.setDeadline(60000);
        poster.setTimeouts(2000, 2000, 60000);  // the held post keeps the ordered lane a minute
        poster.start();
        // Paths of their own: a post of an earlier round may still come in late.
        const std::string base = server->baseAddress() + "/" + what;
        const std::string heldPath = std::string("/") + what + "/post0";
        cannedanswer held;
        held.held = true;
        server->answerBy([held, heldPath](const recordedrequest& request) {
            return request.uri == heldPath ? held : cannedanswer{};
        });
        poster.addForm(postForm(base + "/post0"));
        poster.addForm(postForm(base + "/post1"));
        ASSERT_TRUE(eventually([&] { return receivedPath(*server, heldPath); }));
        poster.addForm(newestOnlyForm(base + "/waiting", 1));
        // Taken by its worker (only the second post is queued), which is given
        // a moment to settle into its wait.
        ASSERT_TRUE(eventually([this] { return poster.queuedForms() == 1; }));
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        const std::size_t finishedBefore = poster.finishedForms();
        const std::size_t failuresBefore = collector.failed().size();

        const auto before = std::chrono::steady_clock::now();
        switch (how) {
            case cut::replaced: poster.addForm(newestOnlyForm(base + "/next", nextTag)); break;
            case cut::dropped: poster.dropNewestOnlyForm(); break;
            case cut::stopped: poster.stop(); break;
        }
        if (how == cut::stopped) {
            // A bound for a failure only: the wait alone would hold stop a minute.
            EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(5));
            return;
        }
        ASSERT_TRUE(waitForFinished(poster, finishedBefore + 1)) << "its wait went on";
        if (how == cut::dropped) poster.addForm(newestOnlyForm(base + "/next", nextTag));
        // The next one is taken at once, and goes out once the second post has.
        ASSERT_TRUE(eventually([this] { return poster.queuedForms() == 1; })) << "the lane is still held";
        server->releaseHeld();
        ASSERT_TRUE(eventually([&] {
            const std::vector<std::uint64_t> tags = tagsOf(collector.taken());
            return std::find(tags.begin(), tags.end(), nextTag) != tags.end();
        })) << "the next one was never answered";
        // Written before the next one went out, though the server's thread for
        // it may record it after the next one's answer.
        EXPECT_TRUE(eventually([&] { return receivedPath(*server, std::string("/") + what + "/post1"); }));
        EXPECT_FALSE(receivedPath(*server, std::string("/") + what + "/waiting"));
        EXPECT_EQ(collector.failed().size(), failuresBefore) << "a form cut short is no failure";
    };
    for (const cutcase& each : cuts) {
        SCOPED_TRACE(each.what);
        cutWhileWaiting(each.how, each.what, each.nextTag);
        server->releaseHeld();  // whatever the case found
    }
}

// A newer newest-only form takes the place of the one still queued, and cuts
// the one in progress short: neither raises an answer or a failure, and the
// newer one is answered at once, though the older one's answer never comes.
// Forms in order are neither dropped nor cut short.
TEST_F(HttpPoster, NewerNewestOnlyFormReplacesTheOneQueuedOrInProgress) {
    poster.stop();
    poster.setDeadline(60000);  // the held answer could hold the lane a minute
    server->answerBy([](const recordedrequest& request) {
        cannedanswer answer;
        answer.held = request.uri == "/held";
        answer.body = "answer to " + request.uri;
        return answer;
    });
    // Queued while no worker runs: only the newest of them is kept.
    poster.addForm(newestOnlyForm(server->baseAddress() + "/replaced", 1));
    poster.addForm(postForm(server->baseAddress() + "/post"));
    poster.addForm(newestOnlyForm(server->baseAddress() + "/held", 2));
    EXPECT_EQ(poster.queuedForms(), 2u);
    EXPECT_EQ(poster.finishedForms(), 1u);
    poster.start();
    ASSERT_TRUE(eventually([this] { return server->received().size() == 2; }));

    poster.addForm(newestOnlyForm(server->baseAddress() + "/newer", 3));
    ASSERT_TRUE(waitForFinished(poster, 4)) << "the newer form waited for the held one";
    server->releaseHeld();
    std::vector<std::string> paths = pathsReceived(*server);
    std::sort(paths.begin(), paths.end());
    EXPECT_EQ(paths, (std::vector<std::string>{"/held", "/newer", "/post"}));
    std::vector<std::uint64_t> tags = tagsOf(collector.taken());
    std::sort(tags.begin(), tags.end());
    EXPECT_EQ(tags, (std::vector<std::uint64_t>{0, 3}));
    EXPECT_TRUE(collector.failed().empty());

    // Dropped with nothing newer: the lane is free for the next one.
    poster.addForm(newestOnlyForm(server->baseAddress() + "/held", 4));
    ASSERT_TRUE(eventually([this] { return server->received().size() == 4; }));
    poster.dropNewestOnlyForm();
    ASSERT_TRUE(waitForFinished(poster, 5));
    poster.addForm(newestOnlyForm(server->baseAddress() + "/after", 5));
    ASSERT_TRUE(waitForFinished(poster, 6));
    server->releaseHeld();
    EXPECT_EQ(tagsOf(collector.taken()).back(), 5u);
    EXPECT_TRUE(collector.failed().empty());
}

// A connect that never completes (a firewall that drops packets) holds neither
// a newer newest-only form nor stop: both let it go at once, though the
// connect's own limit is far away.
TEST_F(HttpPoster, ConnectThatHangsHoldsNeitherANewerFormNorStop) {
    hangingconnectlistener unreachable;
    ASSERT_TRUE(unreachable.ready()) << "every connect was answered";
    poster.stop();
    poster.setTimeouts(60000, 2000, 60000);
    poster.setDeadline(60000);
    poster.start();
    server->answerWith(200, "reached");

    poster.addForm(newestOnlyForm(unreachable.baseAddress() + "/list", 1));
    ASSERT_TRUE(eventually([&unreachable] { return unreachable.connectsWaiting() == 1; }));
    poster.addForm(newestOnlyForm(server->baseAddress() + "/list", 2));
    ASSERT_TRUE(waitForFinished(poster, 2)) << "the newer form waited for the connect";
    EXPECT_EQ(tagsOf(collector.taken()), std::vector<std::uint64_t>{2});
    EXPECT_TRUE(eventually([&unreachable] { return unreachable.connectsWaiting() == 0; }))
        << "the connect was never let go";

    poster.addForm(postForm(unreachable.baseAddress() + "/score"));
    ASSERT_TRUE(eventually([&unreachable] { return unreachable.connectsWaiting() == 1; }));
    const auto before = std::chrono::steady_clock::now();
    poster.stop();
    const auto waited = std::chrono::steady_clock::now() - before;
    // A bound for a failure only: the connect alone would hold it a minute.
    EXPECT_LT(waited, std::chrono::seconds(5));
    EXPECT_EQ(unreachable.connectsWaiting(), 0);
    EXPECT_TRUE(collector.failed().empty()) << "a post let go is no failure";
}

TEST(HttpPosterLifecycle, StopWithoutStartAndTwiceIsHarmless) {
    ofxHttpUtils poster;
    poster.stop();
    poster.start();
    EXPECT_TRUE(poster.isRunning());
    poster.stop();
    poster.stop();
    EXPECT_FALSE(poster.isRunning());
}

}  // namespace
