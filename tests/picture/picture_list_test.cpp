// The picture listing over a directory that holds what any directory may
// hold: odd names, links that loop or dangle, FIFOs, devices, directories and
// unreadable files named *.pur. Each entry is shown or skipped, the listing
// never blocks, and only regular files are read.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <map>
#include <optional>
#include <string>

#include "picture/description.h"
#include "picture/picture_list.h"

namespace fs = std::filesystem;

namespace {

class PictureDir {
public:
    PictureDir() {
        std::string tmpl = (fs::temp_directory_path() / "purrl-pictures-XXXXXX").string();
        m_path = ::mkdtemp(tmpl.data());
    }
    ~PictureDir() {
        std::error_code ec;
        for (const auto& e : fs::recursive_directory_iterator(m_path, ec))
            fs::permissions(e.path(), fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(m_path, ec);
    }
    const std::string& Path() const { return m_path; }
    std::string At(const std::string& name) const { return m_path + "/" + name; }
    // A picture file whose description field holds `description`.
    void Picture(const std::string& name, const std::string& description) const {
        std::string bytes = description;
        bytes.resize(kPictureDescriptionSize, '\0');
        std::ofstream(At(name), std::ios::binary) << bytes << "pixels";
    }

private:
    std::string m_path;
};

// Runs the listing on its own thread: a listing that blocks (on a FIFO, say)
// fails the test instead of hanging the run.
std::vector<CPictureEntry> ListWithin(const std::string& dir) {
    auto listing =
        std::async(std::launch::async, [dir] { return ListPicturesWithDescriptions(dir); });
    if (listing.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
        ADD_FAILURE() << "the listing blocked";
        std::_Exit(1);  // the blocked thread cannot be joined
    }
    return listing.get();
}

TEST(PictureList, EveryKindOfEntryIsShownOrSkippedCalmly) {
    PictureDir dir;
    const bool root = ::geteuid() == 0;
    // name -> the description listed, or nothing when the entry is skipped.
    std::map<std::string, std::optional<std::string>> expected;
    const auto picture = [&](const std::string& name, const std::string& description) {
        dir.Picture(name, description);
        expected[name] = description;
    };
    picture("plain.pur", "Garden");
    picture("with blanks.pur", "Roof at dusk");
    picture("line\nbreak.pur", "Two lines");
    picture("bytes \xFF\xFE.pur", "Odd bytes");
    picture("-leading-dash.pur", "Dash");
    picture("UPPER.PUR", "Case");  // the pattern ignores case
    dir.Picture("note.txt", "Not a picture");
    fs::create_directory(dir.At("folder.pur"));  // a plain directory: skipped
    expected["folder.pur"] = std::nullopt;

    // None of these can be read as a picture: listed with no description.
    ASSERT_EQ(::mkfifo(dir.At("pipe.pur").c_str(), 0600), 0);
    fs::create_symlink("loop-b.pur", dir.At("loop-a.pur"));
    fs::create_symlink("loop-a.pur", dir.At("loop-b.pur"));
    fs::create_symlink("gone.pur", dir.At("dangling.pur"));  // a file vanished since
    fs::create_symlink("/dev/zero", dir.At("device.pur"));   // endless, if it were read
    for (const char* name : {"pipe.pur", "loop-a.pur", "loop-b.pur", "dangling.pur", "device.pur"})
        expected[name] = "";
    // The superuser reads any file: the permission case needs an ordinary user.
    if (!root) {
        dir.Picture("locked.pur", "Secret");
        fs::permissions(dir.At("locked.pur"), fs::perms::none);
        expected["locked.pur"] = "";
        // A read-only directory is not exactly a directory: listed like a file.
        fs::create_directory(dir.At("rodir.pur"));
        fs::permissions(dir.At("rodir.pur"), fs::perms::owner_read | fs::perms::owner_exec);
        expected["rodir.pur"] = "";
    }

    const std::vector<CPictureEntry> listed = ListWithin(dir.Path());
    std::map<std::string, std::string> got;
    for (const CPictureEntry& e : listed) got[e.strName] = e.strDescription;
    EXPECT_EQ(got.size(), listed.size()) << "an entry listed twice";
    for (const auto& [name, description] : expected) {
        if (!description) {
            EXPECT_EQ(got.count(name), 0u) << name;
        } else {
            ASSERT_EQ(got.count(name), 1u) << name;
            EXPECT_EQ(got[name], *description) << name;
        }
    }
    EXPECT_EQ(got.count("note.txt"), 0u);

    // The other two listings give the same entries in the same order.
    const std::vector<std::string> names = ListPictureNames(dir.Path());
    const std::vector<std::string> files = ListPictureFiles(dir.Path());
    ASSERT_EQ(names.size(), listed.size());
    ASSERT_EQ(files.size(), listed.size());
    for (std::size_t i = 0; i < listed.size(); ++i) {
        EXPECT_EQ(names[i], listed[i].strName);
        EXPECT_EQ(files[i], dir.Path() + "/" + listed[i].strName);
    }
}

TEST(PictureList, MissingDirectoryIsEmptyAndTheEmptyOneIsTheRoot) {
    PictureDir dir;
    EXPECT_TRUE(ListPicturesWithDescriptions(dir.At("missing")).empty());
    EXPECT_TRUE(ListPictureFiles(dir.At("missing")).empty());
    dir.Picture("file.pur", "x");
    EXPECT_TRUE(ListPictureNames(dir.At("file.pur")).empty());  // not a directory
    for (const auto& p : ListPictureFiles("")) EXPECT_EQ(p.substr(0, 1), "/");
}

TEST(PictureList, DescriptionsOfWhatIsNoRegularFileAreNeverRead) {
    PictureDir dir;
    ASSERT_EQ(::mkfifo(dir.At("pipe.pur").c_str(), 0600), 0);
    fs::create_symlink("/dev/zero", dir.At("zero.pur"));
    for (const std::string& path :
         {dir.At("pipe.pur"), dir.At("zero.pur"), std::string("/dev/null"), dir.Path()}) {
        auto read = std::async(std::launch::async, [path] { return ReadPictureDescription(path); });
        if (read.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
            ADD_FAILURE() << "reading blocked on " << path;
            std::_Exit(1);
        }
        EXPECT_EQ(read.get(), std::nullopt) << path;
    }
}

}  // namespace
