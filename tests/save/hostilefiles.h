#pragma once
// What can stand where the game expects a file it reads (a save file, the font,
// a sound): a FIFO, a device, a socket, a folder, a link to /dev/zero, a file
// far too large, a file it may not read. Each is made for real in a test's
// temporary folder. Readers that could block or read without end are run in a
// child process with a deadline, so that a fault fails the test instead of
// hanging it.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <ftw.h>
#include <grp.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace hostilefiles {

// The unprivileged user a root test drops to, to meet permissions.
constexpr uid_t nobodyId = 65534;

// A node that is not a regular file, made at `path`. False with `skip` set
// when this test may not make it here.
struct placement {
    const char* what;  // as the game's log line names it: "a FIFO", "a folder", ...
    std::function<bool(const std::string& path, std::string& skip)> make;

    // Makes it at the path; says why when it is skipped here.
    bool makeAt(const std::string& path) const {
        std::string skip;
        if (make(path, skip)) return true;
        std::printf("skipped %s: %s\n", what, skip.c_str());
        return false;
    }
};

inline bool makeFifo(const std::string& path, std::string& skip) {
    if (::mkfifo(path.c_str(), 0666) == 0) return true;
    skip = std::string("mkfifo: ") + std::strerror(errno);
    return false;
}

inline bool makeFolder(const std::string& path, std::string& skip) {
    if (::mkdir(path.c_str(), 0777) == 0) return true;
    skip = std::string("mkdir: ") + std::strerror(errno);
    return false;
}

// A bound Unix socket; the node stays after the socket is closed.
inline bool makeSocket(const std::string& path, std::string& skip) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path) {
        skip = "socket path too long";
        return false;
    }
    std::strcpy(address.sun_path, path.c_str());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    const bool bound = fd >= 0 && ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    if (!bound) skip = std::string("socket: ") + std::strerror(errno);
    if (fd >= 0) ::close(fd);
    return bound;
}

// A link to a device node made beside it: the test's own, never the
// machine's, so that code that wrongly saves through the link replaces only
// the test's node (a save once turned the device behind a link into a file).
inline bool makeLinkToOwnNode(const std::string& path, unsigned minor, std::string& skip) {
    const std::string device = path + ".device";
    if (::mknod(device.c_str(), S_IFCHR | 0666, makedev(1, minor)) != 0) {
        skip = std::string("cannot make a device node here (") + std::strerror(errno) + "); needs root";
        return false;
    }
    if (::symlink(device.c_str(), path.c_str()) == 0) return true;
    skip = std::string("symlink: ") + std::strerror(errno);
    return false;
}

// A null device: reads end at once.
inline bool makeLinkToOwnDevice(const std::string& path, std::string& skip) {
    return makeLinkToOwnNode(path, 3, skip);
}

// A zero device: reads never end. A test that may not make its own links to
// the machine's /dev/zero, which it cannot replace either.
inline bool makeLinkToZeroDevice(const std::string& path, std::string& skip) {
    if (::geteuid() == 0) return makeLinkToOwnNode(path, 5, skip);
    if (::symlink("/dev/zero", path.c_str()) == 0) return true;
    skip = std::string("symlink: ") + std::strerror(errno);
    return false;
}

// Everything that is not a regular file and may stand in a file's place.
inline std::vector<placement> nonRegularPlacements() {
    return {
        {"a FIFO", makeFifo},
        {"a character device", makeLinkToOwnDevice},
        {"a character device", makeLinkToZeroDevice},
        {"a folder", makeFolder},
        {"a socket", makeSocket},
    };
}

// The type of what `path` leads to (links followed), 0 when nothing is there.
inline mode_t typeAt(const std::string& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 ? (status.st_mode & S_IFMT) : 0;
}

inline bool isLink(const std::string& path) {
    struct stat status {};
    return ::lstat(path.c_str(), &status) == 0 && S_ISLNK(status.st_mode);
}

// A file of `size` bytes that takes no disk: a hole, all zeros.
inline bool makeSparseFile(const std::string& path, off_t size) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    const bool sized = ::ftruncate(fd, size) == 0;
    ::close(fd);
    return sized;
}

// Hands a folder and everything in it to the unprivileged user, so that a
// child that drops to it can work there. Links are changed, not followed.
inline void handToNobody(const std::string& folder) {
    ::nftw(folder.c_str(),
           [](const char* path, const struct stat*, int, struct FTW*) {
               (void)::lchown(path, nobodyId, nobodyId);
               return 0;
           },
           16, FTW_PHYS);
}

// In a child: gives up root for the unprivileged user, so that permissions
// apply. Does nothing for a test that is not root.
inline bool dropRoot() {
    if (::geteuid() != 0) return true;
    return ::setgroups(0, nullptr) == 0 && ::setgid(nobodyId) == 0 && ::setuid(nobodyId) == 0;
}

// Runs `body` in a child process whose standard output and error go to
// `logPath`, ended by SIGALRM after `seconds`. Returns the exit status the body
// gives (it returns an int), or 128 + the signal that ended it: 128 + SIGALRM
// (142) when it did not end in time.
inline int runInChild(const std::string& logPath, int seconds, const std::function<int()>& body) {
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int log = ::open(logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        if (log >= 0) {
            ::dup2(log, 1);
            ::dup2(log, 2);
        }
        ::signal(SIGALRM, SIG_DFL);
        ::alarm(static_cast<unsigned>(seconds));
        const int status = body();
        std::fflush(nullptr);
        ::_exit(status);
    }
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Lines of `log` that hold `text`.
inline int linesHolding(const std::string& log, const std::string& text) {
    int count = 0;
    std::size_t start = 0;
    while (start < log.size()) {
        std::size_t end = log.find('\n', start);
        if (end == std::string::npos) end = log.size();
        if (log.substr(start, end - start).find(text) != std::string::npos) ++count;
        start = end + 1;
    }
    return count;
}

}  // namespace hostilefiles
