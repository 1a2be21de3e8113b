// The form poster against a real HTTP server on 127.0.0.1.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "toolkit/ofxHttpUtils.h"
#include "toolkit/test_httpserver.h"

namespace {

// Collects the answers the poster raises, from its worker thread.
struct answercollector {
    std::mutex lock;
    std::vector<ofxHttpResponse> answers;
    void onResponse(ofxHttpResponse& response) {
        std::lock_guard<std::mutex> guard(lock);
        answers.push_back(response);
    }
    std::vector<ofxHttpResponse> taken() {
        std::lock_guard<std::mutex> guard(lock);
        return answers;
    }
};

// Waits until the poster has finished `count` forms (bounded, so a fault fails
// the test instead of hanging it).
bool waitForFinished(const ofxHttpUtils& poster, std::size_t count) {
    return eventually([&poster, count] { return poster.finishedForms() >= count; });
}

ofxHttpForm postForm(const std::string& action) {
    ofxHttpForm form;
    form.method = OFX_HTTP_POST;
    form.action = action;
    return form;
}

class HttpPoster : public httpservertest {
protected:
    void SetUp() override {
        server->clear();
        ofAddListener(poster.newResponseEvent, &collector, &answercollector::onResponse);
        poster.start();
    }
    void TearDown() override {
        ofRemoveListener(poster.newResponseEvent, &collector, &answercollector::onResponse);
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

TEST_F(HttpPoster, SendsQueuedFormsInOrderAndDeliversErrorStatusesToo) {
    server->answerWith(500, "broken");
    for (int i = 0; i < 3; ++i) {
        ofxHttpForm form = postForm(server->baseAddress() + "/n" + std::to_string(i));
        form.addFormField("i", std::to_string(i));
        poster.addForm(form);
    }
    ASSERT_TRUE(waitForFinished(poster, 3));
    const std::vector<recordedrequest> requests = server->received();
    ASSERT_EQ(requests.size(), 3u);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(requests[i].uri, "/n" + std::to_string(i));

    const std::vector<ofxHttpResponse> answers = collector.taken();
    ASSERT_EQ(answers.size(), 3u);
    for (const ofxHttpResponse& answer : answers) {
        EXPECT_EQ(answer.status, 500);
        EXPECT_EQ(answer.responseBody, "broken");
    }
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
}

TEST_F(HttpPoster, OversizedAnswerKeepsItsStatusButDropsTheBody) {
    poster.stop();
    poster.setMaxBodyBytes(1000);
    poster.start();
    server->answerWith(200, std::string(5000, 'x'));
    poster.addForm(postForm(server->baseAddress() + "/big"));
    ASSERT_TRUE(waitForFinished(poster, 1));
    const std::vector<ofxHttpResponse> answers = collector.taken();
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].status, 200);
    EXPECT_TRUE(answers[0].bodyTooLarge);
    EXPECT_TRUE(answers[0].responseBody.empty());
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
    EXPECT_EQ(server->received().size(), 1u);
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
