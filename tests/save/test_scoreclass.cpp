// The leaderboard client: answer parsing on its own, then whole requests against a
// real HTTP server on 127.0.0.1.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "save/hostilexml.h"
#include "save/scoreclass.h"
#include "toolkit/test_httpserver.h"

namespace {

const char* const testKey = "7e0c3a95f1d2046b8e7a3c590d1f2b64e8a07c3d";
const char* const testGameId = "Pk4TnvQ2x";

std::string playerXml(const std::string& name, int score) {
    return "<player username=\"" + name + "\"><score score=\"" + std::to_string(score) + "\"/></player>";
}

// An answer of `count` players named P0, P1, ... with descending scores.
std::string numberedAnswer(int count) {
    std::string xml = "<scores>";
    for (int i = 0; i < count; ++i) xml += playerXml("P" + std::to_string(i), 10000 - i);
    return xml + "</scores>";
}

// Hands the client an answer to the form with the given tag (0: a new score).
void deliver(scoreclass& client, const std::string& body, std::uint64_t formTag) {
    ofxHttpResponse response;
    response.formTag = formTag;
    response.status = 200;
    response.responseBody = body;
    client.newResponse(response);
}

// Asks for a list and returns the number its form carries.
std::uint64_t requestList(scoreclass& client, int board = 0) {
    client.getleaderboard(board);
    return client.leaderboardForm.tag;
}

// Delivers the answer to a list request and processes it, as the leaderboard
// screen does.
void receiveList(scoreclass& client, const std::string& body) {
    deliver(client, body, requestList(client));
    ASSERT_EQ(client.getRequestState(), scoreclass::stateAnswered);
    client.processleaderboards();
}

// A client that never starts its worker: its forms stay queued, and answers
// are handed in directly.
class ScoreAnswers : public ::testing::Test {
protected:
    scoreclass client{"http://127.0.0.1:9", testKey, testGameId};
};

TEST_F(ScoreAnswers, ConstructionDefaults) {
    EXPECT_EQ(client.userName, "PLAYER");
    EXPECT_EQ(client.getRequestState(), 0);
    EXPECT_EQ(client.playerCount, 0);
    EXPECT_EQ(client.friendCount, 0);
    EXPECT_EQ(client.ownRow, 1);
    EXPECT_EQ(client.friendOwnRow, 1);
    EXPECT_EQ(client.firstRowShown, 0);
    EXPECT_EQ(client.responseArrived, 0);
    EXPECT_EQ(client.leaderboardForm.method, OFX_HTTP_GET);
    for (const scoreentry& row : client.globalRows) {
        EXPECT_EQ(row.name, "ERROR");
        EXPECT_EQ(row.score, 0);
        EXPECT_EQ(row.rank, 0);
    }
    EXPECT_EQ(client.friendRows[499].name, "ERROR");
}

TEST_F(ScoreAnswers, NamesAreUpperCasedCutAndCleaned) {
    receiveList(client, "<scores>" + playerXml("abc|def[x]", 700) + playerXml("averyveryverylongname", 500) +
                            "</scores>");
    EXPECT_EQ(client.playerCount, 2);
    EXPECT_EQ(client.globalRows[0].name, "ABC DEF X ");
    EXPECT_EQ(client.globalRows[0].score, 700);
    EXPECT_EQ(client.globalRows[0].rank, 1);
    EXPECT_EQ(client.globalRows[1].name, "AVERYVERYVERYLON");
    EXPECT_EQ(client.globalRows[1].score, 500);
    EXPECT_EQ(client.globalRows[1].rank, 2);
    EXPECT_EQ(client.ownRow, -1);
    EXPECT_EQ(client.firstRowShown, 0);
    // Rows beyond the answer keep their old contents.
    EXPECT_EQ(client.globalRows[2].name, "ERROR");
}

TEST_F(ScoreAnswers, OwnRowMatchesTheExactNameAndTheLastMatchCounts) {
    receiveList(client, "<scores>" + playerXml("Player", 9) + playerXml("PLAYER", 8) + "</scores>");
    EXPECT_EQ(client.ownRow, 1);

    std::string xml = "<scores>";
    for (int i = 0; i < 10; ++i) xml += playerXml(i == 3 || i == 7 ? "Me" : "x", 100 - i);
    client.userName = "Me";
    receiveList(client, xml + "</scores>");
    EXPECT_EQ(client.ownRow, 7);
    EXPECT_EQ(client.globalRows[7].name, "ME");
}

TEST_F(ScoreAnswers, FirstRowShownFollowsTheOwnRow) {
    struct caseRow {
        int own;
        int expectedFirst;
    };
    for (const caseRow& c : {caseRow{25, 15}, caseRow{10, 0}, caseRow{4, 0}, caseRow{-1, 0}}) {
        std::string xml = "<scores>";
        for (int i = 0; i < 30; ++i) xml += playerXml(i == c.own ? "PLAYER" : "other", 100);
        receiveList(client, xml + "</scores>");
        EXPECT_EQ(client.ownRow, c.own);
        EXPECT_EQ(client.firstRowShown, c.expectedFirst) << "own row " << c.own;
    }
    receiveList(client, "<scores></scores>");
    EXPECT_EQ(client.playerCount, 0);
    EXPECT_EQ(client.ownRow, -1);
    EXPECT_EQ(client.firstRowShown, 0);
}

TEST_F(ScoreAnswers, MissingOrOddAttributesTakeDefaults) {
    receiveList(client,
                "<scores>"
                "<player><score score=\"42\"/></player>"
                "<player username=\"nos\"/>"
                "<player username=\"bad\"><score score=\"abc\"/></player>"
                "<player username=\"two\"><score score=\"5\"/><score score=\"9\"/></player>"
                "<player username=\"deep\"><x><score score=\"7\"/></x></player>"
                "<other username=\"skip\"/>"
                "<list>" + playerXml("nested", 1) + "</list>"
                "</scores><scores>" +
                    playerXml("second", 1) + "</scores>");
    ASSERT_EQ(client.playerCount, 5);
    EXPECT_EQ(client.globalRows[0].name, "PLAYER");
    EXPECT_EQ(client.globalRows[0].score, 42);
    EXPECT_EQ(client.ownRow, 0);  // a nameless row reads as "PLAYER"
    EXPECT_EQ(client.globalRows[1].score, 0);
    EXPECT_EQ(client.globalRows[2].score, 0);
    EXPECT_EQ(client.globalRows[3].score, 5);
    EXPECT_EQ(client.globalRows[4].score, 0);
}

TEST_F(ScoreAnswers, NamesKeepWholeCharactersAndLoseControlCharacters) {
    struct namecase {
        std::string received;  // as it stands in the answer's attribute
        std::string shown;
    };
    const std::string umlauts = "\xC3\xA4\xC3\xB6\xC3\xBC";  // three characters, six bytes
    const namecase cases[] = {
        // Sixteen characters, not sixteen bytes: a cut never splits one.
        {repeated(umlauts, 5) + "\xC3\xA4xyz", repeated(umlauts, 5) + "\xC3\xA4"},
        {"fifteen letters\xE2\x82\xAC!", "FIFTEEN LETTERS\xE2\x82\xAC"},
        {"smile\xF0\x9F\x98\x80", "SMILE\xF0\x9F\x98\x80"},
        // Line breaks, tabs and other controls would move the text: blanks.
        {"two&#10;lines", "TWO LINES"},
        {"tab&#9;and&#13;cr", "TAB AND CR"},
        {"next\xC2\x85line", "NEXT LINE"},
        {"nbsp\xC2\xA0kept", "NBSP\xC2\xA0KEPT"},
        {"a|b[c]d", "A B C D"},
    };
    std::string xml = "<scores>";
    for (const namecase& c : cases) xml += playerXml(c.received, 1);
    receiveList(client, xml + "</scores>");
    ASSERT_EQ(client.playerCount, static_cast<int>(std::size(cases)));
    for (std::size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(client.globalRows[i].name, cases[i].shown) << i;
}

TEST_F(ScoreAnswers, AtMostFiveHundredRowsAreKept) {
    receiveList(client, numberedAnswer(600));
    EXPECT_EQ(client.playerCount, 500);
    EXPECT_EQ(client.globalRows[499].name, "P499");
    EXPECT_EQ(client.globalRows[499].rank, 500);
}

TEST_F(ScoreAnswers, AnswersWithoutAListChangeNothing) {
    client.userName = "P3";
    receiveList(client, numberedAnswer(20));
    ASSERT_EQ(client.ownRow, 3);
    const std::vector<std::string> notLists = {
        "",                                                   // empty body
        "<error>bad key</error>",                             // no scores element
        "not xml at all <<<",                                 // malformed
        "<scores>" + playerXml("cut", 5),                      // broken off: partial tree dropped
        std::string("<scores>") + std::string(200000, 'x'),   // oversized junk
        "<scores>" + repeated("<a>", 100000),                  // nested far too deep
    };
    std::vector<std::string> bodies = notLists;
    // Refused answers that would otherwise be lists, rows and all.
    for (const hostilexml& hostile : hostileXmlTexts()) bodies.push_back(hostile.text);
    bodies.push_back("<scores>" + playerXml("hidden", 1) + "<?pi " + repeated("><a>", 1000) + "?></scores>");
    bodies.push_back("<!DOCTYPE scores><scores>" + playerXml("typed", 1) + "</scores>");
    for (const std::string& body : bodies) {
        receiveList(client, body);
        EXPECT_EQ(client.responseArrived, 1);
        EXPECT_EQ(client.playerCount, 20);
        EXPECT_EQ(client.ownRow, 3);
        EXPECT_EQ(client.firstRowShown, 0);
        EXPECT_EQ(client.globalRows[0].name, "P0");
        EXPECT_EQ(client.globalRows[19].score, 10000 - 19);
    }
}

TEST_F(ScoreAnswers, OnlyTheAnswerToTheLatestListRequestMovesTheState) {
    // The latest list's answer while no list is awaited: stored, the state stays.
    for (int state : {scoreclass::stateIdle, scoreclass::stateShown}) {
        const std::uint64_t latest = requestList(client);
        client.setRequestState(state);
        client.responseArrived = 0;
        deliver(client, numberedAnswer(1), latest);
        EXPECT_EQ(client.getRequestState(), state);
        EXPECT_EQ(client.responseArrived, 1);
        EXPECT_EQ(client.responseBody, numberedAnswer(1));
    }

    // While a list is awaited, answers to a new score and to an earlier list
    // request are stored but are not the list.
    const std::uint64_t earlier = requestList(client, 1);
    const std::uint64_t latest = requestList(client, 4);
    ASSERT_NE(earlier, latest);
    testing::internal::CaptureStdout();
    deliver(client, "<score>ok</score>", 0);
    EXPECT_EQ(client.getRequestState(), scoreclass::stateRequested);
    EXPECT_EQ(client.responseBody, "<score>ok</score>");
    deliver(client, numberedAnswer(3), earlier);
    EXPECT_EQ(client.getRequestState(), scoreclass::stateRequested);
    EXPECT_EQ(client.responseArrived, 1);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("[scoreid:notice] newResponse: answer to list request " + std::to_string(earlier) +
                       " dropped as stale (latest is " + std::to_string(latest) + ")\n"),
              std::string::npos)
        << out;
    EXPECT_EQ(out.find("stale"), out.rfind("stale")) << "one line for the one stale answer\n" << out;

    // The latest list's answer is the list, and an answer after it does not
    // replace it before the screen has processed it.
    deliver(client, numberedAnswer(7), latest);
    EXPECT_EQ(client.getRequestState(), scoreclass::stateAnswered);
    deliver(client, "<score>late</score>", 0);
    EXPECT_EQ(client.getRequestState(), scoreclass::stateAnswered);
    client.processleaderboards();
    EXPECT_EQ(client.playerCount, 7);
    EXPECT_EQ(client.responseBody, "<score>late</score>");
}

// Only the failure of the latest list request ends the wait, with no list:
// the screen then shows its error line in place of rows.
TEST_F(ScoreAnswers, OnlyTheLatestListRequestsFailureEndsTheWaitWithoutRows) {
    client.userName = "P2";
    receiveList(client, numberedAnswer(20));
    ASSERT_EQ(client.playerCount, 20);
    const auto fail = [this](std::uint64_t formTag) {
        ofxHttpFailure failure;
        failure.formTag = formTag;
        failure.what = "post to 127.0.0.1/api/getBestScores failed: status 500 \"Internal Server Error\"";
        client.requestFailed(failure);
    };

    const std::uint64_t earlier = requestList(client, 1);
    const std::uint64_t latest = requestList(client, 4);
    fail(0);  // a new score's
    fail(earlier);
    EXPECT_EQ(client.getRequestState(), scoreclass::stateRequested);
    fail(latest);
    EXPECT_EQ(client.getRequestState(), scoreclass::stateAnswered);
    // A late answer is no list once the wait has ended.
    deliver(client, numberedAnswer(3), latest);
    EXPECT_EQ(client.getRequestState(), scoreclass::stateAnswered);
    client.processleaderboards();
    EXPECT_EQ(client.playerCount, 0);
    EXPECT_EQ(client.ownRow, -1);
    EXPECT_EQ(client.firstRowShown, 0);

    // Shown, then a failure: the state stays.
    client.setRequestState(scoreclass::stateShown);
    fail(latest);
    EXPECT_EQ(client.getRequestState(), scoreclass::stateShown);

    // The next request starts afresh.
    receiveList(client, numberedAnswer(5));
    EXPECT_EQ(client.playerCount, 5);
    EXPECT_EQ(client.ownRow, 2);
}

TEST_F(ScoreAnswers, RequestsMoveTheStateAsTheScreensExpect) {
    for (int state : {scoreclass::stateIdle, scoreclass::stateAnswered, scoreclass::stateShown}) {
        client.setRequestState(state);
        client.reportScore(2, 1234);
        EXPECT_EQ(client.getRequestState(), state);
        client.responseArrived = 1;
        client.getleaderboard(0);
        EXPECT_EQ(client.getRequestState(), scoreclass::stateRequested);
        EXPECT_EQ(client.responseArrived, 0);
    }
    client.playerCount = 7;
    client.friendCount = 2;
    client.resetleaderboards();
    EXPECT_EQ(client.getRequestState(), scoreclass::stateIdle);
    EXPECT_EQ(client.playerCount, 0);
    EXPECT_EQ(client.friendCount, 0);
}

// Without a service a board's list fails at once: the board shows its error
// line rather than waiting for ever.
TEST(ScoreNoService, NoAddressMeansNothingQueuedOneLogLineAndAListThatFailsAtOnce) {
    scoreclass client{"", testKey, testGameId};
    client.playerCount = 3;
    testing::internal::CaptureStdout();
    client.getleaderboard(1);
    client.reportScore(1, 50);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(client.formPoster.queuedForms(), 0u);
    std::size_t notes = 0;
    for (std::size_t at = out.find("no leaderboard address"); at != std::string::npos;
         at = out.find("no leaderboard address", at + 1))
        ++notes;
    EXPECT_EQ(notes, 1u);
    EXPECT_EQ(client.getRequestState(), scoreclass::stateAnswered);
    client.processleaderboards();
    EXPECT_EQ(client.playerCount, 0);
    EXPECT_EQ(client.ownRow, -1);
}

TEST(ScoreBoards, LeaderboardIds) {
    const char* const expected[] = {"LEADERBOARD_VORTANE",      "LEADERBOARD_VORTANER",
                                    "LEADERBOARD_VORTANEST",    "LEADERBOARD_HYPERVORTANE",
                                    "LEADERBOARD_HYPERVORTANER", "LEADERBOARD_HYPERVORTANEST"};
    for (int board = 0; board < 6; ++board) EXPECT_EQ(scoreclass::leaderboardId(board), expected[board]);
    EXPECT_EQ(scoreclass::leaderboardId(-1), "LEADERBOARD_VORTANE");
    EXPECT_EQ(scoreclass::leaderboardId(9), "LEADERBOARD_VORTANE");
}

class ScoreService : public httpservertest {
protected:
    void SetUp() override {
        server->clear();
        client.init();
    }

