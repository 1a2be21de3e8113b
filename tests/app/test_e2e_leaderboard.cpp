// The real game against a leaderboard service on 127.0.0.1, played with real key
// events on an X server of its own. The game is the build that reads its service
// address from ZV_TEST_LEADERBOARD_URL (tests/CMakeLists.txt); everything else is
// the game as players run it.
//
// The player opens the second level's board, whose list the service holds,
// goes back and opens the first level's board: the list shown must be the
// first level's, at once, though the held answer never comes. Then the service
// trickles its answers: the board waits, the player goes back and opens it
// again, and the new request is answered and shown at once.
//
// With nothing listening at the service's address (the default build's), the
// board shows its error line at once, also after a run whose scores were
// refused. With a service whose answer never ends, the board ends its wait on
// its error line, and the game's memory stays within bounds meanwhile. With a
// service that never answers, the board shows its error line within 15 s of
// its opening, however many runs came before it; with one whose connects never
// complete, closing the window ends the game at once.
//
// The machine may be busy: every step waits for the screen (or the service) to
// show that it happened, and a key that shows no effect is pressed again, as a
// player would. Time limits only end a wait that went wrong, but where how soon
// something shows is what is checked.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "app/desktopgametest.h"
#include "app/closerequest.h"
#include "toolkit/test_httpserver.h"

namespace {

using namespace std::chrono_literals;

// Rows of the list the service keeps for each board ("difficulty" 1 to 6): as
// many rows as the board's number, so the screen tells the lists apart.
std::string boardList(int difficulty) {
    std::string xml = "<scores>";
    for (int i = 0; i < difficulty; ++i)
        xml += "<player username=\"ROW" + std::to_string(i) + "\"><score score=\"" + std::to_string(3000 - i) +
               "\"/></player>";
    return xml + "</scores>";
}

int difficultyOf(const recordedrequest& request) {
    const auto field = request.fields.find("difficulty");
    return field == request.fields.end() ? 0 : std::atoi(field->second.c_str());
}

bool isListRequest(const recordedrequest& request) { return request.uri == "/api/getBestScores"; }

// What the game's build settings give the service's address by default.
const char* const defaultServiceAddress = "http://127.0.0.1:9";

class EndToEndLeaderboard : public desktopgametest {
protected:
    void SetUp() override { prepare(ZV_SERVICE_TEST_BINARY, "e2e-leaderboard"); }

    // A player who has named themselves and finished the tutorial, so runs are
    // real runs and the game opens on the title.
    void seedSaves() {
        const std::string folder = home.root + "/ZarviVortane";
        mkdir(folder.c_str(), 0777);
        writeFileText(folder + "/settings.dat", "<SETTINGS><username>ZED</username></SETTINGS>\n");
        writeFileText(folder + "/zarvort.dat", "<VARIABLES><tutorialflag>1</tutorialflag></VARIABLES>\n");
    }

    void startGame() { startGame(service.baseAddress()); }
    void startGame(const std::string& serviceAddress, const std::vector<std::string>& settings = {}) {
        seedSaves();
        std::vector<std::string> all = {"ZV_TEST_LEADERBOARD_URL=" + serviceAddress};
        all.insert(all.end(), settings.begin(), settings.end());
        launch(ZV_SERVICE_TEST_BINARY, all);
        if (HasFatalFailure()) return;
        // Keys sent before the first steps are lost: wait until the title is drawn.
        ASSERT_TRUE(waitForScreen("00-title", titleShown)) << "the title never showed; " << gameReport();
    }

    // The ring's difficulty word ("HARD", "HARDER", ...), which tells its entries apart.
    static int difficultyWord(const image& shot) { return whitePixels(shot, 395, 136, 520, 156); }
    // The waiting screen's "FETCHING DATA FROM SCOREOID".
    static bool waitingShown(const image& shot) {
        return !whiteFlash(shot) && escapeLabelFrom(shot, 557) && whitePixels(shot, 250, 240, 552, 256) > 50;
    }
    // The list screen's "PRESS UP AND DOWN TO SCROLL".
    static bool listShown(const image& shot) { return !whiteFlash(shot) && whitePixels(shot, 230, 430, 540, 446) > 50; }

