// The headless simulator as a whole: determinism, a stored regression hash, a
// bot that survives a level's length on every level, and bots that keep playing.
#include <gtest/gtest.h>

#include <sys/wait.h>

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
    EXPECT_EQ(fields.size(), 8u) << "output of " << command << ":\n" << output;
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

// The stored hash pins the whole game step, over several runs: a level completed,
// its result, the ring and the retries after it. When the game's behaviour
// changes on purpose, run the same command and store the new value.
TEST(Simulator, RegressionHash) {
    const auto fields = runSim("--seed 1 --steps 40000 --level 0");
    EXPECT_EQ(fields.at("hash"), "8e54624b277eac6c");
    EXPECT_GE(std::stol(fields.at("runs")), 3);
}

// After a run ends, whatever screen it ends on (a death, a level's result, the
// ring it opens), the next run starts: a long session is spent playing, not
// waiting on a screen that swallows the bot's keys.
TEST(Simulator, BotsKeepStartingRunsOnEveryLevel) {
    for (const char* level : {"0", "1", "2"}) {
        for (const char* hyper : {"", " --hyper"}) {
            const std::string common = std::string("--seed 1 --steps 100000 --level ") + level + hyper;
            const auto dodge = runSim(common);
            const long runs = std::stol(dodge.at("runs"));
            // Every run but the last ends with a death.
            EXPECT_GE(std::stol(dodge.at("deaths")), runs - 1) << common;
            // The dodge bot's runs last thousands of steps; all the rest is the
            // short way from a death back into the next run.
            EXPECT_GE(runs, 5) << common;
            EXPECT_GT(std::stol(dodge.at("played")), 85000) << common;

            const auto idle = runSim(common + " --bot idle");
            EXPECT_GE(std::stol(idle.at("runs")), 200) << common << " --bot idle";
            EXPECT_GE(std::stol(idle.at("deaths")), std::stol(idle.at("runs")) - 1) << common << " --bot idle";
        }
    }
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

TEST(Simulator, HelpPrintsUsage) {
    const std::string command = std::string(ZV_BINARY_DIR) + "/zarvivortane-sim --help";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    char buffer[256];
    while (fgets(buffer, sizeof buffer, pipe) != nullptr) output += buffer;
    const int status = pclose(pipe);
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(output.rfind("usage: zarvivortane-sim ", 0), 0u) << output;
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

// The simulator is the game logic alone: it loads no window system, GL or sound
// library, so the game logic cannot come to need one unnoticed.
TEST(Simulator, LoadsNoWindowGlOrSoundLibrary) {
    const std::string command = "ldd " + std::string(ZV_BINARY_DIR) + "/zarvivortane-sim";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    char buffer[512];
    while (fgets(buffer, sizeof buffer, pipe) != nullptr) output += buffer;
    ASSERT_EQ(pclose(pipe), 0) << command;
    ASSERT_NE(output.find("libc.so"), std::string::npos) << output;
    for (const char* library : {"libGL.so", "libGLX.so", "libOpenGL.so", "libGLU.so", "libGLEW.so", "libglut.so",
                                "libopenal.so", "libX11.so"})
        EXPECT_EQ(output.find(library), std::string::npos) << library << " in\n" << output;
}
