/*
 * Runs the picture generator as a separate program on small text scenes and judges it by its exit
 * status and the bytes it leaves. Render carries a scene through a temporary folder and back into
 * memory, so both tests work on plain values. A good scene is rendered twice and compared byte for
 * byte, then read back through the description field and CDIB; each faulty one must give a
 * non-zero status and no bytes.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "picture/description.h"
#include "picture/picture_file.h"
#include "platform/files/disk_file.h"

namespace {

namespace fs = std::filesystem;

struct Generated {
    int status;
    std::vector<std::uint8_t> bytes;
};

// Renders a scene with the picture generator into a fresh file.
Generated Render(const std::string& scene) {
    // The process id keeps test programs running at the same time apart. Calls within one process
    // share the folder, so each removes it when done.
    const fs::path dir =
        fs::temp_directory_path() / ("purrl-picture-gen-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path in = dir / "scene.txt", out = dir / "out.pur";
    std::ofstream(in) << scene;
    fs::remove(out);
    const std::string command =
        std::string(PURRL_PICTURE_GEN) + " " + in.string() + " " + out.string() + " 2>/dev/null";
    const int raw = std::system(command.c_str());
    // A generator killed by a signal has no exit status and gets -1, which also counts as a
    // refusal.
    Generated g{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, {}};
    if (fs::exists(out)) {
        std::ifstream f(out, std::ios::binary);
        g.bytes.assign(std::istreambuf_iterator<char>(f), {});
    }
    fs::remove_all(dir);
    return g;
}

const char* const kScene = R"(# a test scene
description Test scene
size 40 30
depth 8
colours 16
vgradient 0 0 40 30 #102030 #506070
ellipse 20 15 8 6 #c08040c0
scatter 7 5 30 20 rect 0 0 3 3 #ffffff40
repeat 3 10 0 line 2 28 6 24 1.5 #000000
)";

}  // namespace

TEST(PictureGenerator, WritesAReadablePictureTheSameWayEveryTime) {
    const Generated first = Render(kScene);
    ASSERT_EQ(first.status, 0);
    EXPECT_EQ(Render(kScene).bytes, first.bytes);
    EXPECT_EQ(DescriptionFromField(first.bytes), "Test scene");
    EXPECT_EQ(first.bytes[10], 0);  // zero-terminated inside the field

    platform::files::MemoryFile file(first.bytes);
    CDIB dib;
    ASSERT_TRUE(dib.Read(&file));
    EXPECT_EQ(dib.Width(), 40);
    EXPECT_EQ(dib.Height(), 30);
    EXPECT_GT(dib.NumColors(), 1);
    EXPECT_LE(dib.NumColors(), 16);
    // Description field, file header, info header, four bytes per colour, then pixels. Rows of 40
    // bytes are already a multiple of four and need no padding: 16 colours would give 30 + 14 + 40
    // + 64 + 1200 = 1348.
    EXPECT_EQ(first.bytes.size(), 30u + 14 + 40 + 4 * dib.NumColors() + 40 * 30);
}

TEST(PictureGenerator, RefusesFaultyScenesAndLeavesNoFile) {
    for (const char* scene : {
             "size 10 10\nblob 1 2\ndescription x\n",                     // unknown command
             "description This description is far too long\nsize 8 8\n",  // over 29 bytes
             "description x\nrect 0 0 1 1 #ffffff\n",                     // drawing before size
             "description x\nsize 8 8\nrect 0 0 one 1 #ffffff\n",         // bad number
             "description x\nsize 8 8\nrect 0 0 1 1 #fff\n",              // bad colour
             "size 8 8\n",                                                // no description
         }) {
        const Generated g = Render(scene);
        EXPECT_NE(g.status, 0) << scene;
        EXPECT_TRUE(g.bytes.empty()) << scene;
    }
}