    // "ERROR: SCORES UNAVAILABLE" in pulsing grey at y 240 on the list screen,
    // whose first row line (y 120) is empty.
    static bool errorLineShown(const image& shot) {
        const auto grey = [](const unsigned char* p) {
            return p[0] > 100 && p[0] < 215 && std::abs(p[0] - p[1]) < 8 && std::abs(p[1] - p[2]) < 8;
        };
        return listShown(shot) && countPixels(shot, 130, 120, 610, 136, grey) < 5 &&
               countPixels(shot, 230, 238, 540, 256, grey) > 50;
    }

    // The game's peak resident memory in MB (-1 when it cannot be read).
    long peakMemoryMb() {
        const std::string status = readFileText("/proc/" + std::to_string(game) + "/status");
        const std::size_t at = status.find("VmHWM:");
        return at == std::string::npos ? -1 : std::atol(status.c_str() + at + 6) / 1024;
    }

    // The player's own row, drawn in pulsing red (255 - pulse, 128, 128) on
    // one of the list's lines.
    static bool ownRowShown(const image& shot) {
        return listShown(shot) && countPixels(shot, 130, 120, 610, 420, [](const unsigned char* p) {
                   return p[0] > 175 && std::abs(p[1] - 128) < 20 && std::abs(p[2] - 128) < 20;
               }) > 20;
    }

    // Lines of the list that hold a row: its rank, name and time are drawn in
    // grey 192 at y 120 + 25 k.
    static int rowsShown(const image& shot) {
        int rows = 0;
        for (int k = 0; k < 12; ++k) {
            const int y = 120 + 25 * k;
            const int grey = countPixels(shot, 130, y, 610, y + 16, [](const unsigned char* p) {
                return p[0] > 150 && p[0] < 215 && std::abs(p[0] - p[1]) < 8 && std::abs(p[1] - p[2]) < 8;
            });
            if (grey > 20) ++rows;
        }
        return rows;
    }

    // The rows of the list once they have slid in: the same count on two looks
    // half a second apart (-1 when the list never showed).
    int settledRows(const std::string& name) {
        int last = -1;
        const bool settled = eventually(
            [&] {
                const image shot = screenshot(name);
                const int rows = listShown(shot) ? rowsShown(shot) : -1;
                const bool same = rows > 0 && rows == last;
                last = rows;
                if (!same) std::this_thread::sleep_for(500ms);
                return same;
            },
            60s);
        return settled ? last : -1;
    }

    // Turns the ring one entry with the key and waits until it shows another one.
    bool turnRing(const std::string& name, const std::string& shotName) {
        const int before = difficultyWord(screenshot(shotName));
        return pressUntilScreen(name, shotName,
                                [before](const image& shot) { return ringShown(shot) && difficultyWord(shot) != before; });
    }

    // The game ended by itself (its exit status is kept).
    bool ended() { return waitForGameExit(1) >= 0; }

    // Lines of the game's log so far that hold the text.
    int logLines(const std::string& text) {
        const std::string log = readFileText(logPath);
        int count = 0;
        for (std::size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) ++count;
        return count;
    }
    // The new scores the game has queued so far.
    int scoresReported() { return logLines("reportScore: "); }

    // What a window manager sends when the player closes the window.
    void closeWindow() { sendCloseRequest(xdisplay, window); }

    int listRequestsReceived() {
        int count = 0;
        for (const recordedrequest& request : service.received()) count += isListRequest(request) ? 1 : 0;
        return count;
    }

    // Where a board is opened: from the ring, or from the game-over view of a
    // run started from the ring and played without steering.
    enum class boardopening { fromRing, afterARun };
    void errorLineAtOnce(const std::string& serviceAddress, const std::string& logLine,
                         boardopening opening = boardopening::fromRing);

    testhttpserver service;
};

}  // namespace