    scoreclass client{server->baseAddress(), testKey, testGameId};
};

TEST_F(ScoreService, ReportScorePostsTheNewScoreForm) {
    client.userName = "ZED & CO";
    testing::internal::CaptureStdout();
    client.reportScore(2, 1234);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("[scoreid:notice] reportScore: t=2, tim=1234\n"), std::string::npos) << out;
    EXPECT_EQ(out.find(testKey), std::string::npos);

    ASSERT_TRUE(server->waitForRequests(1));
    const recordedrequest request = server->received()[0];
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.uri, "/api/createScore");
    EXPECT_EQ(request.contentType, "application/x-www-form-urlencoded");
    EXPECT_EQ(request.body, std::string("api_key=") + testKey + "&difficulty=3&game_id=" + testGameId +
                                "&response=XML&score=1234&username=ZED%20%26%20CO");
    EXPECT_EQ(request.fields.at("username"), "ZED & CO");
    EXPECT_EQ(client.getRequestState(), scoreclass::stateIdle);
}

TEST_F(ScoreService, BoardsMapToDifficultyOneToSix) {
    client.reportScore(0, 1);
    client.reportScore(5, 2);
    ASSERT_TRUE(server->waitForRequests(2));
    const std::vector<recordedrequest> requests = server->received();
    EXPECT_EQ(requests[0].fields.at("difficulty"), "1");
    EXPECT_EQ(requests[1].fields.at("difficulty"), "6");
}

