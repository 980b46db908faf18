// The cat window's background: the picture centred on the grey field, the
// display switch, loading and replacing the picture file, the recorded path,
// and the erase of one small rectangle as the cat's ticks cause it.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/purrl_app.h"
#include "platform/base/log.h"
#include "ui/purrl_view.h"

namespace fs = std::filesystem;

namespace {

// Checks what the cat window paints behind the cat by writing picture files into a folder of the
// test's own, opening a view on them and comparing pixels with computed colours. MakePicture
// builds the bytes, Write stores them, and Open puts the path into the shared application object
// before it builds and paints the view. The checks then read the view's backing store, its picture
// and palette, the path left in the application object, and the lines captured in g_log. Tests
// with relative paths change the process's current folder around the load and put it back
// afterwards.
constexpr COLORREF kGrey = CPurrlView::kFieldGrey;

// Stores the low byte first, whatever the host's byte order, and drops bits above the sixteenth:
// 40 becomes the bytes 28 00 in hex.
void Put16(std::vector<std::uint8_t>& b, unsigned v) {
    b.push_back(static_cast<std::uint8_t>(v));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
}
void Put32(std::vector<std::uint8_t>& b, std::uint32_t v) {
    Put16(b, v & 0xFFFF);
    Put16(b, v >> 16);
}

// A picture file: description, file header, 40-byte header, colour table
// (COLORREFs) and bottom-up rows. With a table the pixel function gives
// indices (8 bits), without one colours (24 bits).
std::vector<std::uint8_t> MakePicture(int w, int h, const std::function<COLORREF(int, int)>& px,
                                      const std::vector<COLORREF>& table = {}) {
    const int bits = table.empty() ? 24 : 8;
    // Rows are padded to a multiple of four bytes: 101 pixels take 303 bytes and are stored in 304
    // at 24 bits, and take 101 stored in 104 at 8 bits.
    const std::uint32_t row = (static_cast<std::uint32_t>(w) * bits / 8 + 3) & ~3u;
    // Counted from the 'B' of the file header, not from the description before it: 54 without a
    // table, 66 with three colours of four bytes each.
    const std::uint32_t offBits = 14 + 40 + 4 * static_cast<std::uint32_t>(table.size());
    const std::uint32_t size = offBits + row * static_cast<std::uint32_t>(h);
    constexpr std::string_view kDescription = "test picture";
    std::vector<std::uint8_t> b(kDescription.begin(), kDescription.end());
    // Pads the 12 characters with zeros to a fixed 30 bytes, so that the bitmap's own header
    // starts at index 30.
    b.resize(30, 0);
    b.push_back('B');
    b.push_back('M');
    Put32(b, size);
    Put32(b, 0);
    Put32(b, offBits);
    Put32(b, 40);
    Put32(b, static_cast<std::uint32_t>(w));
    Put32(b, static_cast<std::uint32_t>(h));
    Put16(b, 1);
    Put16(b, static_cast<unsigned>(bits));
    // Compression, image size and the two resolutions may all be zero in an uncompressed bitmap.
    for (int i = 0; i < 4; ++i) Put32(b, 0);
    Put32(b, static_cast<std::uint32_t>(table.size()));
    Put32(b, 0);
    for (COLORREF c : table) {
        // Bitmap files store blue first, while a COLORREF has red in its low byte, so the parts
        // are written one by one.
        b.push_back(GetBValue(c));
        b.push_back(GetGValue(c));
        b.push_back(GetRValue(c));
        b.push_back(0);
    }
    // A positive height in the header means bottom-up rows. Counting y down lets the pixel
    // function work with y = 0 at the top.
    for (int y = h - 1; y >= 0; --y) {
        const std::size_t start = b.size();
        for (int x = 0; x < w; ++x) {
            const COLORREF c = px(x, y);
            if (bits == 8) {
                b.push_back(static_cast<std::uint8_t>(c));
            } else {
                b.push_back(GetBValue(c));
                b.push_back(GetGValue(c));
                b.push_back(GetRValue(c));
            }
        }
        b.resize(start + row, 0);
    }
    // Compares the size claimed in the header with the bytes really written; the 30 bytes of
    // description are not part of it.
    EXPECT_EQ(b.size(), 30u + size) << "hand-made picture of " << w << " x " << h;
    return b;
}

// A 24-bit picture whose pixels tell where they came from.
COLORREF Where(int x, int y) {
    // In a picture of at most 256 pixels each way every pixel has its own colour with blue at
    // 0x40, so a shift by one pixel shows: (39, 29) gives RGB(39, 29, 64).
    return RGB(x & 0xFF, y & 0xFF, 0x40 + ((x >> 8) + (y >> 8)));
}

std::vector<std::string> g_log;
void Capture(std::string_view line) {
    g_log.emplace_back(line);
}

class BackgroundTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process number and the test's name keep tests that run at the same time out of each
        // other's folders.
        m_dir = fs::temp_directory_path() /
                ("purrl-bg-" + std::to_string(getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
        // Resolves links in the temporary path, since tests compare the recorded full paths with
        // m_dir as text. The folder must exist by now, or canonical throws.
        m_dir = fs::canonical(m_dir);
        g_log.clear();
        purrl::log::ResetForTesting();
        purrl::log::SetSink(Capture);
    }
    void TearDown() override {
        // The view goes while the log sink is still set and its folder still exists.
        m_view.reset();
        purrl::log::SetSink(nullptr);
        // With an error code a failed removal does not throw out of the clean-up.
        std::error_code ec;
        fs::remove_all(m_dir, ec);
    }

    // A file of the same name is replaced, and a folder in the name must exist already. The
    // temporary stream closes at the end of its statement, so the bytes are written out before the
    // path is returned.
    std::string Write(const std::string& name, const std::vector<std::uint8_t>& bytes) {
        const fs::path p = m_dir / name;
        std::ofstream(p, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
        return p.string();
    }

    // The cat window as start-up makes it (the picture loaded from the
    // application's path), with a client area of w x h painted once.
    CPurrlView& Open(const std::string& path, LONG w, LONG h) {
        m_app.m_strBackgroundPicturePath = path;
        // The new view is built before the assignment destroys an old one, so tests that open a
        // second view reset m_view first.
        m_view = std::make_unique<CPurrlView>(m_app);
        m_view->SetGeometry(RECT{10, 10, 10 + w, 10 + h}, RECT{10, 10, 10 + w, 10 + h});
        m_view->UpdateWindow();
        return *m_view;
    }
    COLORREF Pixel(LONG x, LONG y) { return m_view->BackingStore().GetPixel(x, y); }
    void Repaint() {
        // Null stands for the whole client area and TRUE asks for an erase; UpdateWindow then
        // paints at once, so that pixels can be read straight after.
        m_view->InvalidateRect(nullptr, TRUE);
        m_view->UpdateWindow();
    }
    // True when every pixel of the client area is the grey field.
    bool AllGrey() {
        const gdi::Bitmap& s = m_view->BackingStore();
        for (LONG y = 0; y < s.Height(); ++y)
            for (LONG x = 0; x < s.Width(); ++x)
                if (s.GetPixel(x, y) != kGrey) return false;
        return true;
    }
    bool Logged(const std::string& part) {
        for (const std::string& l : g_log)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }

    fs::path m_dir;
    // Declared before m_view, which refers to it, so that the view is destroyed first.
    CPurrlApp m_app;
    std::unique_ptr<CPurrlView> m_view;
};

TEST_F(BackgroundTest, PictureIsCentredOnTheGreyFieldWithOddSizesRoundedToTheRightAndBottom) {
    const std::vector<COLORREF> table{RGB(200, 30, 30), RGB(30, 30, 200), RGB(30, 200, 30)};
    struct Case {
        LONG cw, ch;
        int pw, ph;
        bool indexed;
        // For 300 x 200 the left edge is (300 - 100) / 2 = 100 and the top (200 - 50) / 2 = 75.
        // For 301 x 201 the halves round down, 150 - 50 = 100 and 100 - 25 = 75, and the odd pixel
        // widens the picture to 201 and 126.
        RECT expected;
    } cases[] = {
        {300, 200, 100, 50, false, {100, 75, 200, 125}},
        {301, 201, 101, 51, false, {100, 75, 201, 126}},
        {301, 201, 101, 51, true, {100, 75, 201, 126}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.cw << "x" << c.ch << " with " << c.pw << "x" << c.ph
                                          << (c.indexed ? " (8 bits)" : " (24 bits)"));
        // Corners of the picture tell its orientation: top-left index 0,
        // bottom-right index 2, the rest index 1.
        const auto index = [&](int x, int y) -> COLORREF {
            if (x == 0 && y == 0) return 0;
            if (x == c.pw - 1 && y == c.ph - 1) return 2;
            return 1;
        };
        // Both kinds must look alike on screen: one file holds indices and the table, the other
        // the table's colours themselves, so one expectation serves both.
        const std::string path =
            c.indexed
                ? Write("p.pur", MakePicture(c.pw, c.ph, index, table))
                : Write("p.pur",
                        MakePicture(c.pw, c.ph, [&](int x, int y) { return table[index(x, y)]; }));
        Open(path, c.cw, c.ch);
        ASSERT_NE(m_view->GetPicture(), nullptr);
        EXPECT_EQ(m_view->GetPalette() != nullptr, c.indexed) << "a palette only from a table";
        if (c.indexed) {
            EXPECT_EQ(m_view->GetPalette()->GetEntryCount(), table.size());
        }

        const RECT& r = c.expected;
        int wrong = 0;
        for (LONG y = 0; y < c.ch; ++y) {
            for (LONG x = 0; x < c.cw; ++x) {
                const bool inside = x >= r.left && x < r.right && y >= r.top && y < r.bottom;
                const COLORREF want = inside ? table[index(x - r.left, y - r.top)] : kGrey;
                // The count rises for each wrong pixel, but only the first three are printed, as a
                // shifted picture would otherwise flood the output.
                if (Pixel(x, y) != want && ++wrong <= 3)
                    ADD_FAILURE() << "pixel (" << x << ", " << y << ") is " << std::hex
                                  << Pixel(x, y) << ", expected " << want;
            }
        }
        EXPECT_EQ(wrong, 0);
        m_view.reset();
    }
}

TEST_F(BackgroundTest, PictureLargerThanTheWindowShowsItsCentrePartAndNoGrey) {
    // The window shows columns 50 to 149 and rows 20 to 79 of the picture, hence the added 50 and
    // 20 below.
    Open(Write("big.pur", MakePicture(200, 100, Where)), 100, 60);
    // Its top-left corner sits at (50 - 100, 30 - 50).
    for (LONG y = 0; y < 60; ++y)
        for (LONG x = 0; x < 100; ++x)
            ASSERT_EQ(Pixel(x, y), Where(x + 50, y + 20)) << x << "," << y;
}

TEST_F(BackgroundTest, DisplaySwitchOmitsThePictureAndBringsItBackWithoutReading) {
    const std::string path = Write("p.pur", MakePicture(40, 30, Where));
    Open(path, 120, 90);
    // The picture starts at ((120 - 40) / 2, (90 - 30) / 2) = (40, 30), and its last pixel is at
    // (79, 59).
    ASSERT_EQ(Pixel(40, 30), Where(0, 0));

    m_app.m_bBackgroundImage = FALSE;
    Repaint();
    EXPECT_TRUE(AllGrey());
    ASSERT_NE(m_view->GetPicture(), nullptr) << "switching off keeps the picture";

    // The file is gone: the picture comes back from memory.
    fs::remove(path);
    m_app.m_bBackgroundImage = TRUE;
    Repaint();
    EXPECT_EQ(Pixel(40, 30), Where(0, 0));
    EXPECT_EQ(Pixel(79, 59), Where(39, 29));
    EXPECT_EQ(Pixel(39, 30), kGrey);
}

TEST_F(BackgroundTest, PictureLoadedWhileTheSwitchIsOffAtStartUp) {
    m_app.m_bBackgroundImage = FALSE;
    Open(Write("p.pur", MakePicture(40, 30, Where)), 120, 90);
    EXPECT_TRUE(AllGrey());
    // The switch governs the drawing only; the file is loaded all the same.
    EXPECT_NE(m_view->GetPicture(), nullptr);
}

TEST_F(BackgroundTest, MissingFileAtStartUpLeavesGreyAndThePathAsStored) {
    const fs::path before = fs::current_path();
    // The stored path is relative, so it is looked up in this empty folder. The current folder
    // belongs to the whole process and is put back right after the load.
    fs::current_path(m_dir);
    Open("./backgr.pur", 80, 60);
    fs::current_path(before);
    EXPECT_TRUE(AllGrey());
    EXPECT_EQ(m_view->GetPicture(), nullptr);
    EXPECT_EQ(m_view->GetPalette(), nullptr);
    EXPECT_EQ(m_app.m_strBackgroundPicturePath, "./backgr.pur") << "not made absolute";
    EXPECT_TRUE(Logged("backgr.pur")) << "the reason goes to the log";
}

TEST_F(BackgroundTest, RelativePathIsRecordedAsTheFullPathOfTheOpenedFile) {
    Write("garden.pur", MakePicture(8, 8, Where));
    fs::create_directories(m_dir / "sub");
    const fs::path before = fs::current_path();
    fs::current_path(m_dir / "sub");
    // From the folder "sub" this leads to the file one level up; the recorded path must come out
    // without the dots.
    Open("./../garden.pur", 80, 60);
    fs::current_path(before);
    EXPECT_NE(m_view->GetPicture(), nullptr);
    EXPECT_EQ(m_app.m_strBackgroundPicturePath, (m_dir / "garden.pur").string());
}

// The first run of a build-tree copy must not tie the installed copy (whose
// data folder is elsewhere) to the build tree: a shipped picture is recorded
// by its name, a picture of the user's own by its full path.
TEST_F(BackgroundTest, ShippedPicturesAreRecordedByNameOthersByFullPath) {
    const fs::path data = m_dir / "data";
    fs::create_directories(data / "more");
    fs::create_directories(m_dir / "mine");
    // A path through this link is spelled differently but reaches the same file, so a bare
    // comparison of path texts would miss it.
    fs::create_directory_symlink(data, m_dir / "link-to-data");
    for (const char* name : {"data/backgr.pur", "data/garden.pur", "data/more/deep.pur",
                             "mine/cat.pur", "mine/backgr.pur"})
        Write(name, MakePicture(8, 8, Where));
    const std::string full = data.string();
    struct Case {
        std::string dataFolder, open, recorded;
    } cases[] = {
        {full, "./backgr.pur", "./backgr.pur"},  // the default, from the data folder
        {full, full + "/garden.pur", "./garden.pur"},
        {full, (m_dir / "link-to-data/garden.pur").string(), "./garden.pur"},
        {full, full + "/more/deep.pur", full + "/more/deep.pur"},  // not shipped
        {full, (m_dir / "mine/cat.pur").string(), (m_dir / "mine/cat.pur").string()},
        {full, (m_dir / "mine/backgr.pur").string(), (m_dir / "mine/backgr.pur").string()},
        {"", "./backgr.pur", full + "/backgr.pur"},  // no data folder known
    };
    const fs::path before = fs::current_path();
    fs::current_path(data);  // as start-up enters it
    for (const Case& c : cases) {
        // Must be set before Open, which records the path. With an empty folder name the same
        // "./backgr.pur" is recorded in full, as the last case shows.
        m_app.m_strDataFolder = c.dataFolder;
        Open(c.open, 40, 30);
        EXPECT_NE(m_view->GetPicture(), nullptr) << c.open;
        EXPECT_EQ(m_app.m_strBackgroundPicturePath, c.recorded) << c.open;
        m_view.reset();
    }
    fs::current_path(before);
}

TEST_F(BackgroundTest, RejectedFileLeavesGreyWithThePathAlreadyMadeFull) {
    std::vector<std::uint8_t> bytes = MakePicture(20, 10, Where);
    bytes[30] = 'M';  // "MB": not a bitmap
    bytes[31] = 'B';
    Write("bad.pur", bytes);
    const fs::path before = fs::current_path();
    fs::current_path(m_dir);
    Open("bad.pur", 80, 60);
    fs::current_path(before);
    EXPECT_TRUE(AllGrey());
    EXPECT_EQ(m_view->GetPicture(), nullptr);
    EXPECT_EQ(m_view->GetPalette(), nullptr);
    // The file did open, which is enough for the full path; a file that is missing leaves the
    // stored text as it was.
    EXPECT_EQ(m_app.m_strBackgroundPicturePath, (m_dir / "bad.pur").string());
    EXPECT_TRUE(Logged("bad.pur")) << "the file and the reason go to the log";
    // Neither a repaint nor a second view on the same file may add a line to this count.
    const std::size_t lines = g_log.size();
    Repaint();
    m_view.reset();
    Open(m_app.m_strBackgroundPicturePath, 80, 60);  // the same fault: not logged again
    EXPECT_EQ(g_log.size(), lines);
}

TEST_F(BackgroundTest, SetBackgroundWithAnUnreadablePathRepaintsGrey) {
    const std::string shown = Write("p.pur", MakePicture(40, 30, Where));
    Open(shown, 120, 90);
    ASSERT_NE(Pixel(60, 45), kGrey);

    const fs::path dir = m_dir / "a-folder.pur";
    // A folder with a picture's name exists but cannot be read as a file, unlike the first path,
    // where nothing exists.
    fs::create_directories(dir);
    for (const std::string& path : {(m_dir / "gone.pur").string(), dir.string()}) {
        SCOPED_TRACE(path);
        m_view->SetBackground(path);
        EXPECT_EQ(m_view->GetPicture(), nullptr);
        EXPECT_EQ(m_view->GetPalette(), nullptr);
        EXPECT_TRUE(AllGrey()) << "repainted at once, without another erase";
        EXPECT_EQ(m_app.m_strBackgroundPicturePath, shown) << "a file that did not open";
        // Shows the good picture again, so that the second path also starts from a visible picture
        // and its grey proves something.
        m_view->SetBackground(shown);
        EXPECT_EQ(Pixel(40, 30), Where(0, 0));
    }
}

// The dialog's choice is kept as the dialog built it, shown or not: a
// relative path is not made full, a missing file is not replaced by the
// picture shown before.
TEST_F(BackgroundTest, KeptBackgroundKeepsThePathAsChosen) {
    Write("garden.pur", MakePicture(40, 30, Where));
    // All black and of the garden picture's size, so (40, 30) is the first pixel of both and tells
    // them apart by its blue part, 0 against 0x40.
    const std::string before = Write("p.pur", MakePicture(40, 30, [](int, int) { return 0; }));
    Open(before, 120, 90);
    const fs::path cwd = fs::current_path();
    fs::current_path(m_dir);
    for (const std::string path : {"./garden.pur", "gone.pur"}) {
        m_view->KeepBackground(path);
        EXPECT_EQ(m_app.m_strBackgroundPicturePath, path);
    }
    // Chosen once more because the loop ended with the missing file, and the pixel check needs a
    // picture that can be read.
    m_view->KeepBackground("./garden.pur");
    fs::current_path(cwd);
    EXPECT_EQ(m_app.m_strBackgroundPicturePath, "./garden.pur");
    EXPECT_EQ(Pixel(40, 30), Where(0, 0)) << "shown at once";
}

TEST_F(BackgroundTest, SetBackgroundWithTheSamePathReadsTheFileAgain) {
    const std::vector<COLORREF> table{RGB(10, 20, 30), RGB(250, 240, 230)};
    const std::string path = Write("p.pur", MakePicture(
                                                40, 30, [](int, int) { return 0; }, table));
    Open(path, 120, 90);
    ASSERT_EQ(Pixel(60, 45), table[0]);
    ASSERT_NE(m_view->GetPalette(), nullptr);

    // Now a 24-bit picture of another size under the same name: no palette.
    Write("p.pur", MakePicture(60, 10, Where));
    m_view->SetBackground(path);
    ASSERT_NE(m_view->GetPicture(), nullptr);
    EXPECT_EQ(m_view->GetPicture()->Width(), 60);
    EXPECT_EQ(m_view->GetPalette(), nullptr) << "a 24-bit picture has no palette";
    // The 60 x 10 picture starts at (30, 40). The point (60, 30) checked below lies above it but
    // inside the old picture's 40 to 79 by 30 to 59.
    EXPECT_EQ(Pixel(30, 40), Where(0, 0));
    EXPECT_EQ(Pixel(60, 30), kGrey) << "the old picture's area is grey again";
}

TEST_F(BackgroundTest, EraseOfASmallRectangleTouchesOnlyItsPixels) {
    Open(Write("p.pur", MakePicture(100, 50, Where)), 300, 200);
    // Mark everything, then erase a cat-sized rectangle over the picture's
    // top-left corner, as a tick does.
    constexpr COLORREF kMark = RGB(255, 0, 255);
    // Goes straight into the pixels that are read back, so whatever the erase leaves alone keeps
    // the mark.
    m_view->GetClientDC()->FillSolidRect(m_view->GetClientRect(), kMark);
    const RECT cat{80, 60, 120, 100};
    m_view->InvalidateRect(&cat, TRUE);
    m_view->UpdateWindow();
    for (LONG y = 0; y < 200; ++y) {
        for (LONG x = 0; x < 300; ++x) {
            COLORREF want = kMark;
            if (x >= cat.left && x < cat.right && y >= cat.top && y < cat.bottom) {
                // The picture covers (100, 75) to (200, 125), so the rectangle holds 20 x 25 of
                // its pixels, columns 100 to 119 and rows 75 to 99, and grey elsewhere.
                const bool onPicture = x >= 100 && x < 200 && y >= 75 && y < 125;
                want = onPicture ? Where(x - 100, y - 75) : kGrey;
            }
            ASSERT_EQ(Pixel(x, y), want) << x << "," << y;
        }
    }
}

}  // namespace
