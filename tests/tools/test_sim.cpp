// The headless simulator as a whole: determinism, a stored regression hash, and
// a bot that survives a level's length on every level.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <sstream>
#include <string>

namespace {

std::map<std::string, std::string> runSim(const std::string& arguments) {
    const std::string command = std::string(ZV_BINARY_DIR) + "/zarvivortane-sim " + arguments;
    FILE* pipe = popen(command.c_str(), "r");
    std::string output;
    if (pipe != nullptr) {
        char buffer[512];
        while (fgets(buffer, sizeof buffer, pipe) != nullptr) output += buffer;
        EXPECT_EQ(pclose(pipe), 0) << command;
    }
    std::map<std::string, std::string> fields;
    std::istringstream words(output);
    std::string word;
    while (words >> word) {
        const auto equals = word.find('=');
        if (equals != std::string::npos) fields[word.substr(0, equals)] = word.substr(equals + 1);
    }
    EXPECT_EQ(fields.size(), 6u) << "output of " << command << ":\n" << output;
    return fields;
}

}  // namespace

TEST(Simulator, SameArgumentsSameHash) {
    const auto first = runSim("--seed 42 --steps 4000 --level 1");
    const auto second = runSim("--seed 42 --steps 4000 --level 1");
    EXPECT_EQ(first.at("hash"), second.at("hash"));
    EXPECT_EQ(first.at("steps"), "4000");
    const auto other = runSim("--seed 43 --steps 4000 --level 1");
    EXPECT_NE(first.at("hash"), other.at("hash"));
}

// The stored hash pins the whole game step. When the game's behaviour changes on
// purpose (for instance when the scripted scenes are filled in), run the same
// command and store the new value.
TEST(Simulator, RegressionHash) {
    const auto fields = runSim("--seed 1 --steps 6000 --level 0");
    EXPECT_EQ(fields.at("hash"), "34ae1c17a8ebc29e");
}

TEST(Simulator, DodgeBotOutlastsALevelEverywhere) {
    for (const char* level : {"0", "1", "2"}) {
        for (const char* hyper : {"", " --hyper"}) {
            const std::string arguments = std::string("--seed 1 --steps 20000 --level ") + level + hyper;
            const auto fields = runSim(arguments);
            EXPECT_GE(std::stol(fields.at("longest")), 3600) << arguments;
            EXPECT_GT(std::stol(fields.at("max_walls")), 0) << arguments;
        }
    }
}

TEST(Simulator, IdleBotDiesAndRetries) {
    const auto fields = runSim("--seed 5 --steps 3000 --level 2 --bot idle");
    EXPECT_GE(std::stol(fields.at("deaths")), 2);
    EXPECT_LT(std::stol(fields.at("longest")), 3600);
}

TEST(Simulator, RejectsBadArguments) {
    const std::string command = std::string(ZV_BINARY_DIR) + "/zarvivortane-sim --level 7 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    char buffer[256];
    while (fgets(buffer, sizeof buffer, pipe) != nullptr) {
    }
    const int status = pclose(pipe);
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 2);
}
