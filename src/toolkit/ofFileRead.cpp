#include "toolkit/ofFileRead.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct filekindlimit {
    ofFileKind kind;
    const char* name;
    int64_t maxBytes;
};

constexpr int64_t mebibyte = int64_t(1) << 20;

// Each limit leaves a wide margin over the real files: a save file is a few
// KB; data/bumpitup.ttf is about 53 KB, the music tracks in data/music are 1.8
// to 2.4 MB, the effects in data/sounds 5 to 30 KB (and an effect may also last
// at most 60 s, see the sound player's decoder).
const filekindlimit fileKindLimits[] = {
    {ofFileKind::saveFile, "a save file", 1 * mebibyte},
    {ofFileKind::font, "a font", 16 * mebibyte},
    {ofFileKind::musicTrack, "a music track", 64 * mebibyte},
    {ofFileKind::soundEffect, "a sound effect", 8 * mebibyte},
};

const filekindlimit& limitOf(ofFileKind kind) {
    for (const filekindlimit& entry : fileKindLimits) {
        if (entry.kind == kind) return entry;
    }
    return fileKindLimits[0];
}

bool isMissing(int error) { return error == ENOENT || error == ENOTDIR; }

}  // namespace

int64_t ofFileLimit(ofFileKind kind) { return limitOf(kind).maxBytes; }

std::string ofFileLimitText(ofFileKind kind) { return std::to_string(ofFileLimit(kind) / mebibyte) + " MiB"; }

std::string ofFileTypeName(mode_t mode) {
    if (S_ISREG(mode)) return "a regular file";
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISCHR(mode)) return "a character device";
    if (S_ISBLK(mode)) return "a block device";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a file";
}

ofReadableFile::ofReadableFile(const std::string& path, ofFileKind kind) : kind_(kind) {
    // A look first, so that no device or FIFO is even opened: opening some
    // devices does something.
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) {
        const int error = errno;
        if (isMissing(error)) return;
        refuse(ofFileOpening::unreadable, std::string("cannot be read: ") + std::strerror(error));
        return;
    }
    if (!S_ISREG(status.st_mode)) {
        refuse(ofFileOpening::notRegular, "is " + ofFileTypeName(status.st_mode) + ", not a regular file");
        return;
    }
    // Never blocks, even if a FIFO was put there since the look; never makes a
    // terminal ours.
    fd_ = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd_ < 0) {
        const int error = errno;
        if (isMissing(error)) return;
        refuse(ofFileOpening::unreadable, std::string("cannot be read: ") + std::strerror(error));
        return;
    }
    // What counts is what was opened.
    if (::fstat(fd_, &status) != 0) {
        refuse(ofFileOpening::unreadable, std::string("cannot be read: ") + std::strerror(errno));
        return;
    }
    if (!S_ISREG(status.st_mode)) {
        refuse(ofFileOpening::notRegular, "is " + ofFileTypeName(status.st_mode) + ", not a regular file");
        return;
    }
    size_ = static_cast<int64_t>(status.st_size);
    mode_ = status.st_mode & 07777;
    if (size_ > limitOf(kind).maxBytes) {
        refuse(ofFileOpening::tooLarge, "holds " + std::to_string(size_) + " bytes, more than the " +
                                            ofFileLimitText(kind) + " " + limitOf(kind).name + " may hold");
        return;
    }
    opening_ = ofFileOpening::opened;
}

ofReadableFile::~ofReadableFile() {
    if (fd_ >= 0) ::close(fd_);
}

void ofReadableFile::refuse(ofFileOpening why, const std::string& problem) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    opening_ = why;
    problem_ = problem;
}

bool ofReadableFile::readAll(std::string& bytes) {
    bytes.clear();
    if (fd_ < 0) return false;
    const int64_t limit = limitOf(kind_).maxBytes;
    bytes.reserve(static_cast<size_t>(size_));
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t got = ::read(fd_, buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR) continue;
            refuse(ofFileOpening::unreadable, std::string("cannot be read: ") + std::strerror(errno));
            bytes.clear();
            return false;
        }
        if (got == 0) return true;
        // One byte past the limit is enough to know: a file that grew since it
        // was opened is not read on.
        if (static_cast<int64_t>(bytes.size()) + got > limit) {
            refuse(ofFileOpening::tooLarge, "holds more than the " + ofFileLimitText(kind_) + " " +
                                                limitOf(kind_).name + " may hold");
            bytes.clear();
            return false;
        }
        bytes.append(buffer, static_cast<size_t>(got));
    }
}

std::FILE* ofReadableFile::releaseStream() {
    if (fd_ < 0) return nullptr;
    // stdio expects blocking reads; on a regular file the flag changes nothing
    // else.
    const int flags = ::fcntl(fd_, F_GETFL);
    if (flags >= 0) (void)::fcntl(fd_, F_SETFL, flags & ~O_NONBLOCK);
    std::FILE* stream = ::fdopen(fd_, "rb");
    if (stream == nullptr) {
        refuse(ofFileOpening::unreadable, std::string("cannot be read: ") + std::strerror(errno));
        return nullptr;
    }
    fd_ = -1;
    return stream;
}
