// A small world for the cat: synthetic sprites in a fake module, a fake
// pointer, a cat window, the shell's desktop-icon chain and the desktop
// window, each with a backing store, and a host that records event sounds (CFakeCatHost).
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/cat.h"
#include "engine/cat_host.h"
#include "engine/fake_cat_host.h"
#include "engine/sprite_table.h"
#include "platform/module/module.h"
#include "platform/window/window.h"

namespace cattest {

// The 16 colours of the sprite art's colour table, in their usual order.
enum Vga : std::uint8_t {
    kBlack = 0,
    kMaroon = 1,
    kOlive = 3,
    kGrey = 7,
    kSilver = 8,
    kBlue = 12,
    kAqua = 14
};

// A bottom-up, uncompressed device-independent bitmap with a full table.
std::vector<std::uint8_t> MakeDib4(LONG w, LONG h, const std::vector<std::uint8_t>& indices);
std::vector<std::uint8_t> MakeDib1(LONG w, LONG h, const std::vector<std::uint8_t>& bits);

// The synthetic art of one sprite: a black one-pixel ring (transparent), a
// silver body with a grey line in its second-last column, and on row 1 from
// column 1 a five-pixel code of the sprite's position in the table (grey =
// 1, silver = 0), so that a test can tell from the surface which sprite was
// drawn. Droppings sprites carry olive and maroon pixels, 152 aqua, 156 blue.
std::vector<std::uint8_t> SpriteIndices(int index);

// The ninety resources of the sprite table, at the table's sizes.
class FakeSprites {
public:
    // `missing`: a resource id left out, to see a failed load.
    explicit FakeSprites(int missing = 0);
    const platform::module::Module* GetModule() const { return &m_module; }

private:
    std::vector<std::vector<std::uint8_t>> m_data;
    std::vector<platform::module::ResourceEntry> m_entries;
    platform::module::Module m_module;
};

class FakePointer : public platform::window::PointerSource {
public:
    POINT GetCursorPos() const override { return m_pos; }
    POINT m_pos{};
};

// A window whose erase handler fills with a known colour and counts calls.
class TestWindow : public platform::window::Window {
public:
    TestWindow(std::string className, COLORREF background, RECT windowRect, RECT clientOnScreen)
        : Window(std::move(className)) {
        m_crBackground = background;
        SetGeometry(windowRect, clientOnScreen);
        UpdateWindow();
        m_nErases = 0;
    }
    int m_nErases = 0;

protected:
    BOOL OnEraseBkgnd(gdi::DC* pDC) override {
        ++m_nErases;
        return Window::OnEraseBkgnd(pDC);
    }
};

// Background colours of the three surfaces.
inline constexpr COLORREF kWindowField = RGB(0, 128, 0);
inline constexpr COLORREF kIconsField = RGB(0, 0, 128);
inline constexpr COLORREF kDesktopField = RGB(128, 0, 128);

// A fresh settings folder for one test, so that parameters one cat stores at
// its end never reach the next test's cat.
class ScopedConfigHome {
public:
    ScopedConfigHome();
    ~ScopedConfigHome();

private:
    std::filesystem::path m_dir;
    std::string m_previous;
    bool m_hadPrevious = false;
};

// The world: the cat window's client area is 640 x 480 at (100, 50) on the
// screen; the icon window and the desktop window cover a 1024 x 768 screen.
struct World {
    explicit World(int missingResource = 0);
    ~World();

    // Puts the pointer so that the cat's target is `target` in the cat
    // window's client coordinates (or on the screen, for the desktop).
    void TargetInWindow(POINT target);
    void TargetOnScreen(POINT target);

    // The sprite whose code shows at the top-left of `drawn` on `w`, or 0
    // when the code is not there (colour mode, factor 1).
    static int SpriteAt(TestWindow& w, const RECT& drawn);

    void Tick() { cat->Step(&catWindow, TRUE); }
    void DesktopTick() { cat->Step(nullptr, FALSE); }

    ScopedConfigHome configHome;
    FakeSprites sprites;
    FakePointer pointer;
    CFakeCatHost host;
    TestWindow catWindow;
    platform::window::Window progman;
    platform::window::Window defView;
    TestWindow icons;
    TestWindow desktopWindow;
    std::vector<int> draws;  // random draws handed to the cat, consumed in order
    std::unique_ptr<CCat> cat;
};

}  // namespace cattest
