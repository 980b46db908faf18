// Generates the cat's bitmaps, the About picture and the icons from the text
// sources in res/, and writes the resource manifest the embedder reads.
//
//   purrl_artgen SOURCE_DIR OUTPUT_DIR [HICOLOR_DIR ICON_NAME]
//
// SOURCE_DIR holds sprites/<id>.txt and art/ (about.txt, icon<N>.txt). Any
// fault in a source stops the build with a message naming the file and line.
// HICOLOR_DIR gets the icon theme's files, named ICON_NAME: a PNG for each
// size and the scalable icon, all from the same pixel sources.
#include <fstream>
#include <iostream>
#include <sstream>

#include "image_io.h"
#include "pixel_source.h"
#include "sprite_build.h"
#include "sprite_table.h"
#include "tools/tool_command_line.h"

namespace fs = std::filesystem;

namespace {

struct Failure {
    std::string message;
};

void Write(const fs::path& p, const art::Bytes& b) {
    if (!art::WriteFileIfChanged(p, b)) throw Failure{p.string() + ": cannot write"};
}

art::IndexImage LoadSprite(const fs::path& dir, const art::SpriteSpec& s) {
    std::string error;
    const fs::path path = dir / (std::to_string(s.id) + ".txt");
    auto src = art::ReadPixelSource(path, &error);
    if (!src) throw Failure{error};
    if (src->kind != "sprite" || src->numbers.size() != 1 || src->numbers[0] != s.id)
        throw Failure{path.string() + ": the header must be \"sprite " + std::to_string(s.id) +
                      "\""};
    const std::string allowed = "#ok" + std::string(s.extras);
    auto img = art::DecodePixels(*src, s.width, s.height, allowed, &error);
    if (!img) throw Failure{error};
    // The colours the table names for a sprite are what it shows; a missing
    // one is a drawing mistake the colour map would silently not reach.
    for (char c : "#o" + std::string(s.extras)) {
        if (c == '\0') continue;
        const auto want = *art::LegendIndex(c);
        bool found = false;
        for (auto v : img->px) found = found || v == want;
        if (!found)
            throw Failure{path.string() + ": sprite " + std::to_string(s.id) +
                          " must show the colour '" + std::string(1, c) + "'"};
    }
    return *img;
}

// The About picture: the outlines of running cats placed along a path, as
// listed in about.txt ("cat <sprite id> <x> <y>" lines).
art::IndexImage BuildAbout(const fs::path& path, const std::vector<art::SpriteBitmaps>& built) {
    std::ifstream in(path);
    if (!in) throw Failure{path.string() + ": cannot read the file"};
    art::IndexImage pic(art::kAboutWidth, art::kAboutHeight, 0);
    std::string line;
    int lineNo = 0, cats = 0;
    while (std::getline(in, line)) {
        ++lineNo;
        if (line.empty() || line[0] == ';') continue;
        std::istringstream ls(line);
        std::string word;
        int id = 0, x = 0, y = 0;
        if (!(ls >> word >> id >> x >> y) || word != "cat" || !(ls >> std::ws).eof())
            throw Failure{path.string() + ":" + std::to_string(lineNo) +
                          ": expected \"cat <sprite id> <x> <y>\""};
        int index = -1;
        for (std::size_t i = 0; i < art::kSprites.size(); ++i)
            if (art::kSprites[i].id == id) index = static_cast<int>(i);
        if (index < 0)
            throw Failure{path.string() + ":" + std::to_string(lineNo) + ": " + std::to_string(id) +
                          " is not a sprite id"};
        const art::IndexImage& o = built[index].outline;
        for (int sy = 0; sy < o.height; ++sy)
            for (int sx = 0; sx < o.width; ++sx)
                if (o.at(sx, sy) && pic.inside(x + sx, y + sy)) pic.at(x + sx, y + sy) = 1;
        ++cats;
    }
    if (cats == 0) throw Failure{path.string() + ": no cats placed"};
    return pic;
}

art::RgbaImage LoadIcon(const fs::path& path, int size) {
    std::string error;
    auto src = art::ReadPixelSource(path, &error);
    if (!src) throw Failure{error};
    if (src->kind != "icon" || src->numbers.size() != 1 || src->numbers[0] != size)
        throw Failure{path.string() + ": the header must be \"icon " + std::to_string(size) + "\""};
    auto img = art::DecodePixels(*src, size, size, "", &error);
    if (!img) throw Failure{error};
    art::RgbaImage out(size, size, 0);
    for (int i = 0; i < size * size; ++i)
        if (img->px[i] != art::kTransparent) out.px[i] = 0xFF000000u | art::kVga[img->px[i]];
    return out;
}

// Crisp enlargement: every pixel becomes an n x n block.
art::RgbaImage Scale(const art::RgbaImage& in, int n) {
    art::RgbaImage out(in.width * n, in.height * n);
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x) out.at(x, y) = in.at(x / n, y / n);
    return out;
}