TEST_F(EndToEndLeaderboard, EachBoardShowsItsOwnRowsAndATricklingServiceIsLeftBehind) {
    // The second level's list (difficulty 2) waits until the test lets it go.
    service.answerBy([](const recordedrequest& request) {
        cannedanswer answer;
        answer.body = isListRequest(request) ? boardList(difficultyOf(request)) : "";
        answer.held = isListRequest(request) && difficultyOf(request) == 2;
        return answer;
    });
    startGame();

    // "START GAME": the ring at its first entry; Right turns it to the second level.
    ASSERT_TRUE(pressUntilScreen("space", "01-ring", ringShown)) << gameReport();
    ASSERT_TRUE(turnRing("Right", "02-ring-second-level")) << gameReport();

    const int listsBefore = listRequestsReceived();
    ASSERT_TRUE(pressUntilScreen("Tab", "03-waiting-second-level", waitingShown)) << gameReport();
    ASSERT_TRUE(eventually([&] { return listRequestsReceived() == listsBefore + 1; }, 60s)) << gameReport();
    EXPECT_EQ(difficultyOf(service.received().back()), 2);
    ASSERT_TRUE(pressUntilScreen("Escape", "04-ring", ringShown)) << gameReport();
    ASSERT_TRUE(turnRing("Left", "05-ring-first-level")) << gameReport();
    ASSERT_TRUE(pressUntilScreen("Tab", "06-waiting-first-level",
                                 [](const image& shot) { return waitingShown(shot) || listShown(shot); }))
        << gameReport();
    // The held request was dropped when the player left its board: the first
    // level's list comes while the second level's answer is still held.
    EXPECT_EQ(settledRows("07-first-level-list"), 1) << "the first level's one row, not the second level's two";
    EXPECT_EQ(difficultyOf(service.received().back()), 1);
    service.releaseHeld();

    // From now on the service sends every list one byte a second.
    service.answerBy([](const recordedrequest& request) {
        cannedanswer answer;
        if (isListRequest(request)) {
            const std::string body = boardList(difficultyOf(request));
            answer.raw = "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
            answer.trickleMs = 1000;
        }
        return answer;
    });
    const int listsBeforeTrickle = listRequestsReceived();
    ASSERT_TRUE(pressUntilScreen("Escape", "08-ring", ringShown)) << gameReport();
    ASSERT_TRUE(pressUntilScreen("Tab", "09-waiting-trickle", waitingShown)) << gameReport();
    ASSERT_TRUE(eventually([&] { return listRequestsReceived() == listsBeforeTrickle + 1; }, 60s))
        << gameReport();
    std::this_thread::sleep_for(2000ms);
    EXPECT_TRUE(waitingShown(screenshot("09-waiting-trickle"))) << "a trickle is no answer yet";

    // The player gives up on this visit, and the service is well again.
    ASSERT_TRUE(pressUntilScreen("Escape", "10-ring", ringShown)) << gameReport();
    service.answerBy([](const recordedrequest& request) {
        cannedanswer answer;
        answer.body = isListRequest(request) ? boardList(difficultyOf(request)) : "";
        return answer;
    });
    ASSERT_TRUE(pressUntilScreen("Tab", "11-waiting-again",
                                 [](const image& shot) { return waitingShown(shot) || listShown(shot); }))
        << gameReport();
    // The trickling post was dropped when the player left: the new request
    // goes out and is answered at once.
    EXPECT_EQ(settledRows("12-list-after-trickle"), 1) << gameReport();

    // Out: the ring, the title, quit. The log is whole once the game has ended.
    ASSERT_TRUE(pressUntilScreen("Escape", "13-ring", ringShown)) << gameReport();
    ASSERT_TRUE(pressUntilScreen("Escape", "14-title", titleShown)) << gameReport();
    ASSERT_TRUE(pressUntil("Escape", [this] { return ended(); })) << gameReport();
    EXPECT_EQ(gameExitStatus, 0) << gameReport();
    // A request dropped because its board was left is no failure.
    const std::string log = readFileText(logPath);
    EXPECT_EQ(log.find("[ofxHttpUtils:error]"), std::string::npos) << log;
}

