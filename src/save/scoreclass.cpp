#include "save/scoreclass.h"

#include <algorithm>
#include <cstddef>

#include "toolkit/ofLog.h"
#include "toolkit/ofUtils.h"

#ifndef ZV_LEADERBOARD_URL
#define ZV_LEADERBOARD_URL ""
#endif
#ifndef ZV_LEADERBOARD_API_KEY
#define ZV_LEADERBOARD_API_KEY ""
#endif
#ifndef ZV_LEADERBOARD_GAME_ID
#define ZV_LEADERBOARD_GAME_ID ""
#endif

namespace {

const char* const logModule = "scoreid";

const char* const bestScoresPath = "/api/getBestScores";
const char* const createScorePath = "/api/createScore";

// Deeper nesting than any answer of the service needs. The XML parser recurses
// once per level, so a hostile answer nested a million deep would overflow the
// worker's stack: such answers are refused before parsing.
constexpr int maxAnswerDepth = 64;
constexpr std::size_t shownNameLength = 16;

void logNotice(const std::string& message) { ofLogModule(OF_LOG_NOTICE, logModule, message); }

// Highest element nesting of an XML text, counted without parsing it. Comments,
// CDATA, declarations and quoted attribute values are skipped, so what they
// contain never hides a level.
int nestingDepth(const std::string& text) {
    int depth = 0;
    int deepest = 0;
    std::size_t i = 0;
    const std::size_t n = text.size();
    auto skipPast = [&text, &i](const char* terminator) {
        const std::size_t end = text.find(terminator, i);
        i = (end == std::string::npos) ? text.size() : end + std::char_traits<char>::length(terminator);
    };
    while (i < n) {
        if (text[i] != '<') {
            ++i;
            continue;
        }
        if (text.compare(i, 4, "<!--") == 0) {
            i += 4;
            skipPast("-->");
        } else if (text.compare(i, 9, "<![CDATA[") == 0) {
            i += 9;
            skipPast("]]>");
        } else if (text.compare(i, 2, "<?") == 0 || text.compare(i, 2, "<!") == 0) {
            i += 2;
            skipPast(">");
        } else if (text.compare(i, 2, "</") == 0) {
            i += 2;
            skipPast(">");
            depth = std::max(depth - 1, 0);
        } else {
            // An opening tag: find its end outside quoted attribute values.
            ++i;
            char quote = 0;
            bool selfClosing = false;
            while (i < n) {
                const char c = text[i];
                if (quote) {
                    if (c == quote) quote = 0;
                } else if (c == '"' || c == '\'') {
                    quote = c;
                } else if (c == '>') {
                    selfClosing = text[i - 1] == '/';
                    break;
                }
                ++i;
            }
            ++i;
            if (!selfClosing) deepest = std::max(deepest, ++depth);
        }
    }
    return deepest;
}

// The name as the list shows it: ASCII upper case, at most 16 characters, with
// the characters the font uses for markup turned into blanks.
std::string shownName(const std::string& received) {
    std::string name = received.substr(0, shownNameLength);
    for (char& c : name) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        if (c == '|' || c == '[' || c == ']') c = ' ';
    }
    return name;
}

}  // namespace

scoreclass::scoreclass() : scoreclass(ZV_LEADERBOARD_URL, ZV_LEADERBOARD_API_KEY, ZV_LEADERBOARD_GAME_ID) {}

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
    formPoster.start();
}

void scoreclass::stop() {
    ofRemoveListener(formPoster.newResponseEvent, this, &scoreclass::newResponse);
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

void scoreclass::queueRequest(const char* path) {
    leaderboardForm.clearFormFields();
    leaderboardForm.action = serviceAddress + path;
    leaderboardForm.method = OFX_HTTP_POST;
}

void scoreclass::getleaderboard(int board) {
    logNotice("getleaderboard: " + std::to_string(board));
    {
        std::lock_guard<std::mutex> lock(responseLock);
        responseArrived = 0;
        requestState = stateRequested;
    }
    queueRequest(bestScoresPath);
    leaderboardForm.addFormField("api_key", serviceKey);
    leaderboardForm.addFormField("game_id", serviceGameId);
    leaderboardForm.addFormField("response", "XML");
    leaderboardForm.addFormField("order_by", "score");
    leaderboardForm.addFormField("order", "desc");
    leaderboardForm.addFormField("limit", "100");
    leaderboardForm.addFormField("difficulty", std::to_string(board + 1));
    if (serviceConfigured()) formPoster.addForm(leaderboardForm);
}

void scoreclass::reportScore(int board, int timeSteps) {
    logNotice("reportScore: t=" + std::to_string(board) + ", tim=" + std::to_string(timeSteps));
    queueRequest(createScorePath);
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
    // Parse before taking the lock so the main thread never waits on the parser.
    TiXmlDocument parsed;
    const std::string& body = response.responseBody;
    if (!body.empty()) {
        if (nestingDepth(body) > maxAnswerDepth) {
            ofLogModule(OF_LOG_WARNING, logModule, "answer nested too deeply; ignored");
        } else {
            parsed.Parse(body.c_str());
            if (parsed.Error()) {
                // A partial tree of a broken answer is not a list: drop it.
                ofLogModule(OF_LOG_WARNING, logModule,
                            std::string("answer is not well-formed XML: ") + parsed.ErrorDesc());
                parsed.Clear();
            }
        }
    }
    std::lock_guard<std::mutex> lock(responseLock);
    responseBody = body;
    responseDoc = parsed;
    responseArrived = 1;
    if (requestState == stateRequested) requestState = stateAnswered;
}

void scoreclass::processleaderboards() {
    logNotice("processleaderboards");
    std::lock_guard<std::mutex> lock(responseLock);
    const TiXmlElement* scores = responseDoc.FirstChildElement("scores");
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
            if (const char* value = scoreElement->Attribute("score")) score = ofToInt(value);
        }
        if (name == userName) ownRow = rows;
        row.name = shownName(name);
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
