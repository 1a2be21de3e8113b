#include "save/scoreclass.h"

#include <algorithm>
#include <cstddef>

#include "save/nametext.h"
#include "toolkit/ofLog.h"

namespace {

const char* const logModule = "scoreid";

const char* const bestScoresPath = "/api/getBestScores";
const char* const createScorePath = "/api/createScore";

// The tag of forms that are no list request.
constexpr std::uint64_t noListRequest = 0;

// Characters of a received name that the list shows.
constexpr std::size_t shownNameLength = 16;

void logNotice(const std::string& message) { ofLogModule(OF_LOG_NOTICE, logModule, message); }

}  // namespace

scoreclass::scoreclass(const std::string& baseAddress, const std::string& apiKey, const std::string& gameId)
    : serviceAddress(baseAddress), serviceKey(apiKey), serviceGameId(gameId) {
    // The address is joined with paths that begin with "/".
    while (!serviceAddress.empty() && serviceAddress.back() == '/') serviceAddress.pop_back();
}

scoreclass::~scoreclass() { stop(); }

void scoreclass::init() {
    logNotice("init");
    ofRemoveListener(formPoster.newResponseEvent, this, &scoreclass::newResponse);
    ofAddListener(formPoster.newResponseEvent, this, &scoreclass::newResponse);
    ofRemoveListener(formPoster.requestFailedEvent, this, &scoreclass::requestFailed);
    ofAddListener(formPoster.requestFailedEvent, this, &scoreclass::requestFailed);
    formPoster.start();
}

void scoreclass::stop() {
    ofRemoveListener(formPoster.newResponseEvent, this, &scoreclass::newResponse);
    ofRemoveListener(formPoster.requestFailedEvent, this, &scoreclass::requestFailed);
    formPoster.stop();
}

bool scoreclass::serviceConfigured() {
    if (!serviceAddress.empty()) return true;
    if (!missingAddressLogged) {
        logNotice("no leaderboard address configured; nothing is sent");
        missingAddressLogged = true;
    }
    return false;
}

void scoreclass::queueRequest(const char* path, std::uint64_t listRequest) {
    leaderboardForm.clearFormFields();
    leaderboardForm.tag = listRequest;
    leaderboardForm.newestOnly = false;
    leaderboardForm.action = serviceAddress + path;
    leaderboardForm.method = OFX_HTTP_POST;
}

void scoreclass::getleaderboard(int board) {
    logNotice("getleaderboard: " + std::to_string(board));
    std::uint64_t number = 0;
    {
        std::lock_guard<std::mutex> lock(responseLock);
        responseArrived = 0;
        requestState = stateRequested;
        listFailed = false;
        number = ++latestListRequest;
    }
    queueRequest(bestScoresPath, number);
    // Only the latest list can be shown: it takes the place of an older list
    // request, and goes out once the scores queued before it were sent (so the
    // list can hold them), waiting for them a few seconds at most.
    leaderboardForm.newestOnly = true;
    leaderboardForm.addFormField("api_key", serviceKey);
    leaderboardForm.addFormField("game_id", serviceGameId);
    leaderboardForm.addFormField("response", "XML");
    leaderboardForm.addFormField("order_by", "score");
    leaderboardForm.addFormField("order", "desc");
    leaderboardForm.addFormField("limit", "100");
    leaderboardForm.addFormField("difficulty", std::to_string(board + 1));
    if (serviceConfigured()) {
        formPoster.addForm(leaderboardForm);
        return;
    }
    // No list can come: the board shows its error line at once instead of
    // waiting for ever.
    std::lock_guard<std::mutex> lock(responseLock);
    listFailed = true;
    requestState = stateAnswered;
}

void scoreclass::reportScore(int board, int timeSteps) {
    logNotice("reportScore: t=" + std::to_string(board) + ", tim=" + std::to_string(timeSteps));
    queueRequest(createScorePath, noListRequest);
    leaderboardForm.addFormField("api_key", serviceKey);
    leaderboardForm.addFormField("game_id", serviceGameId);
    leaderboardForm.addFormField("response", "XML");
    leaderboardForm.addFormField("score", std::to_string(timeSteps));
    leaderboardForm.addFormField("username", userName);
    leaderboardForm.addFormField("difficulty", std::to_string(board + 1));
    if (serviceConfigured()) formPoster.addForm(leaderboardForm);
}

void scoreclass::reportAchievement(int n) { logNotice("reportAchievement: " + std::to_string(n)); }