// The service answers every request a second after it came, as a busy service
// does, and its list holds the best time it was sent for the board up to the
// list request's arrival. The player starts a run from the ring (which posts
// the stored best and asks for a list), lets it end without steering and opens
// the board on the game-over view as soon as it can, while the run start's post
// is still not answered (the service answers it a second after the board
// opened): the list shown holds the run's time as the player's own row. Its
// request went out only once the run's score had been sent, which had to wait
// for that answer.
TEST_F(EndToEndLeaderboard, BoardOpenedAfterARunHoldsTheRunsTimeFromAServiceThatAnswersLate) {
    constexpr int answerDelayMs = 1000;
    // The service takes each request on a thread of its own, so a score sent
    // just before a list may be taken a moment after it: what came within this
    // of the list counts as before it.
    constexpr auto takenTogether = 500ms;
    // The player's best time on a board among the scores that came by `by`.
    const auto bestSentBy = [this](int difficulty, std::chrono::steady_clock::time_point by) {
        int best = 0;
        for (const recordedrequest& request : service.received()) {
            if (isListRequest(request) || difficultyOf(request) != difficulty || request.arrived > by ||
                !request.fields.count("score") || !request.fields.count("username") ||
                request.fields.at("username") != "ZED")
                continue;
            best = std::max(best, std::atoi(request.fields.at("score").c_str()));
        }
        return best;
    };
    service.answerBy([=](const recordedrequest& request) {
        cannedanswer answer;
        answer.delayMs = answerDelayMs;
        // The stored best the ring start posts.
        answer.held = request.fields.count("score") && request.fields.at("score") == "0";
        if (isListRequest(request)) {
            const int difficulty = difficultyOf(request);
            const auto by = request.arrived + takenTogether;
            answer.bodyWhenSent = [bestSentBy, difficulty, by] {
                std::string body = "<scores><player username=\"ROW0\"><score score=\"30000\"/></player>";
                if (const int best = bestSentBy(difficulty, by))
                    body += "<player username=\"ZED\"><score score=\"" + std::to_string(best) + "\"/></player>";
                return body + "</scores>";
            };
        }
        return answer;
    });
    startGame();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(pressUntilScreen("space", "01-ring", ringShown)) << gameReport();
    ASSERT_TRUE(pressUntil("space", [this] { return scoresReported() >= 1; })) << gameReport();
    ASSERT_TRUE(eventually([this] { return scoresReported() >= 2; }, 60s)) << "the run never ended\n"
                                                                           << gameReport();
    // The game-over view takes the scores key once it has zoomed out: the
    // player presses it until the board opens (which first resets the board,
    // as the log tells).
    const int boardsOpened = logLines("resetleaderboards");
    bool open = false;
    for (int press = 0; press < 100 && !open; ++press) {
        key("Tab");
        open = logLines("resetleaderboards") > boardsOpened;
    }
    ASSERT_TRUE(open) << gameReport();
    std::this_thread::sleep_for(1s);
    service.releaseHeld();
    EXPECT_TRUE(waitForScreen("03-own-row", ownRowShown, 30s)) << gameReport();

    // What the service saw: the board's list request came after the run's new time.
    const std::vector<recordedrequest> received = service.received();
    const auto newTime = std::find_if(received.begin(), received.end(), [](const recordedrequest& request) {
        return request.fields.count("score") && std::atoi(request.fields.at("score").c_str()) > 0;
    });
    const auto lastList = std::find_if(received.rbegin(), received.rend(), isListRequest);
    ASSERT_TRUE(newTime != received.end() && lastList != received.rend()) << gameReport();
    EXPECT_LE(newTime->arrived, lastList->arrived + takenTogether) << gameReport();

    ASSERT_TRUE(pressUntilScreen("Escape", "04-ring", ringShown)) << gameReport();
    ASSERT_TRUE(pressUntilScreen("Escape", "05-title", titleShown)) << gameReport();
    ASSERT_TRUE(pressUntil("Escape", [this] { return ended(); })) << gameReport();
    EXPECT_EQ(gameExitStatus, 0) << gameReport();
}