TEST_F(ScoreService, GetLeaderboardFetchesAndFillsTheTable) {
    server->answerWith(200, "<?xml version=\"1.0\"?>\n<scores>" + playerXml("alice", 900) +
                                playerXml("PLAYER", 800) + playerXml("bob", 700) + "</scores>");
    testing::internal::CaptureStdout();
    client.getleaderboard(3);
    ASSERT_TRUE(eventually([this] { return client.getRequestState() == scoreclass::stateAnswered; }));
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("[scoreid:notice] getleaderboard: 3\n"), std::string::npos) << out;
    EXPECT_NE(out.find("[scoreid:notice] newResponse\n"), std::string::npos) << out;

    const recordedrequest request = server->received()[0];
    EXPECT_EQ(request.uri, "/api/getBestScores");
    EXPECT_EQ(request.body, std::string("api_key=") + testKey +
                                "&difficulty=4&game_id=" + testGameId +
                                "&limit=100&order=desc&order_by=score&response=XML");
    EXPECT_EQ(client.responseArrived, 1);

    client.processleaderboards();
    EXPECT_EQ(client.playerCount, 3);
    EXPECT_EQ(client.globalRows[0].name, "ALICE");
    EXPECT_EQ(client.globalRows[2].score, 700);
    EXPECT_EQ(client.ownRow, 1);
}

