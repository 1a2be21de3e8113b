#pragma once
// Helpers for tests that drive other programs: shell commands read back, a
// private X server, starting the game in an environment of the test's choosing,
// and waiting for a spawned game to end.
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

// Runs a shell command and returns its standard output.
inline std::string commandOutput(const std::string& command) {
    std::string output;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[256];
        while (fgets(buffer, sizeof buffer, pipe)) output += buffer;
        pclose(pipe);
    }
    return output;
}

inline bool onPath(const std::string& tool) { return !commandOutput("command -v " + tool).empty(); }

// The text without the spaces and newlines around it.
inline std::string trimmed(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    while (!text.empty() && text.front() == ' ') text.erase(text.begin());
    return text;
}

// How a child ended, from its wait status, in the words a failed check shows:
// "exited with status 1", "was killed by signal 11 (Segmentation fault)".
inline std::string endingText(int waitStatus) {
    if (WIFEXITED(waitStatus)) return "exited with status " + std::to_string(WEXITSTATUS(waitStatus));
    if (WIFSIGNALED(waitStatus)) {
        const int signal = WTERMSIG(waitStatus);
        const char* name = ::strsignal(signal);
        return "was killed by signal " + std::to_string(signal) + " (" + (name ? name : "unknown") + ")" +
               (WCOREDUMP(waitStatus) ? ", core dumped" : "");
    }
    return "ended with wait status " + std::to_string(waitStatus);
}

// The exit status a shell would report: 128 + the signal when killed.
inline int exitStatusOf(int waitStatus) {
    if (WIFEXITED(waitStatus)) return WEXITSTATUS(waitStatus);
    return 128 + (WIFSIGNALED(waitStatus) ? WTERMSIG(waitStatus) : 0);
}

// Whether the child still runs. A child that has ended is reaped: its pid
// becomes -1, `ending` says how it ended (its exit status or signal) and
// `exitStatus`, when given, receives its exit status.
inline bool stillRunning(pid_t& pid, std::string& ending, int* exitStatus = nullptr) {
    if (pid <= 0) return false;
    int status = 0;
    const pid_t waited = ::waitpid(pid, &status, WNOHANG);
    if (waited == 0) return true;
    ending = waited == pid ? endingText(status) : "could not be waited for (" + std::string(::strerror(errno)) + ")";
    if (exitStatus) *exitStatus = waited == pid ? exitStatusOf(status) : -1;
    pid = -1;
    return false;
}

// Whether the child still runs or how it ended, for a failed check's message:
// "the game still runs", "the game was killed by signal 6 (Aborted)". A child
// that has ended is reaped (see stillRunning).
inline std::string childState(pid_t& pid, std::string& ending, const std::string& name = "the game") {
    if (stillRunning(pid, ending)) return name + " still runs";
    return name + " " + (ending.empty() ? "was not started" : ending);
}

// Waits for the child to end: its exit status (128 + signal when killed), or -1
// when it did not end in time. An ended child's pid becomes -1, and `ending`,
// when given, says how it ended.
inline int waitForExit(pid_t& pid, int seconds, std::string* ending = nullptr) {
    // No pid is no child: waitpid(-1) would reap any child of the test (its X server).
    if (pid <= 0) return -1;
    for (int k = 0; k < seconds * 20; ++k) {
        int status = 0;
        if (::waitpid(pid, &status, WNOHANG) == pid) {
            pid = -1;
            if (ending) *ending = endingText(status);
            return exitStatusOf(status);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return -1;
}

// A private X server (so no other test's window can take the keyboard, and a
// test may change its screen); its display number is read from the pipe it
// reports it on. The screen is given as Xvfb takes it (WIDTHxHEIGHTxDEPTH); its
// size is also the largest a resolution change can give it.
class privatexserver {
public:
    privatexserver() = default;
    privatexserver(const privatexserver&) = delete;
    privatexserver& operator=(const privatexserver&) = delete;
    bool start(const std::string& screen = "1024x768x24") {
        int fds[2];
        if (pipe(fds) != 0) return false;
        const std::string fd = std::to_string(fds[1]);
        // -noreset: a server that resets as its last client leaves drops a client
        // (the game, xdotool) that is connecting at that moment.
        std::vector<std::string> args = {"Xvfb", "-displayfd", fd, "-screen", "0", screen,
                                         "-nolisten", "tcp", "-noreset"};
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        // Nothing of the test's output stays open in the server, so a test that
        // dies is reported at once, not when the server is gone.
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        const int spawned = posix_spawnp(&pid, "Xvfb", &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        if (spawned != 0) {
            close(fds[0]);
            pid = -1;
            return false;
        }
        std::string number;
        char c = 0;
        while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        close(fds[0]);
        if (number.empty()) return false;
        display = ":" + number;
        return true;
    }
    ~privatexserver() {
        if (pid > 0) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
    }
    pid_t pid = -1;
    std::string display;
};

// A setting for a game whose memory a test measures. AddressSanitizer holds
// back freed memory (up to 256 MB) to catch its later use, so a sanitizer
// build's game grows by what it frees for as long as it runs, and a slow start
// counts against its size. Held back little, what stays resident is what the
// game holds. The test's own sanitizer options stay; other builds ignore it.
inline std::string sanitizerSettingForMeasuring() {
    const char* own = std::getenv("ASAN_OPTIONS");
    return std::string("ASAN_OPTIONS=") + (own != nullptr && *own != '\0' ? std::string(own) + ":" : "") +
           "quarantine_size_mb=16";
}

// Starts a game binary in `folder` with the test's own environment (sanitizer
// settings and the like) where `settings` ("NAME=value") take the place of the
// variables of those names; standard output and error go to the log file.
// Returns the child's pid, or -1.
inline pid_t spawnGame(const std::string& binary, const std::vector<std::string>& settings,
                       const std::string& folder, const std::string& logPath) {
    std::vector<std::string> env = settings;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        const std::string name = entry.substr(0, entry.find('=') + 1);
        bool replaced = false;
        for (const std::string& setting : settings) replaced = replaced || setting.compare(0, name.size(), name) == 0;
        if (!replaced) env.push_back(entry);
    }
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string program = binary;
    char* argv[] = {program.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    posix_spawn_file_actions_addopen(&actions, 1, logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, binary.c_str(), &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    return spawned == 0 ? pid : -1;
}
