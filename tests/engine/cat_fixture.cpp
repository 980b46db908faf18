/*
 * Builds the synthetic sprites and the small desktop that the cat tests run in. Each sprite is
 * painted as palette indices, from which its colour image, mask and outline are encoded as bitmap
 * resources and put into a module. World connects that module, the pointer and the windows to the
 * host and creates the cat last, once the host is complete. Each sprite carries its table position
 * as a pixel code, which SpriteAt reads back from a window to tell what was drawn there.
 */
#include "cat_fixture.h"

#include <cstdlib>

namespace cattest {

namespace {

// Red, green, blue, indexed by the Vga values. MakeDib4 writes them in reverse, as a bitmap's
// colour table holds blue first.
constexpr std::uint8_t kVga[16][3] = {
    {0, 0, 0},     {128, 0, 0},     {0, 128, 0},     {128, 128, 0},  {0, 0, 128}, {128, 0, 128},
    {0, 128, 128}, {128, 128, 128}, {192, 192, 192}, {255, 0, 0},    {0, 255, 0}, {255, 255, 0},
    {0, 0, 255},   {255, 0, 255},   {0, 255, 255},   {255, 255, 255}};

// Low byte first, as the bitmap format requires: 0x00FFFFFF becomes FF FF FF 00.
void Put32(std::vector<std::uint8_t>& v, std::uint32_t x) {
    for (int i = 0; i < 4; ++i) v.push_back(static_cast<std::uint8_t>(x >> (8 * i)));
}
void Put16(std::vector<std::uint8_t>& v, std::uint16_t x) {
    v.push_back(static_cast<std::uint8_t>(x));
    v.push_back(static_cast<std::uint8_t>(x >> 8));
}

// A 40-byte BITMAPINFOHEADER. The positive height means that rows are stored bottom up. The six
// zeros include the compression, where 0 is uncompressed, and the number of colours used, where 0
// means a full table of 16 or 2 entries.
std::vector<std::uint8_t> Header(LONG w, LONG h, int bpp) {
    std::vector<std::uint8_t> v;
    Put32(v, 40);
    Put32(v, static_cast<std::uint32_t>(w));
    Put32(v, static_cast<std::uint32_t>(h));
    Put16(v, 1);
    Put16(v, static_cast<std::uint16_t>(bpp));
    for (int i = 0; i < 6; ++i) Put32(v, 0);
    return v;
}

}  // namespace

ScopedConfigHome::ScopedConfigHome() {
    if (const char* p = std::getenv("XDG_CONFIG_HOME")) {
        m_previous = p;
        // Kept apart from the text, so that a variable set to an empty string is restored as empty
        // and not removed.
        m_hadPrevious = true;
    }
    std::string tmpl = (std::filesystem::temp_directory_path() / "purrl-cat-XXXXXX").string();
    // mkdtemp replaces the X characters in place, so tmpl holds the real folder name only after
    // the call.
    if (mkdtemp(tmpl.data())) m_dir = tmpl;
    setenv("XDG_CONFIG_HOME", m_dir.c_str(), 1);
}

ScopedConfigHome::~ScopedConfigHome() {
    if (m_hadPrevious)
        setenv("XDG_CONFIG_HOME", m_previous.c_str(), 1);
    else
        unsetenv("XDG_CONFIG_HOME");
    // The overload with an error code keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    if (!m_dir.empty()) std::filesystem::remove_all(m_dir, ec);
}

std::vector<std::uint8_t> MakeDib4(LONG w, LONG h, const std::vector<std::uint8_t>& indices) {
    std::vector<std::uint8_t> v = Header(w, h, 4);
    for (const auto& c : kVga) {
        v.push_back(c[2]);
        v.push_back(c[1]);
        v.push_back(c[0]);
        v.push_back(0);
    }
    // Rows are padded to a multiple of 4 bytes: 29 pixels are 116 bits, which take 16 bytes.
    const LONG stride = (w * 4 + 31) / 32 * 4;
    for (LONG y = h - 1; y >= 0; --y) {
        std::vector<std::uint8_t> row(stride, 0);
        // Two pixels share a byte, the even column in the high half.
        for (LONG x = 0; x < w; ++x)
            row[x / 2] |= static_cast<std::uint8_t>(indices[y * w + x] << ((x % 2) ? 0 : 4));
        v.insert(v.end(), row.begin(), row.end());
    }
    return v;
}

std::vector<std::uint8_t> MakeDib1(LONG w, LONG h, const std::vector<std::uint8_t>& bits) {
    std::vector<std::uint8_t> v = Header(w, h, 1);
    Put32(v, 0x00000000);  // black
    Put32(v, 0x00FFFFFF);  // white
    // The same padding at one bit per pixel: 29 pixels fit in 4 bytes.
    const LONG stride = (w + 31) / 32 * 4;
    for (LONG y = h - 1; y >= 0; --y) {
        std::vector<std::uint8_t> row(stride, 0);
        // The leftmost pixel is the highest bit: column 10 sets 0x20 in the second byte.
        for (LONG x = 0; x < w; ++x)
            if (bits[y * w + x]) row[x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
        v.insert(v.end(), row.begin(), row.end());
    }
    return v;
}

std::vector<std::uint8_t> SpriteIndices(int index) {
    const CatSpriteInfo& s = kCatSprites[index];
    const LONG w = s.width, h = s.height;
    std::vector<std::uint8_t> px(w * h, kSilver);
    for (LONG y = 0; y < h; ++y)
        for (LONG x = 0; x < w; ++x) {
            if (x == 0 || y == 0 || x == w - 1 || y == h - 1)
                px[y * w + x] = kBlack;
            else if (x == w - 2)
                px[y * w + x] = kGrey;
        }
    // The code is the position plus one, so that a plain body, which reads as 0, is never taken
    // for a sprite. Position 4 gives 5, painted grey, silver, grey, silver, silver.
    for (int bit = 0; bit < 5; ++bit)
        px[1 * w + 1 + bit] = (((index + 1) >> bit) & 1) ? kGrey : kSilver;
    // The marker pixels lie on row 3, clear of the code on row 1. Being neither black nor grey,
    // they appear in neither the mask nor the outline.
    if (s.id >= 148 && s.id <= 152) {
        px[3 * w + 2] = kOlive;
        px[3 * w + 3] = kMaroon;
    }
    if (s.id == 152) px[3 * w + 4] = kAqua;
    if (s.id == 156) px[3 * w + 5] = kBlue;
    return px;
}

FakeSprites::FakeSprites(int missing) {
    using platform::module::ResType;
    std::vector<std::uint32_t> ids;
    for (int i = 0; i < static_cast<int>(kCatSprites.size()); ++i) {
        const CatSpriteInfo& s = kCatSprites[i];
        const std::vector<std::uint8_t> px = SpriteIndices(i);
        std::vector<std::uint8_t> mask(px.size()), outline(px.size());
        // Both masks are derived from the same pixels, so they cannot drift from the colour image:
        // black is transparent, grey is line.
        for (size_t p = 0; p < px.size(); ++p) {
            mask[p] = px[p] == kBlack ? 1 : 0;
            outline[p] = px[p] == kGrey ? 1 : 0;
        }
        m_data.push_back(MakeDib4(s.width, s.height, px));
        ids.push_back(s.id);
        m_data.push_back(MakeDib1(s.width, s.height, mask));
        ids.push_back(s.maskId);
        m_data.push_back(MakeDib1(s.width, s.height, outline));
        ids.push_back(s.outlineId);
    }
    // The entries point at the bytes in m_data rather than holding copies, so they are made once
    // its ninety bitmaps are complete, with ids in the same order.
    for (size_t i = 0; i < m_data.size(); ++i)
        if (static_cast<int>(ids[i]) != missing)
            m_entries.push_back({ResType::Bitmap, ids[i], "", m_data[i].data(), m_data[i].size()});
    m_module = platform::module::Module(m_entries);
}

World::World(int missingResource)
    : sprites(missingResource),
      catWindow("PurrlView", kWindowField, RECT{92, 20, 748, 538}, RECT{100, 50, 740, 530}),
      progman("Progman"),
      defView("DesktopView"),
      icons("DesktopIcons", kIconsField, RECT{0, 0, 1024, 768}, RECT{0, 0, 1024, 768}),
      desktopWindow("Desktop", kDesktopField, RECT{0, 0, 1024, 768}, RECT{0, 0, 1024, 768}) {
    progman.SetGeometry(RECT{0, 0, 1024, 768}, RECT{0, 0, 1024, 768});
    defView.SetGeometry(RECT{0, 0, 1024, 768}, RECT{0, 0, 1024, 768});
    // The parent chain through which the desktop icons are found. Taking progman off the top level
    // cuts off the whole chain.
    progman.AddChild(&defView);
    defView.AddChild(&icons);
    host.m_desktop.SetPointer(&pointer);
    host.m_desktop.AddTopLevel(&progman);
    host.m_desktop.SetDesktopWindow(&desktopWindow);
    host.m_pModule = sprites.GetModule();
    // Draws the test has not set come out as 0.
    cat = std::make_unique<CCat>(host, [this] {
        // The list is read at the time of the call, so a test can fill draws after the world is
        // built.
        if (draws.empty()) return 0;
        const int r = draws.front();
        draws.erase(draws.begin());
        return r;
    });
}

// Members go in reverse order: the cat first, while its host and windows still exist, and
// configHome last, so what the cat stores at its end lands in the temporary folder.
World::~World() = default;

// The cat aims 10 left of and 30 above the pointer, and the client area starts at (100, 50). The
// target (100, 400) thus needs the pointer at (210, 480).
void World::TargetInWindow(POINT t) {
    pointer.m_pos = POINT{t.x + 100 + 10, t.y + 50 + 30};
}
void World::TargetOnScreen(POINT t) {
    pointer.m_pos = POINT{t.x + 10, t.y + 30};
}

int World::SpriteAt(TestWindow& w, const RECT& drawn) {
    int code = 0;
    for (int bit = 0; bit < 5; ++bit) {
        // Grey is a 1 and white a 0, white being what the default colour map makes of silver. Any
        // other colour, such as a window's background, ends the search with 0.
        const COLORREF c = w.BackingStore().GetPixel(drawn.left + 1 + bit, drawn.top + 1);
        if (c == RGB(128, 128, 128))
            code |= 1 << bit;
        else if (c != RGB(255, 255, 255))
            return 0;
    }
    // Five white pixels give 0 and five grey ones 31, and neither stands for one of the thirty
    // sprites.
    if (code < 1 || code > static_cast<int>(kCatSprites.size())) return 0;
    return kCatSprites[code - 1].id;
}

}  // namespace cattest