// Answers carrying the list of the board asked for, so a list shown under the
// wrong board shows.
cannedanswer boardAnswer(const recordedrequest& request) {
    cannedanswer answer;
    if (request.uri == "/api/getBestScores")
        answer.body = "<scores>" + playerXml("BOARD" + request.fields.at("difficulty"), 600) + "</scores>";
    else
        answer.body = "<success>score created</success>";
    return answer;
}

// The earlier list request, whose answer could no longer be shown, is dropped
// at once: the later one is answered though the earlier answer never comes.
TEST_F(ScoreService, SlowAnswerToAnEarlierListIsNotShownForALaterOne) {
    server->answerBy([](const recordedrequest& request) {
        cannedanswer answer = boardAnswer(request);
        answer.held = request.fields.at("difficulty") == "1";
        return answer;
    });
    client.getleaderboard(0);  // as a run start does
    ASSERT_TRUE(server->waitForRequests(1));
    client.getleaderboard(3);  // the player opens another board meanwhile
    const bool answered = eventually([this] { return client.getRequestState() == scoreclass::stateAnswered; });
    const bool bothDone = eventually([this] { return client.formPoster.finishedForms() == 2; });
    server->releaseHeld();
    ASSERT_TRUE(answered && bothDone);

    client.processleaderboards();
    ASSERT_EQ(client.playerCount, 1);
    EXPECT_EQ(client.globalRows[0].name, "BOARD4");
}

