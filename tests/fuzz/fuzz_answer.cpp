// A leaderboard answer as the client takes it: the input is the body of the
// answer to the list request awaited; newResponse stores it (on the
// HTTP worker in the game) and processleaderboards fills the rows, as the
// leaderboard screen has it done. The rows must be fit to draw.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzzsupport.h"
#include "save/scoreclass.h"

namespace {

const char* const target = "fuzz_answer";

// C0 controls, DEL and the C1 controls would move the text to another row.
bool showable(const std::string& name) {
    std::size_t characters = 0;
    for (std::size_t at = 0; at < name.size(); ++characters) {
        const std::size_t length = save::utf8CharacterLength(name, at);
        if (length == 0) return false;
        const unsigned char first = static_cast<unsigned char>(name[at]);
        if (length == 1 && (first < 0x20 || first == 0x7F || (first >= 'a' && first <= 'z') || first == '|' ||
                            first == '[' || first == ']')) {
            return false;
        }
        if (length == 2 && first == 0xC2 && static_cast<unsigned char>(name[at + 1]) < 0xA0) return false;
        at += length;
    }
    return characters <= 16;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = (silenceNotices(), true);
    (void)quiet;
    static scoreclass client{"", "", ""};  // no address: nothing is ever sent

    client.resetleaderboards();
    client.getleaderboard(0);
    ofxHttpResponse response;
    response.formTag = client.leaderboardForm.tag;
    response.status = 200;
    response.responseBody.assign(reinterpret_cast<const char*>(data), size);
    client.newResponse(response);
    requireThat(client.getRequestState() == scoreclass::stateAnswered, target, "an answer did not arrive");
    client.processleaderboards();

    requireThat(client.playerCount >= 0 && client.playerCount <= scoreclass::maxRows, target, "row count out of range");
    if (client.listDoc.document().FirstChildElement("scores") != nullptr) {
        requireThat(client.ownRow >= -1 && client.ownRow < client.playerCount, target, "own row out of range");
        requireThat(client.firstRowShown == (client.ownRow > 10 ? client.ownRow - 10 : 0), target,
                    "first row shown does not follow the own row");
    } else {
        requireThat(client.playerCount == 0, target, "rows from an answer without a list");
    }
    for (int i = 0; i < client.playerCount; ++i) {
        const scoreentry& row = client.globalRows[static_cast<std::size_t>(i)];
        requireThat(row.rank == i + 1, target, "rank out of order");
        requireThat(showable(row.name), target, "a name that cannot be drawn on one row");
    }
    return 0;
}