void scoreclass::newResponse(ofxHttpResponse& response) {
    logNotice("newResponse");
    // Parsed before the lock is taken, so the main thread never waits on the
    // parser. An answer the XML facility refuses (not well-formed, nested too
    // deep, ...) leaves the document empty: it is no list.
    ofxXmlSettings parsed;
    const std::string& body = response.responseBody;
    if (!body.empty() && !parsed.loadFromBuffer(body)) {
        ofLogModule(OF_LOG_WARNING, logModule, "answer refused: " + parsed.getLoadError());
    }
    // A list answer also gets a copy of its own, in case it is the one awaited.
    const bool listAnswer = response.formTag != noListRequest;
    ofxXmlSettings listParsed;
    if (listAnswer && !body.empty()) listParsed.loadFromBuffer(body);

    std::lock_guard<std::mutex> lock(responseLock);
    responseBody = body;
    responseDoc.swap(parsed);
    responseArrived = 1;
    if (!listAnswer) return;
    // A newer list request replaces an older one, but an answer already on its
    // way when the newer one was made can still arrive: it belongs to another
    // board.
    if (response.formTag != latestListRequest) {
        ofLogModule(OF_LOG_NOTICE, logModule,
                    "newResponse: answer to list request " + std::to_string(response.formTag) +
                        " dropped as stale (latest is " + std::to_string(latestListRequest) + ")");
        return;
    }
    if (requestState == stateRequested) {
        listDoc.swap(listParsed);
        requestState = stateAnswered;
    }
}

void scoreclass::requestFailed(ofxHttpFailure& failure) {
    // The facility has logged the failure; a new score's or an earlier list's
    // failure leaves the awaited list alone.
    std::lock_guard<std::mutex> lock(responseLock);
    if (failure.formTag == noListRequest || failure.formTag != latestListRequest) return;
    if (requestState == stateRequested) {
        listFailed = true;
        requestState = stateAnswered;
    }
}

void scoreclass::processleaderboards() {
    logNotice("processleaderboards");
    std::lock_guard<std::mutex> lock(responseLock);
    if (listFailed) {
        // The screen shows its error line in place of rows.
        playerCount = 0;
        ownRow = -1;
        firstRowShown = 0;
        return;
    }
    // One walk over the rows: looking each row up by its index would pass every
    // earlier sibling again, which a hostile answer can make take seconds.
    const TiXmlElement* scores = listDoc.document().FirstChildElement("scores");
    if (!scores) {
        ofLogModule(OF_LOG_WARNING, logModule, "answer holds no scores element");
        return;
    }
    int rows = 0;
    ownRow = -1;
    friendOwnRow = -1;
    for (const TiXmlElement* player = scores->FirstChildElement("player"); player && rows < maxRows;
         player = player->NextSiblingElement("player")) {
        scoreentry& row = globalRows[static_cast<std::size_t>(rows)];
        const char* receivedName = player->Attribute("username");
        const std::string name = receivedName ? receivedName : "PLAYER";
        int score = 0;
        if (const TiXmlElement* scoreElement = player->FirstChildElement("score")) {
            if (const char* value = scoreElement->Attribute("score")) score = ofxXmlSettings::parseInt(value);
        }
        if (name == userName) ownRow = rows;
        row.name = save::boardName(name, shownNameLength);
        row.score = score;
        row.rank = rows + 1;
        ++rows;
    }
    playerCount = rows;
    firstRowShown = std::max(ownRow - 10, 0);
}

void scoreclass::resetleaderboards() {
    logNotice("resetleaderboards");
    {
        std::lock_guard<std::mutex> lock(responseLock);
        requestState = stateIdle;
    }
    // No list is awaited now: the request still out could never be shown.
    formPoster.dropNewestOnlyForm();
    friendCount = 0;
    playerCount = 0;
}

int scoreclass::getRequestState() {
    std::lock_guard<std::mutex> lock(responseLock);
    return requestState;
}

void scoreclass::setRequestState(int state) {
    std::lock_guard<std::mutex> lock(responseLock);
    requestState = state;
}

std::string scoreclass::leaderboardId(int board) {
    switch (board) {
        case 1: return "LEADERBOARD_VORTANER";
        case 2: return "LEADERBOARD_VORTANEST";
        case 3: return "LEADERBOARD_HYPERVORTANE";
        case 4: return "LEADERBOARD_HYPERVORTANER";
        case 5: return "LEADERBOARD_HYPERVORTANEST";
        default: return "LEADERBOARD_VORTANE";
    }
}