// While new scores wait for a service that does not answer them, a list is
// asked for: it waits for the scores made before it to go out only to its
// bound, and is answered while they wait; the scores are then all sent, in
// order. Leaving the board drops its list request, which then fails nothing.
TEST_F(ScoreService, ListIsAnsweredWhileNewScoresWaitAndLeavingTheBoardDropsIt) {
    client.stop();
    client.formPoster.setEarlierFormsWait(500);
    client.init();
    server->answerBy([](const recordedrequest& request) {
        cannedanswer answer = boardAnswer(request);
        answer.held = request.uri == "/api/createScore" || request.fields.at("difficulty") == "2";
        return answer;
    });
    for (int time = 100; time <= 300; time += 100) client.reportScore(0, time);
    ASSERT_TRUE(server->waitForRequests(1));
    client.getleaderboard(4);
    ASSERT_TRUE(eventually([this] { return client.getRequestState() == scoreclass::stateAnswered; }));
    EXPECT_EQ(server->received().size(), 2u) << "the list waited for a score's answer";
    client.processleaderboards();
    ASSERT_EQ(client.playerCount, 1);
    EXPECT_EQ(client.globalRows[0].name, "BOARD5");

    client.resetleaderboards();
    client.getleaderboard(1);  // held
    ASSERT_TRUE(server->waitForRequests(3));
    client.resetleaderboards();  // the player leaves the board
    EXPECT_TRUE(eventually([this] { return client.formPoster.finishedForms() == 2; }));
    EXPECT_EQ(client.getRequestState(), scoreclass::stateIdle);

    std::vector<std::string> scores;
    for (int k = 0; k < 3; ++k) {
        ASSERT_TRUE(eventually([&] {
            scores.clear();
            for (const recordedrequest& request : server->received())
                if (request.uri == "/api/createScore") scores.push_back(request.fields.at("score"));
            return scores.size() == static_cast<std::size_t>(k + 1);
        }));
        server->releaseHeld();
    }
    EXPECT_EQ(scores, (std::vector<std::string>{"100", "200", "300"}));
    EXPECT_TRUE(eventually([this] { return client.formPoster.finishedForms() == 5; }));
    EXPECT_EQ(client.getRequestState(), scoreclass::stateIdle);
}

