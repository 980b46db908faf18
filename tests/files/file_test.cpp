/*
 * Checks reading and seeking over bytes in memory and over files on disk, the cause raised when an
 * open or read fails, and how names become absolute paths. Failures arrive as FileException, so
 * the tests catch it and compare its cause instead of a return value. Disk cases build their files
 * in a TempDir of their own. Those that use relative names also hold an InDirectory, declared
 * after the TempDir so that the working directory is restored before the TempDir is destroyed.
 * Expected paths start from the canonical temporary directory, which may itself lie behind a link.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <filesystem>

#include "platform/files/disk_file.h"
#include "platform/files/file.h"
#include "platform/files/full_path.h"
#include "temp_dir.h"

using namespace platform::files;

namespace {

// Returns the cause of a failed open. An open that succeeds is recorded as a test failure here,
// with the path, and yields Generic, so a caller expecting another cause fails at its own line
// too.
FileError OpenFails(const std::string& path) {
    try {
        DiskFile file(path);
    } catch (const FileException& e) {
        return e.Cause();
    }
    ADD_FAILURE() << path << " opened";
    return FileError::Generic;
}

// Runs a test body with the working directory changed, restoring it after.
class InDirectory {
public:
    // The old directory is saved in the initializer, before the body changes it. If the change
    // throws, the destructor does not run, and there is nothing to restore.
    explicit InDirectory(const std::string& dir) : m_old(std::filesystem::current_path()) {
        std::filesystem::current_path(dir);
    }
    ~InDirectory() { std::filesystem::current_path(m_old); }

private:
    std::filesystem::path m_old;
};

}  // namespace

TEST(MemoryFile, ReadsShortAtTheEndAndSeeksFromEachOrigin) {
    const std::array<std::uint8_t, 5> bytes{1, 2, 3, 4, 5};
    MemoryFile file(bytes);
    std::array<std::uint8_t, 8> buf{};
    EXPECT_EQ(file.Read(buf.data(), 3), 3u);
    EXPECT_EQ(file.GetPosition(), 3u);
    // Three of five bytes are gone, so a request for eight returns 2 without raising, and buf
    // starts with 4 and 5.
    EXPECT_EQ(file.Read(buf.data(), 8), 2u);
    EXPECT_EQ(buf[1], 5);
    EXPECT_EQ(file.Read(buf.data(), 8), 0u);
    EXPECT_EQ(file.Seek(1, File::begin), 1u);
    EXPECT_EQ(file.Seek(2, File::current), 3u);
    // The end is position 5, one past the last byte, so -1 from there gives 4.
    EXPECT_EQ(file.Seek(-1, File::end), 4u);
    // Past the end is a position like any other; reads there find nothing.
    EXPECT_EQ(file.Seek(100, File::begin), 100u);
    EXPECT_EQ(file.Read(buf.data(), 1), 0u);
    EXPECT_EQ(file.GetPosition(), 100u);
}

TEST(MemoryFile, SeekBeforeTheStartRaisesAndKeepsThePosition) {
    const std::array<std::uint8_t, 4> bytes{};
    MemoryFile file(bytes);
    file.Seek(2, File::begin);
    // From position 2 of 4 bytes, the first two offsets both land on -1. INT64_MIN from the end
    // lies far below zero, and 2 + INT64_MAX does not fit in 64 bits, so the sum must not be
    // allowed to wrap.
    for (const auto& [offset, from] : {std::pair{std::int64_t{-1}, File::begin},
                                       {std::int64_t{-3}, File::current},
                                       {INT64_MIN, File::end},
                                       {INT64_MAX, File::current}}) {
        try {
            file.Seek(offset, from);
            ADD_FAILURE() << offset;
        } catch (const FileException& e) {
            EXPECT_EQ(e.Cause(), FileError::BadSeek);
        }
        // The position must survive a refused seek; the cases relative to the current position
        // also count on starting from 2.
        EXPECT_EQ(file.GetPosition(), 2u);
    }
}

TEST(DiskFile, ReadsSeeksAndReportsItsAbsolutePath) {
    TempDir dir;
    dir.Write("b.pur", "0123456789");
    InDirectory cd(dir.Path());
    DiskFile file("./b.pur");
    const std::string real = std::filesystem::canonical(dir.Path()).string();
    EXPECT_EQ(file.GetFilePath(), real + "/b.pur");
    char buf[16] = {};
    EXPECT_EQ(file.Read(buf, 4), 4u);
    EXPECT_EQ(std::string(buf, 4), "0123");
    EXPECT_EQ(file.Seek(8, File::begin), 8u);
    // Only bytes 8 and 9 remain, so the read is short and the position stops at 10, the file's
    // length.
    EXPECT_EQ(file.Read(buf, 16), 2u);
    EXPECT_EQ(file.GetPosition(), 10u);
    file.Close();
    file.Close();  // idempotent
    EXPECT_FALSE(file.IsOpen());
}

TEST(DiskFile, RefusesWhatIsNotAReadableRegularFile) {
    TempDir dir;
    const std::string fifo = dir.Path() + "/pipe.pur";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::filesystem::create_directory(dir.Path() + "/sub.pur");
    // A missing file and a missing parent directory give the same cause. BadPath is for an empty
    // name or for something that exists but cannot be read as a regular file.
    EXPECT_EQ(OpenFails(dir.Path() + "/missing.pur"), FileError::FileNotFound);
    EXPECT_EQ(OpenFails(dir.Path() + "/nodir/a.pur"), FileError::FileNotFound);
    EXPECT_EQ(OpenFails(""), FileError::BadPath);
    EXPECT_EQ(OpenFails(dir.Path() + "/sub.pur"), FileError::BadPath);
    EXPECT_EQ(OpenFails(fifo), FileError::BadPath);  // returns at once, no writer needed
    EXPECT_EQ(OpenFails("/dev/null"), FileError::BadPath);
    const std::string plain = dir.Write("plain", "x");
    // A regular file stands where a directory is needed, which counts as a bad path, unlike the
    // absent nodir above.
    EXPECT_EQ(OpenFails(plain + "/a.pur"), FileError::BadPath);
    if (::geteuid() != 0) {  // permissions do not bind the superuser
        const std::string secret = dir.Write("secret.pur", "x");
        ::chmod(secret.c_str(), 0);
        EXPECT_EQ(OpenFails(secret), FileError::AccessDenied);
    }
}

// A character device is refused before it is opened: reading a terminal
// would block until someone types, and /dev/zero would never end. A link
// named like a picture leads there just the same.
TEST(DiskFile, RefusesCharacterDevicesWithoutOpeningThem) {
    TempDir dir;
    int master = -1, slave = -1;
    char name[256] = {};
    // Both ends stay open until the loop is done: the terminal's entry disappears once the master
    // closes, and its cases would then be skipped.
    ASSERT_EQ(::openpty(&master, &slave, name, nullptr, nullptr), 0);
    std::filesystem::create_symlink(name, dir.Path() + "/tty.pur");
    std::filesystem::create_symlink("/dev/zero", dir.Path() + "/zero.pur");
    for (const std::string& path :
         {std::string(name), dir.Path() + "/tty.pur", std::string("/dev/zero"),
          dir.Path() + "/zero.pur", std::string("/dev/ptmx"), std::string("/dev/tty")}) {
        // The check follows links, so a link to a device this system lacks is skipped as well;
        // opening it would report a missing file instead.
        if (!std::filesystem::exists(path)) continue;
        EXPECT_EQ(OpenFails(path), FileError::BadPath) << path;
    }
    ::close(slave);
    ::close(master);
}

TEST(DiskFile, FollowsSymbolicLinksButReportsTheLinksName) {
    TempDir dir;
    std::filesystem::create_directory(dir.Path() + "/store");
    dir.Write("store/real.pur", "abc");
    std::filesystem::create_symlink(dir.Path() + "/store/real.pur", dir.Path() + "/link.pur");
    DiskFile file(dir.Path() + "/link.pur");
    char buf[3];
    EXPECT_EQ(file.Read(buf, 3), 3u);
    // Links in the directory part are resolved, but the last name is kept, so the path ends in
    // link.pur and not store/real.pur.
    EXPECT_EQ(file.GetFilePath(), std::filesystem::canonical(dir.Path()).string() + "/link.pur");
}

TEST(DiskFile, DeviceErrorWhileReadingRaises) {
    // Reading this process's memory at address 0 fails in the kernel: a
    // read error on an open regular file, as a failing disk would give.
    DiskFile file;
    // Only a failed open may skip the test. The read has its own try block, so its exception is
    // checked and not taken for a missing file.
    try {
        file.Open("/proc/self/mem");
    } catch (const FileException&) {
        GTEST_SKIP() << "no /proc/self/mem";
    }
    char buf[16];
    try {
        file.Read(buf, sizeof buf);
        ADD_FAILURE() << "read succeeded";
    } catch (const FileException& e) {
        EXPECT_EQ(e.Cause(), FileError::ReadFault);
        EXPECT_NE(e.OsError(), 0);
    }
}

TEST(FullPath, MakesPathsAbsolute) {
    TempDir dir;
    const std::string real = std::filesystem::canonical(dir.Path()).string();
    std::filesystem::create_directory(dir.Path() + "/a");
    std::filesystem::create_directory(dir.Path() + "/b");
    std::filesystem::create_directory_symlink(dir.Path() + "/b", dir.Path() + "/lb");
    InDirectory cd(dir.Path());
    // Where the directory is missing, the path can still be tidied as text: nodir/./y//x.pur loses
    // the dot and the doubled slash. An empty name stays empty and does not become the working
    // directory.
    const struct {
        std::string in, out;
    } cases[] = {
        {"x.pur", real + "/x.pur"},  // missing files still get a full path
        {"./x.pur", real + "/x.pur"},
        {"a/../b/x.pur", real + "/b/x.pur"},  // resolved where the directory exists
        {"lb/x.pur", real + "/b/x.pur"},      // a linked directory resolves
        {"nodir/./y//x.pur", real + "/nodir/y/x.pur"},
        {"/x.pur", "/x.pur"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(FullPath(c.in), c.out) << c.in;
}

// The separator itself is dropped, so a file in the root gives an empty string, just as a bare
// name does; the result alone cannot tell them apart.
TEST(FullPath, DirectoryOfCutsBeforeTheLastSeparator) {
    EXPECT_EQ(DirectoryOf("/home/u/pics/tabby.pur"), "/home/u/pics");
    EXPECT_EQ(DirectoryOf("/tabby.pur"), "");
    EXPECT_EQ(DirectoryOf("tabby.pur"), "");
    EXPECT_EQ(DirectoryOf("./backgr.pur"), ".");
}
