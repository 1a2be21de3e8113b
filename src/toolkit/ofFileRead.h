#pragma once
// The one way the game opens a file it reads (save files, the font, music and
// effects). Whatever stands at the path, opening never blocks and reading never
// runs without end: only a regular file is opened (a FIFO would block the open
// or the read for ever, a device such as /dev/zero never ends), the check is
// made on the opened descriptor so nothing can be swapped in between, and each
// kind of file is read up to a limit of its own.
#include <cstdint>
#include <cstdio>
#include <string>

#include <sys/types.h>

enum class ofFileKind { saveFile, font, musicTrack, soundEffect };

// What opening a file found.
enum class ofFileOpening {
    opened,      // a regular file within its kind's limit, open for reading
    missing,     // nothing at the path (or a link to nothing)
    unreadable,  // something is there but cannot be opened or read (permission, I/O error)
    notRegular,  // a FIFO, device, socket or folder
    tooLarge,    // a regular file larger than its kind's limit
};

// Most bytes a file of the kind may hold.
int64_t ofFileLimit(ofFileKind kind);
// "1 MiB" and the like, for log lines.
std::string ofFileLimitText(ofFileKind kind);

// An open file of one kind. Nothing is logged here: the caller writes the one
// line that says what the refusal means for it, from problem().
class ofReadableFile {
public:
    ofReadableFile(const std::string& path, ofFileKind kind);
    ~ofReadableFile();
    ofReadableFile(const ofReadableFile&) = delete;
    ofReadableFile& operator=(const ofReadableFile&) = delete;

    ofFileOpening opening() const { return opening_; }
    bool isOpen() const { return fd_ >= 0; }
    // Why the file was refused ("is a FIFO, not a regular file", "holds more
    // than the 1 MiB a save file may hold", "cannot be read: Permission
    // denied"); empty while it is open and sound.
    const std::string& problem() const { return problem_; }
    // Size and permission bits as the opened descriptor reported them.
    int64_t size() const { return size_; }
    mode_t mode() const { return mode_; }

    // Reads the whole file. A file that has grown past its limit since it was
    // opened, or a read error, closes it and returns false with opening() and
    // problem() saying why.
    bool readAll(std::string& bytes);
    // Hands the file over as a blocking stdio stream at its start, for a
    // library that reads FILE*; the caller closes it. Null (and closed) when
    // the file is not open or the stream cannot be made.
    std::FILE* releaseStream();

private:
    void refuse(ofFileOpening why, const std::string& problem);

    ofFileKind kind_ = ofFileKind::saveFile;
    int fd_ = -1;
    ofFileOpening opening_ = ofFileOpening::missing;
    std::string problem_;
    int64_t size_ = 0;
    mode_t mode_ = 0;
};

// The type of file the mode bits name, as problem() words it: "a FIFO", "a
// folder" and the like; "a regular file" for one.
std::string ofFileTypeName(mode_t mode);