TEST_F(ScoreService, NewScoreAnswerIsNotTakenAsTheList) {
    server->answerBy(boardAnswer);
    server->holdRequests();
    client.reportScore(2, 1234);  // as the death sequence does
    ASSERT_TRUE(server->waitForRequests(1));
    client.getleaderboard(2);  // the player opens the board meanwhile
    server->releaseHeld();
    ASSERT_TRUE(eventually([this] { return client.getRequestState() == scoreclass::stateAnswered; }));

    client.processleaderboards();
    ASSERT_EQ(client.playerCount, 1);
    EXPECT_EQ(client.globalRows[0].name, "BOARD3");
}

TEST_F(ScoreService, TransportFaultsEndTheWaitWithoutRowsAndTheNextRequestIsAnswered) {
    std::size_t finished = 0;
    for (const transportfault& fault : transportFaults()) {
        server->answerRaw(fault.raw);
        capturedlog log;
        client.resetleaderboards();
        client.getleaderboard(0);
        const bool done = eventually([this, &finished] { return client.formPoster.finishedForms() == finished + 1; });
        log.finish();
        ASSERT_TRUE(done) << fault.what;
        ++finished;
        EXPECT_EQ(client.getRequestState(), scoreclass::stateAnswered) << fault.what;
        EXPECT_EQ(client.responseArrived, 0) << fault.what;
        client.processleaderboards();
        EXPECT_EQ(client.playerCount, 0) << fault.what;
        const std::vector<std::string> lines = log.linesWith("[ofxHttpUtils:");
        ASSERT_EQ(lines.size(), 1u) << fault.what << "\n" << log.out << log.err;
        EXPECT_NE(lines[0].find(fault.named), std::string::npos) << fault.what << ": " << lines[0];
    }
    server->answerBy(boardAnswer);
    client.getleaderboard(5);
    ASSERT_TRUE(eventually([this] { return client.getRequestState() == scoreclass::stateAnswered; }));
    client.processleaderboards();
    ASSERT_EQ(client.playerCount, 1);
    EXPECT_EQ(client.globalRows[0].name, "BOARD6");
}

