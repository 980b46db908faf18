// Renders every sprite of the embedded resources as users see it: at 1x and
// 3x, in colour with the default colour map, in colour with every map entry
// changed, and outlined, each over a light and a dark background. One PNG per
// scale, mode and background, one overview of all at 1x, and the two steps of
// every running direction side by side at 4x.
//
//   purrl_spritesheet [--preview] OUTPUT_DIR
//   purrl_spritesheet --help
//
// --preview draws with the art tools' own renderer instead of the cat's, to
// tell a fault of the art from a fault of the drawing.
#include <algorithm>
#include <array>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "image_io.h"
#include "sheet_painter.h"
#include "tools/tool_command_line.h"

namespace fs = std::filesystem;

namespace {

using Rows = std::vector<std::vector<int>>;

// Rows of the sheet, grouped by what the cat is doing.
const Rows kRows = {
    {131, 132, 157, 158, 133, 136, 141, 144},
    {134, 135, 142, 143, 137, 138, 145, 146},
    {153, 162, 154, 155, 140, 139, 130},
    {147, 148, 149, 150, 151, 152},
    {156},
};

// Digits 3 x 5 for labelling the sprites with their ids.
const char* kDigits[10] = {
    "111101101101111", "010110010010111", "111001111100111", "111001111001111", "101101111001001",
    "111100111001111", "111100111101111", "111001001010010", "111101111101111", "111101111001111"};

void Label(art::RgbaImage& img, int x, int y, int id, std::uint32_t colour) {
    const std::string s = std::to_string(id);
    for (std::size_t i = 0; i < s.size(); ++i)
        for (int r = 0; r < 5; ++r)
            for (int c = 0; c < 3; ++c)
                if (kDigits[s[i] - '0'][r * 3 + c] == '1') {
                    const int px = x + static_cast<int>(i) * 4 + c, py = y + r;
                    if (px >= 0 && py >= 0 && px < img.width && py < img.height)
                        img.at(px, py) = colour;
                }
}

// The two steps of each running direction side by side, to judge the cycle.
const Rows kRunPairs = {
    {131, 132, 157, 158}, {133, 136, 141, 144}, {134, 135, 142, 143}, {137, 138, 145, 146}};

struct Panel {
    std::string name;
    art::RgbaImage image;
};

Panel Render(SheetPainter& painter, const Mode& mode, const Background& bg, int scale,
             const Rows& rows = kRows, const std::string& prefix = "sheet") {
    const int gap = 6 * scale + 4, labelH = 8;
    int width = gap, height = gap;
    for (const auto& row : rows) {
        int w = gap, h = 0;
        for (int id : row) {
            const SIZE s = painter.SpriteSize(id);
            w += std::max<int>(s.cx * scale, 16) + gap;
            h = std::max<int>(h, s.cy * scale);
        }
        width = std::max(width, w);
        height += h + labelH + gap;
    }
    art::RgbaImage img(width, height, 0xFF000000u | bg.rgb);
    int y = gap;
    for (const auto& row : rows) {
        int x = gap, h = 0;
        for (int id : row) h = std::max<int>(h, painter.SpriteSize(id).cy * scale);
        for (int id : row) {
            const SIZE s = painter.SpriteSize(id);
            painter.Draw(img, x, y + h - s.cy * scale, id, mode, static_cast<float>(scale));
            Label(img, x, y + h + 2, id, 0xFF000000u | bg.label);
            x += std::max<int>(s.cx * scale, 16) + gap;
        }
        y += h + labelH + gap;
    }
    return {prefix + "-" + std::to_string(scale) + "x-" + mode.name + "-" + bg.name + ".png", img};
}

}  // namespace

int main(int argc, char** argv) {
    const tools::ToolCommandLine commandLine{
        "purrl_spritesheet",
        "[--preview] OUTPUT_DIR",
        "Renders every cat sprite of the built-in art into OUTPUT_DIR (made if\n"
        "missing) as PNG sheets: at 1x and 3x, in colour, recoloured and outlined,\n"
        "over a light and a dark background; an overview of all at 1x; and the two\n"
        "steps of each running direction side by side at 4x.\n"
        "\n"
        "Options:\n"
        "      --preview  draw with the art tools' own renderer instead of the\n"
        "                 cat's, to tell a fault of the art from one of the drawing\n"
        "  -h, --help     show this help and exit\n"
        "\n"
        "Exit status: 0 when the sheets were written; 1 when the sprites could not\n"
        "be loaded or a sheet not written; 2 for a wrong command line.\n",
        {"--preview"},
        1,
        1};
    const auto args = commandLine.Parse(argc, argv);
    if (args.exitStatus >= 0) return args.exitStatus;
    const bool preview = args.Has("--preview");
    const fs::path out = args.operands.front();
    std::error_code ec;
    fs::create_directories(out, ec);
    auto painter = preview ? MakePreviewPainter() : MakeEnginePainter();
    if (!painter) {
        std::cerr << "purrl_spritesheet: the sprites could not be loaded\n";
        return 1;
    }
    const std::array<Background, 2> backgrounds = {
        {{"light", 0xECE8DF, 0x606060}, {"dark", 0x23262B, 0xA0A0A0}}};
    std::vector<art::RgbaImage> overview;
    for (int scale : {1, 3}) {
        for (const Mode& mode : SheetModes()) {
            for (const Background& bg : backgrounds) {
                Panel p = Render(*painter, mode, bg, scale);
                if (!art::WriteFileIfChanged(out / p.name, art::EncodePng(p.image))) {
                    std::cerr << "purrl_spritesheet: cannot write " << (out / p.name) << "\n";
                    return 1;
                }
                if (scale == 1) overview.push_back(std::move(p.image));
            }
        }
    }
    for (const Mode& mode : SheetModes()) {
        Panel p = Render(*painter, mode, backgrounds[1], 4, kRunPairs, "runs");
        if (!art::WriteFileIfChanged(out / p.name, art::EncodePng(p.image))) {
            std::cerr << "purrl_spritesheet: cannot write " << (out / p.name) << "\n";
            return 1;
        }
    }
    int w = 0, h = 0;
    for (const auto& p : overview) {
        w = std::max(w, p.width);
        h += p.height;
    }
    art::RgbaImage all(w, h, 0xFF808080u);
    int y = 0;
    for (const auto& p : overview) {
        for (int py = 0; py < p.height; ++py)
            for (int px = 0; px < p.width; ++px) all.at(px, y + py) = p.at(px, py);
        y += p.height;
    }
    if (!art::WriteFileIfChanged(out / "sheet-1x-all.png", art::EncodePng(all))) return 1;
    std::cout << "Sprite sheets written to " << out.string() << "\n";
    return 0;
}
