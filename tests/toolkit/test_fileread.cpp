// The one way the game opens what it reads: real files and real nodes that are
// not files, in a temporary folder.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "save/hostilefiles.h"
#include "save/savetestsupport.h"
#include "toolkit/ofFileRead.h"

namespace {

TEST(FileRead, ARegularFileIsReadWholeAndCanBecomeAStream) {
    TempDataHome home;
    const std::string path = home.root + "/file.dat";
    writeFileText(path, "bytes");
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    {
        ofReadableFile file(path, ofFileKind::saveFile);
        ASSERT_TRUE(file.isOpen());
        EXPECT_EQ(file.opening(), ofFileOpening::opened);
        EXPECT_EQ(file.problem(), "");
        EXPECT_EQ(file.size(), 5);
        // The mode reports the permission bits just set by chmod.
        EXPECT_EQ(file.mode(), 0640u);
        std::string bytes;
        ASSERT_TRUE(file.readAll(bytes));
        EXPECT_EQ(bytes, "bytes");
    }
    // This is a second, separate open. After releaseStream the FILE* owns the descriptor, so the
    // caller must fclose it and the object reports itself closed.
    ofReadableFile file(path, ofFileKind::musicTrack);
    std::FILE* stream = file.releaseStream();
    ASSERT_NE(stream, nullptr);
    EXPECT_FALSE(file.isOpen()) << "the stream owns the file now";
    EXPECT_EQ(::fcntl(::fileno(stream), F_GETFL) & O_NONBLOCK, 0) << "stdio reads block as it expects";
    char text[8] = {};
    // The read asks for 8 bytes but only 5 exist. The buffer is zero-filled, so the result is a
    // terminated string.
    EXPECT_EQ(std::fread(text, 1, sizeof text, stream), 5u);
    EXPECT_STREQ(text, "bytes");
    std::fclose(stream);
}

TEST(FileRead, NothingThereIsMissing) {
    TempDataHome home;
    writeFileText(home.root + "/plain", "x");
    // The symlink points at a name that is never created.
    ASSERT_EQ(::symlink((home.root + "/gone").c_str(), (home.root + "/dangling").c_str()), 0);
    // Three ways nothing is there: no entry, a symlink to a missing target, and a path below a
    // regular file. All three count as missing with empty problem text, and no stream can be
    // released.
    for (const std::string name : {"/none", "/dangling", "/plain/below"}) {
        ofReadableFile file(home.root + name, ofFileKind::font);
        EXPECT_FALSE(file.isOpen()) << name;
        EXPECT_EQ(file.opening(), ofFileOpening::missing) << name;
        EXPECT_EQ(file.problem(), "") << name;
        EXPECT_EQ(file.releaseStream(), nullptr) << name;
    }
}

TEST(FileRead, WhatIsNotARegularFileIsRefusedWithoutBlocking) {
    for (const hostilefiles::placement& place : hostilefiles::nonRegularPlacements()) {
        SCOPED_TRACE(place.what);
        TempDataHome home;
        const std::string path = home.root + "/node";
        // A node that cannot be made here is skipped rather than failed.
        if (!place.makeAt(path)) continue;
        const std::string logPath = home.root + "/child.log";
        // The open runs in a child bounded by runInChild, so an open that blocks ends the child
        // instead of hanging the test. The child exits 0 only if all four refusal signs hold
        // together.
        const int status = hostilefiles::runInChild(logPath, 20, [&] {
            ofReadableFile file(path, ofFileKind::saveFile);
            std::string bytes;
            const bool refused = !file.isOpen() && !file.readAll(bytes) && file.opening() == ofFileOpening::notRegular &&
                                 file.problem() == std::string("is ") + place.what + ", not a regular file";
            return refused ? 0 : 1;
        });
        EXPECT_EQ(status, 0);
    }
}

TEST(FileRead, EachKindIsReadUpToItsLimit) {
    TempDataHome home;
    const struct {
        ofFileKind kind;
        const char* words;
    } kinds[] = {{ofFileKind::saveFile, "1 MiB a save file"},
                 {ofFileKind::font, "16 MiB a font"},
                 {ofFileKind::musicTrack, "64 MiB a music track"},
                 {ofFileKind::soundEffect, "8 MiB a sound effect"}};
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.words);
        // The limit comes from the toolkit, and the words only name it in the expected message.
        const int64_t limit = ofFileLimit(k.kind);
        const std::string path = home.root + "/sized";
        // Sparse files reach the size without writing data, and the same path is resized each
        // round. A file exactly at the limit opens, and one byte more is refused with the exact
        // byte count.
        ASSERT_TRUE(hostilefiles::makeSparseFile(path, limit));
        ofReadableFile atLimit(path, k.kind);
        EXPECT_TRUE(atLimit.isOpen());
        ASSERT_TRUE(hostilefiles::makeSparseFile(path, limit + 1));
        ofReadableFile past(path, k.kind);
        EXPECT_FALSE(past.isOpen());
        EXPECT_EQ(past.opening(), ofFileOpening::tooLarge);
        EXPECT_EQ(past.problem(),
                  "holds " + std::to_string(limit + 1) + " bytes, more than the " + k.words + " may hold");
    }

    // A file that grows past its limit after it was opened is not read on.
    const std::string path = home.root + "/growing";
    writeFileText(path, "<S/>");
    ofReadableFile file(path, ofFileKind::saveFile);
    ASSERT_TRUE(file.isOpen());
    // The file grows after it was opened.
    ASSERT_TRUE(hostilefiles::makeSparseFile(path, ofFileLimit(ofFileKind::saveFile) + 4096));
    std::string bytes = "old";
    // The read fails, clears the earlier "old" contents, closes the file and reports tooLarge. The
    // message gives no byte count, since the size is no longer the one seen at opening.
    EXPECT_FALSE(file.readAll(bytes));
    EXPECT_TRUE(bytes.empty());
    EXPECT_EQ(file.opening(), ofFileOpening::tooLarge);
    EXPECT_EQ(file.problem(), "holds more than the 1 MiB a save file may hold");
    EXPECT_FALSE(file.isOpen());
}

TEST(FileRead, AFileThatMayNotBeReadIsUnreadable) {
    TempDataHome home;
    const std::string path = home.root + "/secret";
    writeFileText(path, "mine");
    // Root can read a mode-0 file, so the check needs a child without root. The folder is passed
    // to handToNobody before the child drops root.
    ASSERT_EQ(::chmod(path.c_str(), 0), 0);
    hostilefiles::handToNobody(home.root);
    const int status = hostilefiles::runInChild(home.root + "/child.log", 20, [&] {
        // Returning 2 keeps a failure to drop root apart from a wrong refusal (1).
        if (!hostilefiles::dropRoot()) return 2;
        ofReadableFile file(path, ofFileKind::saveFile);
        return !file.isOpen() && file.opening() == ofFileOpening::unreadable &&
                       file.problem() == "cannot be read: Permission denied"
                   ? 0
                   : 1;
    });
    EXPECT_EQ(status, 0);
}

}  // namespace
