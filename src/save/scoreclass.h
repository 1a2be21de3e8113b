#pragma once
// Client of the online leaderboard service: posts best times, asks for the best
// scores of a board and turns the answer into the table the leaderboard screen
// shows. Requests go out on the form facility's worker threads: new scores one
// at a time in the order made, a list request beside them as soon as the scores
// made before it were sent, replacing an older list request. Answers come back
// on those threads into newResponse and requestFailed. Everything else runs on
// the main thread.
#include <array>
#include <cstdint>
#include <mutex>
#include <string>

#include "toolkit/ofxHttpUtils.h"
#include "toolkit/ofxXmlSettings.h"

// One leaderboard row.
struct scoreentry {
    std::string name = "ERROR";
    int score = 0;  // a time in game steps
    int rank = 0;   // 1 for the first row
};

class scoreclass {
public:
    static constexpr int maxRows = 500;

    // requestState values.
    static constexpr int stateIdle = 0;          // no list awaited
    static constexpr int stateRequested = 1;     // a list request was queued
    static constexpr int stateAwaitHook = 2;     // never reached on this platform
    static constexpr int stateAwaitHookDone = 3; // never reached on this platform
    static constexpr int stateAnswered = 6;      // the latest list request was answered or failed
    static constexpr int stateShown = 100;       // the answer was processed and is shown

    // Service address and credentials from the build settings.
    scoreclass();
    // Explicit service address and credentials (the address without a trailing path,
    // e.g. "http://host:port"). An empty address sends nothing.
    scoreclass(const std::string& baseAddress, const std::string& apiKey, const std::string& gameId);
    ~scoreclass();  // unsubscribes, then stops the worker and waits for it
    scoreclass(const scoreclass&) = delete;
    scoreclass& operator=(const scoreclass&) = delete;

    // Subscribes newResponse and requestFailed to the facility's answers and
    // failures and starts its worker.
    void init();
    // Unsubscribes and stops the worker; called by the destructor, harmless twice.
    void stop();

    // Queues a request for the best scores of board 0..5 under a number of its
    // own, which becomes the latest list request; requestState := 1. It goes
    // out once the new scores queued before it were sent (a few seconds at
    // most), beside the last of them, whose answer may still be awaited; an
    // older list request still queued or in progress is dropped: its answer
    // could never be shown.
    // With no service address it fails at once (requestState 6, no list).
    void getleaderboard(int board);
    // Queues a new score (a time in steps) for board 0..5 under userName. New
    // scores are all sent, one at a time in the order made.
    void reportScore(int board, int timeSteps);
    void reportAchievement(int n);
    // Answer handler; runs on one of the facility's worker threads. Every answer is
    // stored; only the answer to the latest list request moves requestState from
    // 1 to 6. An answer to an earlier list request is logged as stale.
    void newResponse(ofxHttpResponse& response);
    // Failure handler; runs on one of the facility's worker threads. The failure of the
    // latest list request ends its wait as an answer would (requestState 1 to
    // 6), with no list; any other failure changes nothing.
    void requestFailed(ofxHttpFailure& failure);
    // Fills globalRows from the answer to the latest list request (main thread).
    // When that request failed, the list has no rows.
    void processleaderboards();
    // requestState := 0, both counts := 0; the list request still out is
    // dropped, as no list is awaited.
    void resetleaderboards();

    // requestState as the screens see it, under responseLock.
    int getRequestState();
    void setRequestState(int state);

    void awaitleaderboardsHook() {}
    void frameHook() {}
    void recordsDeletedHook() {}
    // Hooks for services this platform has no use for; nothing calls them.
    void spareHookA() {}
    void spareHookB() {}
    void spareHookC() {}
    void spareHookD() {}
    void spareHookE() {}
    static std::string leaderboardId(int board);

    std::array<scoreentry, maxRows> friendRows{};  // nothing fills it
    std::array<scoreentry, maxRows> globalRows{};  // rows of the last processed answer
    int friendCount = 0;
    int playerCount = 0;   // rows of globalRows taken from the last answer
    int friendOwnRow = 1;
    int ownRow = 1;        // row whose name equals userName; -1 when none
    int firstRowShown = 0; // ownRow - 10, at least 0
    ofxXmlSettings responseDoc; // the last answer, parsed (guarded by responseLock)
    // The answer to the latest list request, parsed: what the list shows, kept
    // apart so that no later answer can replace it before it is processed
    // (guarded by responseLock).
    ofxXmlSettings listDoc;
    std::string responseBody;   // the last answer's body (guarded by responseLock)
    ofxHttpForm leaderboardForm;
    int responseArrived = 0;    // guarded by responseLock
    ofxHttpUtils formPoster;
    std::string userName = "PLAYER";
    int requestState = stateIdle;  // guarded by responseLock
    // Number of the latest list request; its forms carry it as their tag, and
    // new-score forms carry 0 (guarded by responseLock).
    std::uint64_t latestListRequest = 0;
    // The latest list request failed: no answer, no list (guarded by responseLock).
    bool listFailed = false;
    std::mutex responseLock;

private:
    void queueRequest(const char* path, std::uint64_t listRequest);
    bool serviceConfigured();

    std::string serviceAddress;
    std::string serviceKey;
    std::string serviceGameId;
    bool missingAddressLogged = false;
};