// The board shows its error line at once, and the log holds the line that
// says why.
void EndToEndLeaderboard::errorLineAtOnce(const std::string& serviceAddress, const std::string& logLine,
                                          boardopening opening) {
    startGame(serviceAddress);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(pressUntilScreen("space", "01-ring", ringShown)) << gameReport();
    if (opening == boardopening::fromRing) {
        ASSERT_TRUE(pressUntilScreen("Tab", "02-leaderboard",
                                     [](const image& shot) { return waitingShown(shot) || listShown(shot); }))
            << gameReport();
        // A refused connection takes no time: this bound only ends a wait that
        // went wrong, well before the post's own deadline (15 s) could end it.
        EXPECT_TRUE(waitForScreen("03-error-line", errorLineShown, 10s)) << gameReport();
    } else {
        // The run's start posts the stored best, its end the new time.
        const int scoresBefore = scoresReported();
        ASSERT_TRUE(pressUntil("space", [&] { return scoresReported() > scoresBefore; })) << gameReport();
        ASSERT_TRUE(holdsWithin([&] { return scoresReported() > scoresBefore + 1; }, 60s))
            << "the run never ended; " << gameReport();
        // The game-over view takes the scores key once it has zoomed out: Tab
        // is pressed until the board opens (which first resets the board, as
        // the log tells), and the time counts from the press that opened it.
        const int boardsOpened = logLines("resetleaderboards");
        auto opened = std::chrono::steady_clock::now();
        bool open = false;
        for (int press = 0; press < 100 && !open; ++press) {
            opened = std::chrono::steady_clock::now();
            key("Tab");
            open = logLines("resetleaderboards") > boardsOpened;
        }
        ASSERT_TRUE(open) << gameReport();
        // Looked for often, as the time it shows up is what counts.
        EXPECT_TRUE(waitForScreen("02-error-line", errorLineShown, 60s, 40ms)) << gameReport();
        const auto tookMs =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - opened).count();
        // The list waits for the scores asked before it to be sent, at most
        // 5 s; a refused score counts as sent at once, so the list goes out,
        // is refused and shows its error line at once. Half the wait tells the
        // two apart on a loaded machine.
        RecordProperty("error_line_ms", std::to_string(tookMs));
        EXPECT_LT(tookMs, 2500) << "the list waited for scores that were refused";
    }

    ASSERT_TRUE(pressUntilScreen("Escape", "04-ring", ringShown)) << gameReport();
    ASSERT_TRUE(pressUntilScreen("Escape", "05-title", titleShown)) << gameReport();
    ASSERT_TRUE(pressUntil("Escape", [this] { return ended(); })) << gameReport();
    EXPECT_EQ(gameExitStatus, 0) << gameReport();
    const std::string log = readFileText(logPath);
    EXPECT_NE(log.find(logLine), std::string::npos) << log;
}

// The default build's address has nothing listening: each request is refused at
// once, with one error line, and the board shows its error line.
TEST_F(EndToEndLeaderboard, NothingListeningShowsTheErrorLineAtOnce) {
    errorLineAtOnce(defaultServiceAddress,
                    "[ofxHttpUtils:error] post to 127.0.0.1/api/getBestScores failed: Connection refused");
}

// The same after a run: its scores, posted at its start and its end, are
// refused at once and hold the board's list up no longer.
TEST_F(EndToEndLeaderboard, NothingListeningShowsTheErrorLineAtOnceAfterARun) {
    errorLineAtOnce(defaultServiceAddress,
                    "[ofxHttpUtils:error] post to 127.0.0.1/api/getBestScores failed: Connection refused",
                    boardopening::afterARun);
}

// A build without a service address sends nothing; a board cannot wait for ever.
TEST_F(EndToEndLeaderboard, NoServiceAddressShowsTheErrorLineAtOnce) {
    errorLineAtOnce("", "[scoreid:notice] no leaderboard address configured; nothing is sent");
}

// The service's list answer ends its last chunk and then sends trailer lines
// for ever, cut so that no piece ends at a line end: the game drops the answer
// at the limit of its trailer fields, holding no more than it is reading.
TEST_F(EndToEndLeaderboard, NeverEndingAnswerKeepsTheGamesMemoryBounded) {
    service.answerBy([](const recordedrequest& request) {
        cannedanswer answer;
        if (isListRequest(request)) {
            answer.raw = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n0\r\nX-Start: ";
            // One receive's worth per piece; each piece ends inside a line.
            const std::string line = "t\r\nX-Trailer: " + std::string(100, 't');
            std::string piece;
            while (piece.size() + line.size() <= 4000) piece += line;
            answer.endless = piece + std::string(4096 - piece.size(), 't');
        }
        return answer;
    });
    startGame(service.baseAddress(), {sanitizerSettingForMeasuring()});
    if (HasFatalFailure()) return;
    const long before = peakMemoryMb();
    ASSERT_TRUE(pressUntilScreen("space", "01-ring", ringShown)) << gameReport();
    ASSERT_TRUE(pressUntilScreen("Tab", "02-leaderboard",
                                 [](const image& shot) { return waitingShown(shot) || listShown(shot); }))
        << gameReport();
    EXPECT_TRUE(waitForScreen("03-error-line", errorLineShown, 60s)) << gameReport();
    const long peak = peakMemoryMb();
    EXPECT_GT(peak, 0);
    EXPECT_LT(peak, 350) << "started at " << before << " MB";

    ASSERT_TRUE(pressUntilScreen("Escape", "04-ring", ringShown)) << gameReport();
    ASSERT_TRUE(pressUntilScreen("Escape", "05-title", titleShown)) << gameReport();
    ASSERT_TRUE(pressUntil("Escape", [this] { return ended(); })) << gameReport();
    EXPECT_EQ(gameExitStatus, 0) << gameReport();
    EXPECT_NE(readFileText(logPath).find("failed: trailer fields longer than 64 KiB"), std::string::npos)
        << gameReport();
}

