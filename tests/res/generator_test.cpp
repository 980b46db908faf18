// The asset generators: they make the same bytes on every run, the build
// embeds what they make, and a faulty source stops them with a message that
// names the file and line.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "image_io.h"

namespace fs = std::filesystem;

namespace {

// Reads the whole file unchanged; one that cannot be opened gives an empty string.
std::string Slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

struct Outcome {
    int status;
    std::string output;
};

// Both output streams go to the log, which each call overwrites. In a chain such as "cd x && tool"
// the redirection belongs to the last command alone. A tool that dies by a signal yields -1, which
// matches none of the statuses expected here.
Outcome Execute(const std::string& command, const fs::path& log) {
    const int rc = std::system((command + " >" + log.string() + " 2>&1").c_str());
    return {WIFEXITED(rc) ? WEXITSTATUS(rc) : -1, Slurp(log)};
}

// Gives each test an empty folder of its own. The test's name is part of the path, so tests run in
// parallel do not clear each other's files, and SetUp removes what an interrupted run left behind.
class Generators : public ::testing::Test {
protected:
    void SetUp() override {
        m_dir = fs::temp_directory_path() /
                ("purrl-gen-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                 "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
    }
    void TearDown() override { fs::remove_all(m_dir); }
    fs::path m_dir;
};

// Every file of a tree, relative to it.
std::vector<fs::path> Files(const fs::path& root) {
    std::vector<fs::path> out;
    for (const auto& e : fs::recursive_directory_iterator(root))
        if (e.is_regular_file()) out.push_back(fs::relative(e.path(), root));
    // Directory iteration has no fixed order; without sorting, two equal trees could compare as
    // different.
    std::sort(out.begin(), out.end());
    return out;
}

TEST_F(Generators, TwoRunsWriteIdenticalBytesAndTheBuildEmbeddedThem) {
    for (const char* run : {"a", "b"}) {
        fs::create_directories(m_dir / run / "sounds");
        // The log lies beside "a" and "b", not inside them, so it never enters the lists of files
        // compared below.
        const Outcome art = Execute(std::string(PURRL_ARTGEN) + " " PURRL_RES_SOURCE " " +
                                        (m_dir / run / "art").string() + " " +
                                        (m_dir / run / "hicolor").string() + " " PURRL_APP_ID,
                                    m_dir / "log");
        ASSERT_EQ(art.status, 0) << art.output;
        const Outcome snd = Execute(
            std::string(PURRL_MIAOW) + " " + (m_dir / run / "sounds").string(), m_dir / "log");
        ASSERT_EQ(snd.status, 0) << snd.output;
    }
    const auto files = Files(m_dir / "a");
    ASSERT_EQ(files, Files(m_dir / "b"));
    // 90 sprite bitmaps, the About picture, the icon sizes, three waves.
    EXPECT_GE(files.size(), 90u + 1 + 7 + 3);
    for (const fs::path& f : files) {
        EXPECT_EQ(Slurp(m_dir / "a" / f), Slurp(m_dir / "b" / f)) << f;
        // The build's own output is the same (hicolor lives elsewhere there).
        if (*f.begin() == "hicolor") {
            // The first path component picks the tree: hicolor/16x16/apps/... is looked up under
            // art/icons of the build, while other files keep their relative path.
            EXPECT_EQ(Slurp(m_dir / "a" / f),
                      Slurp(fs::path(PURRL_RES_BUILT) / "art" / "icons" / f));
        } else if (f.filename() != "manifest.txt") {
            // The manifest is compared between the two runs only, not with the build's.
            EXPECT_EQ(Slurp(m_dir / "a" / f), Slurp(fs::path(PURRL_RES_BUILT) / f)) << f;
        }
    }
    for (int n : {16, 22, 24, 32, 48, 64, 128}) {
        const std::string dim = std::to_string(n) + "x" + std::to_string(n);
        EXPECT_TRUE(fs::exists(m_dir / "a" / "hicolor" / dim / "apps" / PURRL_APP_ID ".png"))
            << dim;
    }
    EXPECT_TRUE(fs::exists(m_dir / "a" / "hicolor" / "scalable" / "apps" / PURRL_APP_ID ".svg"));
}

// The top byte of a pixel is its alpha, so the zero fill is fully transparent. Black covers x 0 to
// 1 in row 0, giving "M0 0h2v1h-2z", and one pixel in row 1, giving "M1 1h1v1h-1z"; both join in
// one path. The size argument sets width and height, while the viewBox keeps the 3 by 2 pixel
// grid.
TEST(ScalableIcon, JoinsEachRowsRunsOfAColourAndLeavesTransparencyOut) {
    art::RgbaImage img(3, 2, 0);
    img.at(0, 0) = img.at(1, 0) = 0xFF000000u;  // a black run of two
    img.at(2, 0) = 0xFFFF0000u;
    img.at(1, 1) = 0xFF000000u;  // (0,1) and (2,1) stay clear
    const art::Bytes svg = art::EncodeSvg(img, 48);
    EXPECT_EQ(std::string(svg.begin(), svg.end()),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"48\" height=\"48\" "
              "viewBox=\"0 0 3 2\" shape-rendering=\"crispEdges\">\n"
              "<path fill=\"#000000\" d=\"M0 0h2v1h-2zM1 1h1v1h-1z\"/>\n"
              "<path fill=\"#ff0000\" d=\"M2 0h1v1h-1z\"/>\n"
              "</svg>\n");
}

struct BadSource {
    const char* what;
    const char* file;     // relative to res/
    std::string text;     // replaces the file
    const char* message;  // expected in the output
};

TEST_F(Generators, AFaultySourceStopsTheBuildWithItsFileAndLine) {
    const std::string row29(29, '.');
    std::string grid;
    // Each row takes 30 characters with its line break, so row r, column c is at r * 30 + c.
    for (int i = 0; i < 30; ++i) grid += row29 + "\n";
    std::string wrongWidth = grid;
    wrongWidth.replace(3 * 30, 29, std::string(28, '.'));  // row 3 one pixel short
    std::string strange = grid;
    strange[5 * 30 + 4] = 'Q';
    std::string maroon = grid;
    maroon[5 * 30 + 4] = 'm';
    // Dropping the first 30 characters leaves 29 rows. The untouched grid is well formed but all
    // dots, so it fails only for lacking '#'.
    const std::vector<BadSource> cases = {
        {"too few rows", "sprites/131.txt", "sprite 131\n" + grid.substr(30), "must have 30"},
        {"a row too short", "sprites/131.txt", "sprite 131\n" + wrongWidth,
         "131.txt:5: row 3 is 28 pixels wide"},
        {"not in the legend", "sprites/131.txt", "sprite 131\n" + strange,
         "'Q' is not in the legend"},
        {"a colour the sprite may not use", "sprites/131.txt", "; a comment\nsprite 131\n" + maroon,
         "131.txt:8: column 5: 'm' is not one of this picture's colours"},
        {"wrong header", "sprites/131.txt", "sprite 132\n" + grid, "must be \"sprite 131\""},
        {"colours missing", "sprites/131.txt", "sprite 131\n" + grid, "must show the colour '#'"},
        {"about: not a sprite", "art/about.txt", "cat 160 0 0\n", "160 is not a sprite id"},
    };
    for (const BadSource& bad : cases) {
        SCOPED_TRACE(bad.what);
        const fs::path src = m_dir / "res";
        fs::remove_all(src);
        fs::copy(PURRL_RES_SOURCE, src, fs::copy_options::recursive);
        // The sources are copied afresh for each case, so this file holds the only fault. The
        // temporary stream closes at the end of the statement, before the tool reads the file.
        std::ofstream(src / bad.file, std::ios::trunc) << bad.text;
        const Outcome r =
            Execute(std::string(PURRL_ARTGEN) + " " + src.string() + " " + (m_dir / "out").string(),
                    m_dir / "log");
        // A faulty source ends with 1, a wrong command line, tested below, with 2.
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.output.find(bad.message), std::string::npos) << r.output;
    }
}

// The developer tools answer --help and refuse a wrong command line before
// they write anything, so neither leaves a file or folder behind (a tool
// once took --help for its output folder).
TEST_F(Generators, ToolsTakeHelpAndRefuseUnknownOptions) {
    // An unknown option wins over --help: "--help --bogus" is refused with 2, while "--preview
    // --help" prints the usage and ends with 0.
    const struct {
        const char* tool;
        const char* args;
        int status;
        const char* message;
    } cases[] = {
        {PURRL_SPRITESHEET, "--help", 0, "Usage: purrl_spritesheet [--preview] OUTPUT_DIR"},
        {PURRL_SPRITESHEET, "-h", 0, "--preview"},
        {PURRL_SPRITESHEET, "--preview --help", 0, "Usage:"},
        {PURRL_SPRITESHEET, "--hepl sheets", 2, "unknown option '--hepl'"},
        {PURRL_SPRITESHEET, "--help --bogus", 2, "unknown option '--bogus'"},
        {PURRL_SPRITESHEET, "", 2, "missing operand"},
        {PURRL_SPRITESHEET, "sheets more", 2, "unexpected argument 'more'"},
        {PURRL_MIAOW, "--help", 0, "Usage: purrl_miaow OUTPUT_DIR"},
        {PURRL_MIAOW, "--out sounds", 2, "unknown option '--out'"},
        {PURRL_ARTGEN, "--help", 0, "Usage: purrl_artgen SOURCE_DIR OUTPUT_DIR"},
        {PURRL_ARTGEN, "-x " PURRL_RES_SOURCE " art", 2, "unknown option '-x'"},
        {PURRL_EMBED, "--help", 0, "Usage: purrl_embed OUTPUT.cpp MANIFEST..."},
        {PURRL_EMBED, "--verbose table.cpp", 2, "unknown option '--verbose'"},
        {PURRL_PICTURE_GEN, "--help", 0, "Usage: purrl_picture_gen SCENE OUT.pur"},
        {PURRL_PICTURE_GEN, "--size scene out.pur", 2, "unknown option '--size'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.tool) + " " + c.args);
        const fs::path cwd = m_dir / "cwd";
        fs::remove_all(cwd);
        fs::create_directories(cwd);
        // Running inside the empty folder makes relative names such as "sheets", or an option
        // mistaken for a path, land where the last check sees them. The log stays outside it, or
        // the folder would never be empty.
        const Outcome r =
            Execute("cd " + cwd.string() + " && " + c.tool + " " + c.args, m_dir / "log");
        EXPECT_EQ(r.status, c.status) << r.output;
        EXPECT_NE(r.output.find(c.message), std::string::npos) << r.output;
        EXPECT_TRUE(fs::is_empty(cwd)) << "something was written";
    }
}

}  // namespace