// Each way a list request can fail ends the board's wait as an error answer
// does: the list has no rows, so the screen shows "ERROR: SCORES UNAVAILABLE".
// Nothing of an error answer is shown, and the failure is one error line.
TEST_F(ScoreService, EveryFailedListRequestEndsTheWaitWithoutRows) {
    // Only for the answer that never comes: the others keep the game's own
    // deadline, so a busy machine cannot turn them into time-outs.
    constexpr int shortDeadlineMs = 1500;
    const std::string list = numberedAnswer(3);
    struct failedrequest {
        const char* what;
        bool nothingListening;
        cannedanswer answer;
        std::string named;  // in its error line
    };
    cannedanswer errorStatus;
    errorStatus.status = 500;
    errorStatus.body = list;
    cannedanswer neverAnswered;
    neverAnswered.held = true;
    cannedanswer cutShort;
    cutShort.raw = "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(list.size() + 10) + "\r\n\r\n" + list;
    cannedanswer noList;
    noList.body = "<error>unknown game</error>";
    const failedrequest requests[] = {
        {"error status", false, errorStatus, "failed: status 500 \"Internal Server Error\""},
        {"nothing listening", true, {}, "failed: Connection refused"},
        // The time it had, counted from its asking (the facility's tests check the figure).
        {"time-out", false, neverAnswered, "failed: no complete answer within "},
        {"cut short", false, cutShort, "failed: body ended after"},
        {"refused as no list", false, noList, ""},
    };
    for (const failedrequest& request : requests) {
        server->answerWith(request.answer);
        scoreclass board{request.nothingListening ? refusedAddress() : server->baseAddress(), testKey, testGameId};
        if (request.answer.held) board.formPoster.setDeadline(shortDeadlineMs);
        board.init();
        capturedlog log;
        board.resetleaderboards();
        board.getleaderboard(2);
        const bool ended = eventually([&board] { return board.getRequestState() == scoreclass::stateAnswered; },
                                      std::chrono::seconds(30));
        log.finish();
        server->releaseHeld();
        ASSERT_TRUE(ended) << request.what << "\n" << log.out << log.err;
        board.processleaderboards();
        EXPECT_EQ(board.playerCount, 0) << request.what;
        const std::vector<std::string> lines = log.linesWith("[ofxHttpUtils:error]");
        if (request.named.empty()) {
            EXPECT_TRUE(lines.empty()) << request.what << "\n" << log.err;
        } else {
            ASSERT_EQ(lines.size(), 1u) << request.what << "\n" << log.out << log.err;
            EXPECT_NE(lines[0].find(request.named), std::string::npos) << request.what << ": " << lines[0];
        }
        EXPECT_EQ((log.out + log.err).find("P0"), std::string::npos) << request.what << ": nothing of the answer is shown";
    }
}