// The service takes every request and never answers (an overloaded service).
// Each run queues a new score at its start or its end, and a list request at
// its start; after a few runs the board, opened from the ring, still shows its
// error line within 15 s of its opening: its request waits for the scores
// before it, which never go out, only so long.
TEST_F(EndToEndLeaderboard, BoardAnswersInTimeAfterRunsAgainstAServiceThatNeverAnswers) {
    cannedanswer silent;
    silent.silent = true;
    service.answerWith(silent);
    startGame();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(pressUntilScreen("space", "01-ring", ringShown)) << gameReport();
    // Space starts a run from the ring and again from the game-over screen;
    // a run without turning ends within seconds.
    constexpr int scoresWanted = 4;
    for (int press = 0; press < 300 && scoresReported() < scoresWanted; ++press) key("space");
    ASSERT_GE(scoresReported(), scoresWanted) << gameReport();
    ASSERT_TRUE(pressUntilScreen("Escape", "02-ring", ringShown)) << gameReport();

    // Timed from the press that opened the board.
    auto opened = std::chrono::steady_clock::now();
    bool waiting = false;
    for (int press = 0; press < 4 && !waiting; ++press) {
        opened = std::chrono::steady_clock::now();
        key("Tab");
        waiting = eventually([this] { return waitingShown(screenshot("03-waiting")); }, 10s);
    }
    ASSERT_TRUE(waiting) << gameReport();
    // Looked for often, as the time it shows up is what counts.
    EXPECT_TRUE(waitForScreen("04-error-line", errorLineShown, 120s, 40ms)) << gameReport();
    const auto tookMs =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - opened).count();
    // 15 s is the promise: the list waits 5 s for the scores before it, which
    // never go out, then the silent service has the rest. The second more is
    // what a loaded machine adds to drawing the error line and taking the
    // screenshot that finds it.
    EXPECT_LT(tookMs, 16000);

    ASSERT_TRUE(pressUntilScreen("Escape", "05-ring", ringShown)) << gameReport();
    ASSERT_TRUE(pressUntilScreen("Escape", "06-title", titleShown)) << gameReport();
    ASSERT_TRUE(pressUntil("Escape", [this] { return ended(); })) << gameReport();
    EXPECT_EQ(gameExitStatus, 0) << gameReport();
}

// The service's address takes no connection (a firewall that drops packets):
// closing the window while the board's connect hangs ends the game within
// 0.5 s, not when the connect gives up.
TEST_F(EndToEndLeaderboard, ClosingTheWindowDuringAConnectThatHangsEndsTheGameAtOnce) {
    hangingconnectlistener unreachable;
    ASSERT_TRUE(unreachable.ready()) << "every connect was answered";
    startGame(unreachable.baseAddress());
    if (HasFatalFailure()) return;
    ASSERT_TRUE(pressUntilScreen("space", "01-ring", ringShown)) << gameReport();
    ASSERT_TRUE(pressUntil("Tab", [&unreachable] { return unreachable.connectsWaiting() > 0; }))
        << gameReport();

    // Timed until the game lets the connect go, and until it has ended.
    const auto before = std::chrono::steady_clock::now();
    const auto msSince = [before] {
        return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - before)
            .count();
    };
    closeWindow();
    bool gone = false;
    long long letGoMs = -1;
    while (!gone && msSince() < 30000) {
        if (letGoMs < 0 && unreachable.connectsWaiting() == 0) letGoMs = msSince();
        gone = !gameRunning();
        if (!gone) std::this_thread::sleep_for(5ms);
    }
    const long long endMs = msSince();
    ASSERT_TRUE(gone) << gameReport();
    EXPECT_EQ(gameExitStatus, 0) << gameReport();
    // The connect, just begun, would hold the game for its 3 s limit. An idle
    // machine lets it go and ends the game in well under 0.5 s; the bounds
    // leave room for a loaded one.
    if (letGoMs < 0) letGoMs = endMs;  // let go as the game ended
    EXPECT_LT(letGoMs, 1000);
#ifndef __SANITIZE_ADDRESS__
    // The sanitizer build checks for leaks at exit, which takes seconds.
    EXPECT_LT(endMs, 1000);
#endif
}
