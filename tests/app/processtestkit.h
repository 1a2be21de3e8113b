#pragma once
// Helpers for tests that drive other programs: shell commands read back, and
// waiting for a spawned game to end.
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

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

// The text without the spaces and newlines around it.
inline std::string trimmed(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    while (!text.empty() && text.front() == ' ') text.erase(text.begin());
    return text;
}

// Waits for the child to end: its exit status (128 + signal when killed), or -1
// when it did not end in time. An ended child's pid becomes -1.
inline int waitForExit(pid_t& pid, int seconds) {
    for (int k = 0; k < seconds * 20; ++k) {
        int status = 0;
        if (::waitpid(pid, &status, WNOHANG) == pid) {
            pid = -1;
            if (WIFEXITED(status)) return WEXITSTATUS(status);
            return 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return -1;
}