art::RgbaImage Crop(const art::RgbaImage& in, int margin) {
    art::RgbaImage out(in.width - 2 * margin, in.height - 2 * margin);
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x) out.at(x, y) = in.at(x + margin, y + margin);
    for (int y = 0; y < in.height; ++y)
        for (int x = 0; x < in.width; ++x) {
            const bool edge =
                x < margin || y < margin || x >= in.width - margin || y >= in.height - margin;
            if (edge && (in.at(x, y) >> 24) != 0)
                throw Failure{"the 24-pixel icon must leave a " + std::to_string(margin) +
                              "-pixel clear border, as the 22-pixel icon is cut from it"};
        }
    return out;
}

void Run(const fs::path& srcDir, const fs::path& outDir, const fs::path& hicolorDir,
         const std::string& iconName) {
    std::ostringstream manifest;
    manifest << "# Generated by purrl_artgen. Do not edit.\n";
    std::vector<art::SpriteBitmaps> built;
    for (const art::SpriteSpec& s : art::kSprites) {
        built.push_back(art::BuildSprite(LoadSprite(srcDir / "sprites", s)));
        const art::SpriteBitmaps& b = built.back();
        const std::string c = "sprites/" + std::to_string(s.id) + ".bmp";
        const std::string m = "sprites/" + std::to_string(s.maskId) + ".bmp";
        const std::string o = "sprites/" + std::to_string(s.outlineId) + ".bmp";
        Write(outDir / c, art::EncodeBmp4(b.color));
        Write(outDir / m, art::EncodeBmp1(b.mask));
        Write(outDir / o, art::EncodeBmp1(b.outline));
        manifest << "bitmap " << s.id << " " << c << "\nbitmap " << s.maskId << " " << m
                 << "\nbitmap " << s.outlineId << " " << o << "\n";
    }

    const art::IndexImage about = BuildAbout(srcDir / "art" / "about.txt", built);
    Write(outDir / "about.bmp", art::EncodeBmp1(about));
    manifest << "bitmap " << art::kAboutId << " about.bmp\n";

    const art::RgbaImage i16 = LoadIcon(srcDir / "art" / "icon16.txt", 16);
    const art::RgbaImage i24 = LoadIcon(srcDir / "art" / "icon24.txt", 24);
    const art::RgbaImage i32 = LoadIcon(srcDir / "art" / "icon32.txt", 32);
    const std::vector<std::pair<int, art::RgbaImage>> sizes = {{16, i16},
                                                               {22, Crop(i24, 1)},
                                                               {24, i24},
                                                               {32, i32},
                                                               {48, Scale(i24, 2)},
                                                               {64, Scale(i32, 2)},
                                                               {128, Scale(i32, 4)},
                                                               {256, Scale(i32, 8)}};
    for (const auto& [n, img] : sizes) {
        const art::Bytes png = art::EncodePng(img);
        const std::string name = "icons/purrl-" + std::to_string(n) + ".png";
        Write(outDir / name, png);
        if (n <= 64)
            for (int id : {art::kIconApp, art::kIconTray})
                manifest << "icon " << id << " " << name << "\n";
        if (!hicolorDir.empty()) {
            const std::string dim = std::to_string(n) + "x" + std::to_string(n);
            Write(hicolorDir / dim / "apps" / (iconName + ".png"), png);
        }
    }
    // The scalable icon is the largest drawing, so it never shows less
    // detail than a pixel icon.
    if (!hicolorDir.empty())
        Write(hicolorDir / "scalable" / "apps" / (iconName + ".svg"), art::EncodeSvg(i32, 128));

    // Always rewritten: the embedder depends on it and must see any change
    // of the files it names.
    const fs::path mpath = outDir / "manifest.txt";
    std::ofstream mf(mpath, std::ios::binary | std::ios::trunc);
    mf << manifest.str();
    if (!mf.flush()) throw Failure{mpath.string() + ": cannot write"};
}

}  // namespace

int main(int argc, char** argv) {
    const tools::ToolCommandLine commandLine{
        "purrl_artgen",
        "SOURCE_DIR OUTPUT_DIR [HICOLOR_DIR ICON_NAME]",
        "Turns the text sources of the art in SOURCE_DIR (res/: the sprites, the\n"
        "About picture, the icons) into the bitmaps and the manifest the build\n"
        "embeds, in OUTPUT_DIR; with HICOLOR_DIR, also the icon theme's PNGs,\n"
        "named ICON_NAME. A faulty source stops it with its file and line.\n"
        "Exit status: 0 when written; 1 for a faulty source or a file not\n"
        "written; 2 for a wrong command line.\n",
        {},
        2,
        4};
    const auto args = commandLine.Parse(argc, argv);
    if (args.exitStatus >= 0) return args.exitStatus;
    const std::vector<std::string>& op = args.operands;
    if (op.size() == 3) return commandLine.Refuse("HICOLOR_DIR needs an ICON_NAME");
    try {
        Run(op[0], op[1], op.size() == 4 ? fs::path(op[2]) : fs::path(),
            op.size() == 4 ? op[3] : std::string());
    } catch (const Failure& f) {
        std::cerr << "purrl_artgen: " << f.message << "\n";
        return 1;
    } catch (const std::exception& e) {
        std::cerr << "purrl_artgen: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