// A failure of a list request that is no longer the latest leaves the awaited
// list alone.
TEST_F(ScoreService, StaleListRequestsFailureChangesNothing) {
    server->answerBy([](const recordedrequest& request) {
        cannedanswer answer = boardAnswer(request);
        if (request.fields.at("difficulty") == "1") answer.status = 500;
        return answer;
    });
    server->holdRequests();
    client.getleaderboard(0);  // as a run start does
    ASSERT_TRUE(server->waitForRequests(1));
    client.getleaderboard(3);  // the player opens another board meanwhile
    server->releaseHeld();
    ASSERT_TRUE(eventually([this] { return client.formPoster.finishedForms() == 2; }));
    ASSERT_EQ(client.getRequestState(), scoreclass::stateAnswered);
    client.processleaderboards();
    ASSERT_EQ(client.playerCount, 1);
    EXPECT_EQ(client.globalRows[0].name, "BOARD4");
}

TEST_F(ScoreService, CraftedAnswersFromTheServiceChangeNoRow) {
    server->answerWith(200, numberedAnswer(4));
    client.getleaderboard(0);
    ASSERT_TRUE(eventually([this] { return client.getRequestState() == scoreclass::stateAnswered; }));
    client.processleaderboards();
    ASSERT_EQ(client.playerCount, 4);
    for (const hostilexml& hostile : hostileXmlTexts()) {
        ASSERT_LT(hostile.text.size(), ofxHttpUtils::defaultMaxBodyBytes) << hostile.what;
        server->answerWith(200, hostile.text);
        client.getleaderboard(0);
        ASSERT_TRUE(eventually([this] { return client.getRequestState() == scoreclass::stateAnswered; }))
            << hostile.what;
        client.processleaderboards();
        EXPECT_EQ(client.responseBody.size(), hostile.text.size()) << hostile.what;
        EXPECT_EQ(client.playerCount, 4) << hostile.what;
        EXPECT_EQ(client.globalRows[3].name, "P3") << hostile.what;
    }
}

TEST_F(ScoreService, StopWhileAListIsInFlightEndsPromptly) {
    client.formPoster.stop();
    client.formPoster.setTimeouts(2000, 2000, 60000);
    client.init();
    server->holdRequests();
    server->answerWith(200, numberedAnswer(3));
    client.getleaderboard(1);
    ASSERT_TRUE(server->waitForRequests(1));

    const auto before = std::chrono::steady_clock::now();
    client.stop();
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(5));
    server->releaseHeld();
    EXPECT_EQ(client.getRequestState(), scoreclass::stateRequested);
    EXPECT_EQ(client.responseArrived, 0);
}

// As in a build whose service address has nothing listening: the scores of a
// run are refused, and the board opened after it ends its wait at once (its
// list does not wait for scores that were never sent), with no key in the log.
TEST(ScoreServiceDown, BoardAfterRefusedScoresEndsItsWaitAtOnceAndLeaksNoKey) {
    scoreclass client{refusedAddress(), testKey, testGameId};
    client.init();
    testing::internal::CaptureStderr();
    client.reportScore(2, 0);    // the run's start posts the stored best
    client.reportScore(2, 500);  // and its end the new time
    const auto opened = std::chrono::steady_clock::now();
    client.getleaderboard(2);
    const bool ended = eventually([&client] { return client.getRequestState() == scoreclass::stateAnswered; });
    const auto waited = std::chrono::steady_clock::now() - opened;
    ASSERT_TRUE(eventually([&client] { return client.formPoster.finishedForms() == 3; }));
    const std::string err = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(ended) << err;
    // The list may wait for earlier scores this long; refused ones take no time.
    EXPECT_LT(waited, std::chrono::milliseconds(ofxHttpUtils::defaultEarlierFormsWaitMs / 2)) << err;
    EXPECT_EQ(err.find(testKey), std::string::npos);
    EXPECT_EQ(client.responseArrived, 0);
    EXPECT_TRUE(client.responseBody.empty());
}

}  // namespace
