// Renders a picture scene (a small text language of shapes, gradients and
// soft lights) into a picture file: a 30-byte description followed by a
// Windows bitmap, 8 bits with a colour table or 24 bits, written by the
// shared bitmap writer. Deterministic: the
// same scene always gives the same bytes, so the shipped pictures can be
// rebuilt and compared.
//
//   purrl_picture_gen SCENE OUT.pur [OUT.ppm]
//
// Scene lines (one command a line, "#" starts a comment, colours #rrggbb or
// #rrggbbaa with alpha, coordinates in pixels, may be fractional):
//   description TEXT...          up to 29 bytes
//   size W H
//   depth 8|24
//   colours N                    8 bits only: colour table size (2..256)
//   fill COLOUR
//   rect X Y W H COLOUR
//   vgradient X Y W H TOP BOTTOM
//   hgradient X Y W H LEFT RIGHT
//   ellipse CX CY RX RY COLOUR
//   polygon COLOUR X1 Y1 X2 Y2 X3 Y3 ...
//   line X1 Y1 X2 Y2 WIDTH COLOUR
//   glow CX CY R COLOUR          soft light fading to nothing at R
//   repeat N DX DY COMMAND...    the command N times, shifted by DX, DY each
//   scatter SEED N W H COMMAND...  N copies shifted at random within W x H
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "dib_writer.h"
#include "tools/tool_command_line.h"

namespace {

// Paints the scene into a floating-point RGB image as each line is read and rounds to bytes only
// when encoding. Parser splits a line into words and runs them against one shared Scene; shapes
// pass through Cover, which measures how much of a pixel they fill, and then Blend, while glow
// calls Blend directly. Encode turns the finished image into 24-bit pixels, or into indices into a
// MedianCut table, and hands them to the bitmap writer. The size command must come before any
// drawing, whereas depth and colours take effect only in Encode. Failures travel as exceptions to
// main.
struct Colour {
    double r = 0, g = 0, b = 0, a = 1;
};

// Rows are stored top first. The width stays 0 until a size command allocates rgb, and NeedImage
// and main use that as the sign that there is no image yet.
struct Image {
    int width = 0, height = 0;
    std::vector<double> rgb;  // 3 per pixel, 0..255

    // Moves each channel towards the colour by alpha times coverage: a channel at 100 blended with
    // 200 at alpha 0.5 and coverage 0.5 moves a quarter of the way, to 125. Pixels outside the
    // image are ignored, so callers may pass any position.
    void Blend(int x, int y, const Colour& c, double coverage) {
        if (x < 0 || y < 0 || x >= width || y >= height) return;
        const double a = c.a * coverage;
        if (a <= 0) return;
        double* p = &rgb[3 * (static_cast<std::size_t>(y) * width + x)];
        p[0] += (c.r - p[0]) * a;
        p[1] += (c.g - p[1]) * a;
        p[2] += (c.b - p[2]) * a;
    }
};

// Throws a runtime_error, which the logic_error handler in Num does not catch. Being noreturn lets
// value-returning functions end in a call to it.
[[noreturn]] void Fail(int line, const std::string& why) {
    throw std::runtime_error("line " + std::to_string(line) + ": " + why);
}

Colour ParseColour(const std::string& s, int line) {
    // The length is checked first because hex takes two characters at fixed positions up to 7.
    if ((s.size() != 7 && s.size() != 9) || s[0] != '#') Fail(line, "bad colour " + s);
    auto hex = [&](std::size_t at) {
        return static_cast<double>(std::stoi(s.substr(at, 2), nullptr, 16));
    };
    Colour c{hex(1), hex(3), hex(5), 1.0};
    // Alpha is scaled to 0..1, so the digits 80 give 128 / 255, about 0.5; the other channels stay
    // in 0..255.
    if (s.size() == 9) c.a = hex(7) / 255.0;
    return c;
}

// Coverage of a pixel by a shape, from a 4 x 4 grid of samples.
constexpr int kGrid = 4;

// Asks `inside` about 16 points of each pixel in the box and blends with the share that hit. A
// shape starting at x = 2.5 misses pixel 2 at 2.125 and 2.375 but hits at 2.625 and 2.875, so its
// coverage there is 8 / 16. The box must enclose the whole shape, since nothing beyond it is
// sampled.
void Cover(Image& img, double x0, double y0, double x1, double y1,
           const std::function<bool(double, double)>& inside,
           const std::function<Colour(double, double)>& colourAt) {
    // Rounding outwards keeps the partly covered edge pixels, and clamping to the image leaves an
    // empty loop for a box wholly outside it.
    const int px0 = std::max(0, static_cast<int>(std::floor(x0)));
    const int py0 = std::max(0, static_cast<int>(std::floor(y0)));
    const int px1 = std::min(img.width, static_cast<int>(std::ceil(x1)));
    const int py1 = std::min(img.height, static_cast<int>(std::ceil(y1)));
    for (int y = py0; y < py1; ++y) {
        for (int x = px0; x < px1; ++x) {
            int hits = 0;
            for (int sy = 0; sy < kGrid; ++sy) {
                for (int sx = 0; sx < kGrid; ++sx) {
                    if (inside(x + (sx + 0.5) / kGrid, y + (sy + 0.5) / kGrid)) ++hits;
                }
            }
            // The colour is taken once, at the pixel's centre, and only after a hit. Dividing by a
            // double matters: integer division would turn partial coverage into 0.
            if (hits) img.Blend(x, y, colourAt(x + 0.5, y + 0.5), hits / double(kGrid * kGrid));
        }
    }
}

Colour Mix(const Colour& a, const Colour& b, double t) {
    // The centre of a partly covered edge pixel can lie just outside the gradient, which would
    // give a t below 0 or above 1.
    t = std::clamp(t, 0.0, 1.0);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
            a.a + (b.a - a.a) * t};
}

// A small deterministic generator (no dependence on the library's engines).
struct Random {
    // Any starting value works; the multiplication wraps modulo 2^64, which is well defined for
    // unsigned integers.
    std::uint64_t state;
    double Next() {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        // The upper 53 bits divided by 2^53 fit a double exactly and give a value from 0 up to,
        // but not including, 1.
        return static_cast<double>(state >> 11) / 9007199254740992.0;
    }
};

// What the parser collects and Encode consumes. The initial values apply when a scene has no depth
// or colours line.
struct Scene {
    std::string description;
    int width = 0, height = 0, depth = 24, colours = 256;
    Image image;
};

// Holds only a reference, so the Scene must outlive it. Commands act as soon as they are read,
// which puts later shapes on top of earlier ones.
class Parser {
public:
    explicit Parser(Scene& scene) : m_scene(scene) {}

    void Line(const std::string& text, int line) {
        std::istringstream in(text);
        std::vector<std::string> words;
        for (std::string w; in >> w;) {
            // A word is a colour only when it has 7 or 9 characters and a hex digit after the '#';
            // otherwise it starts a comment. So "#ff0000" is kept, while "#1" ends the line even
            // inside a description.
            if (w[0] == '#' && (w.size() == 1 || !std::isxdigit(static_cast<unsigned char>(w[1])) ||
                                (w.size() != 7 && w.size() != 9))) {
                break;  // comment
            }
            words.push_back(w);
        }
        // Blank and comment-only lines end here, so Run can rely on having a command word.
        if (words.empty()) return;
        Run(words, 0, 0, 0, line);
    }

private:
    // The whole word must be a number: for "12px" stod uses 2 of 4 characters, and the word is
    // refused. What stod throws for text or for values out of range derives from logic_error and
    // is reported with the line number too.
    double Num(const std::vector<std::string>& w, std::size_t i, int line) {
        if (i >= w.size()) Fail(line, "missing number");
        try {
            std::size_t used = 0;
            const double v = std::stod(w[i], &used);
            if (used != w[i].size()) Fail(line, "bad number " + w[i]);
            return v;
        } catch (const std::logic_error&) {
            Fail(line, "bad number " + w[i]);
        }
    }
    Colour Col(const std::vector<std::string>& w, std::size_t i, int line) {
        if (i >= w.size()) Fail(line, "missing colour");
        return ParseColour(w[i], line);
    }
    void NeedImage(int line) {
        if (m_scene.image.width == 0) Fail(line, "size must come before drawing");
    }

    // Runs the command at word `at`, shifted by dx, dy. repeat and scatter call it again on the
    // same words with a larger `at` and their shift added, so they can be nested; "repeat 3 10 0
    // repeat 2 0 5 rect ..." draws six rectangles. The recursion ends because `at` grows each time
    // and is checked against the word count.
    void Run(const std::vector<std::string>& w, std::size_t at, double dx, double dy, int line) {
        const std::string& cmd = w[at];
        auto n = [&](std::size_t k) { return Num(w, at + k, line); };
        // Positions use x and y, which add the shift; sizes, radii and widths use n, which does
        // not.
        auto x = [&](std::size_t k) { return n(k) + dx; };
        auto y = [&](std::size_t k) { return n(k) + dy; };
        auto c = [&](std::size_t k) { return Col(w, at + k, line); };
        Image& img = m_scene.image;
        if (cmd == "description") {
            // The words are joined again with single spaces, so wider gaps in the scene text are
            // not kept.
            std::string text;
            for (std::size_t k = at + 1; k < w.size(); ++k)
                text += (text.empty() ? "" : " ") + w[k];
            // One byte less than the 30-byte field, so at least one zero follows the text.
            if (text.size() > 29) Fail(line, "description longer than 29 bytes");
            m_scene.description = text;
        } else if (cmd == "size") {
            m_scene.width = static_cast<int>(n(1));
            m_scene.height = static_cast<int>(n(2));
            // Checked before allocating: even at the limit, 4096 x 4096 pixels of three doubles
            // take about 400 MB.
            if (m_scene.width < 1 || m_scene.height < 1 || m_scene.width > 4096 ||
                m_scene.height > 4096) {
                Fail(line, "bad size");
            }
            img.width = m_scene.width;
            img.height = m_scene.height;
            // Starts the image black; a second size command discards what was drawn before it.
            img.rgb.assign(static_cast<std::size_t>(img.width) * img.height * 3, 0.0);
        } else if (cmd == "depth") {
            m_scene.depth = static_cast<int>(n(1));
            if (m_scene.depth != 8 && m_scene.depth != 24) Fail(line, "depth is 8 or 24");
        } else if (cmd == "colours") {
            m_scene.colours = static_cast<int>(n(1));
            // The upper limit is what a one-byte index can address.
            if (m_scene.colours < 2 || m_scene.colours > 256) Fail(line, "colours 2..256");
        } else if (cmd == "fill") {
            NeedImage(line);
            const Colour col = c(1);
            // Fill blends like any other shape, so a colour with alpha tints the picture instead
            // of replacing it.
            Cover(
                img, 0, 0, img.width, img.height, [](double, double) { return true; },
                [&](double, double) { return col; });
        } else if (cmd == "rect") {
            NeedImage(line);
            const double x0 = x(1), y0 = y(2), x1 = x0 + n(3), y1 = y0 + n(4);
            const Colour col = c(5);
            // The right and bottom edges are excluded, so a sample on an edge shared by two
            // rectangles belongs to just one of them.
            Cover(
                img, x0, y0, x1, y1,
                [=](double px, double py) { return px >= x0 && px < x1 && py >= y0 && py < y1; },
                [&](double, double) { return col; });
        } else if (cmd == "vgradient" || cmd == "hgradient") {
            NeedImage(line);
            const double x0 = x(1), y0 = y(2), w0 = n(3), h0 = n(4);
            const Colour a = c(5), b = c(6);
            const bool vertical = cmd == "vgradient";
            Cover(
                img, x0, y0, x0 + w0, y0 + h0,
                [=](double px, double py) {
                    return px >= x0 && px < x0 + w0 && py >= y0 && py < y0 + h0;
                },
                [&](double px, double py) {
                    // A zero width or height cannot divide here, because then no sample is inside
                    // and Cover never asks for a colour.
                    return vertical ? Mix(a, b, (py - y0) / h0) : Mix(a, b, (px - x0) / w0);
                });
        } else if (cmd == "ellipse") {
            NeedImage(line);
            const double cx = x(1), cy = y(2), rx = n(3), ry = n(4);
            const Colour col = c(5);
            // Must precede Cover, whose inside test divides by both radii.
            if (rx <= 0 || ry <= 0) Fail(line, "radii must be positive");
            Cover(
                img, cx - rx, cy - ry, cx + rx, cy + ry,
                [=](double px, double py) {
                    const double u = (px - cx) / rx, v = (py - cy) / ry;
                    return u * u + v * v <= 1.0;
                },
                [&](double, double) { return col; });
        } else if (cmd == "polygon") {
            NeedImage(line);
            const Colour col = c(1);
            std::vector<std::pair<double, double>> pts;
            // Reads whole pairs only; a leftover single coordinate is caught by the parity test
            // below. The index k is absolute, hence Num and the shift added by hand.
            for (std::size_t k = at + 2; k + 1 < w.size(); k += 2) {
                pts.emplace_back(Num(w, k, line) + dx, Num(w, k + 1, line) + dy);
            }
            if (pts.size() < 3 || (w.size() - at - 2) % 2 != 0) Fail(line, "polygon needs points");
            double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
            for (auto [px, py] : pts) {
                x0 = std::min(x0, px), y0 = std::min(y0, py);
                x1 = std::max(x1, px), y1 = std::max(y1, py);
            }
            Cover(
                img, x0, y0, x1, y1,
                [&pts](double px, double py) {
                    bool in = false;  // even-odd rule
                    // j trails i by one and starts at the last point, which closes the outline
                    // without repeating the first point.
                    for (std::size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
                        const auto [xi, yi] = pts[i];
                        const auto [xj, yj] = pts[j];
                        // Counts the edges crossed to the right of the sample; an odd number means
                        // inside, so areas overlapped twice become holes. The first test skips
                        // horizontal edges and thereby keeps yj - yi from being zero.
                        if ((yi > py) != (yj > py) && px < (xj - xi) * (py - yi) / (yj - yi) + xi) {
                            in = !in;
                        }
                    }
                    return in;
                },
                [&](double, double) { return col; });
        } else if (cmd == "line") {
            NeedImage(line);
            const double ax = x(1), ay = y(2), bx = x(3), by = y(4), half = n(5) / 2;
            const Colour col = c(6);
            const double lx = bx - ax, ly = by - ay, len2 = lx * lx + ly * ly;
            Cover(
                img, std::min(ax, bx) - half, std::min(ay, by) - half, std::max(ax, bx) + half,
                std::max(ay, by) + half,
                [=](double px, double py) {
                    // t is the nearest place along the segment, 0 at the first end and 1 at the
                    // second. Clamping it gives round ends, and a line of zero length becomes a
                    // dot as wide as the line.
                    double t = len2 > 0 ? ((px - ax) * lx + (py - ay) * ly) / len2 : 0;
                    t = std::clamp(t, 0.0, 1.0);
                    const double qx = ax + t * lx - px, qy = ay + t * ly - py;
                    return qx * qx + qy * qy <= half * half;
                },
                [&](double, double) { return col; });
        } else if (cmd == "glow") {
            NeedImage(line);
            const double cx = x(1), cy = y(2), r = n(3);
            const Colour col = c(4);
            if (r <= 0) Fail(line, "radius must be positive");
            // Casting to int drops the fraction, so the exclusive upper bounds need the extra 1 to
            // reach the last touched pixel.
            for (int py = std::max(0, int(cy - r)); py < std::min(img.height, int(cy + r) + 1);
                 ++py) {
                for (int px = std::max(0, int(cx - r)); px < std::min(img.width, int(cx + r) + 1);
                     ++px) {
                    const double d = std::hypot(px + 0.5 - cx, py + 0.5 - cy) / r;
                    // The light falls with the square of the remaining distance: full at the
                    // centre, 0.25 at half the radius, nothing at the edge.
                    if (d < 1) img.Blend(px, py, col, (1 - d) * (1 - d));
                }
            }
        } else if (cmd == "repeat") {
            const int count = static_cast<int>(n(1));
            const double sx = n(2), sy = n(3);
            // Run reads its command word without a check, so its presence is ensured here. A count
            // of zero or less draws nothing.
            if (at + 4 >= w.size()) Fail(line, "repeat needs a command");
            for (int i = 0; i < count; ++i) Run(w, at + 4, dx + i * sx, dy + i * sy, line);
        } else if (cmd == "scatter") {
            // Each scatter line seeds its own generator, so editing one line leaves the others'
            // copies in place. Inside a repeat the same pattern is drawn again, merely shifted.
            Random rnd{static_cast<std::uint64_t>(n(1)) * 2654435761ULL + 1};
            const int count = static_cast<int>(n(2));
            const double sw = n(3), sh = n(4);
            if (at + 5 >= w.size()) Fail(line, "scatter needs a command");
            for (int i = 0; i < count; ++i) {
                // The x offset is drawn before the y offset; swapping them would move every copy
                // and change the bytes of existing scenes.
                const double ox = rnd.Next() * sw, oy = rnd.Next() * sh;
                Run(w, at + 5, dx + ox, dy + oy, line);
            }
        } else {
            Fail(line, "unknown command " + cmd);
        }
    }

    Scene& m_scene;
};

using Rgb = std::array<std::uint8_t, 3>;

// Rounds to nearest and then limits, since dithering can push a channel below 0 or above 255.
std::uint8_t Clamp8(double v) {
    return static_cast<std::uint8_t>(std::clamp(std::lround(v), 0L, 255L));
}

// Median cut: split the box with the widest channel range at its weighted
// median until there are `count` boxes; each box's mean is a table colour.
std::vector<Rgb> MedianCut(const std::map<Rgb, std::uint32_t>& histogram, int count) {
    // Distinct colours with the number of pixels that have each; no box is ever empty.
    struct Box {
        std::vector<std::pair<Rgb, std::uint32_t>> colours;
    };
    std::vector<Box> boxes(1);
    for (const auto& kv : histogram) boxes[0].colours.push_back(kv);
    auto range = [](const Box& b, int ch) {
        int lo = 255, hi = 0;
        for (const auto& [c, n] : b.colours)
            lo = std::min<int>(lo, c[ch]), hi = std::max<int>(hi, c[ch]);
        return hi - lo;
    };
    while (static_cast<int>(boxes.size()) < count) {
        int best = -1, bestRange = 0, bestChannel = 0;
        for (int i = 0; i < static_cast<int>(boxes.size()); ++i) {
            // A box with a single colour cannot be split.
            if (boxes[i].colours.size() < 2) continue;
            for (int ch = 0; ch < 3; ++ch) {
                const int r = range(boxes[i], ch);
                // The strict comparison lets the first box and channel win a tie, which keeps the
                // table reproducible.
                if (r > bestRange) best = i, bestRange = r, bestChannel = ch;
            }
        }
        // Every box is down to one colour, so the picture has no more colours than the table may
        // hold and each gets its own entry.
        if (best < 0) break;
        auto& cs = boxes[best].colours;
        // Ties on the channel are settled by the whole colour; std::sort may otherwise order equal
        // elements differently from one library to another.
        std::sort(cs.begin(), cs.end(), [ch = bestChannel](const auto& a, const auto& b) {
            return a.first[ch] != b.first[ch] ? a.first[ch] < b.first[ch] : a.first < b.first;
        });
        std::uint64_t total = 0, half = 0;
        for (const auto& kv : cs) total += kv.second;
        std::size_t cut = 1;
        // Stops before the last colour so that both parts keep at least one. Pixel counts 5, 1, 1,
        // 1 are cut after the first (10 >= 8); counts 1, 1, 1, 5 never reach half and are cut
        // after the third.
        for (std::size_t i = 0; i + 1 < cs.size(); ++i) {
            half += cs[i].second;
            cut = i + 1;
            if (half * 2 >= total) break;
        }
        Box other;
        other.colours.assign(cs.begin() + static_cast<std::ptrdiff_t>(cut), cs.end());
        cs.resize(cut);
        // This may move the boxes in memory and leave `cs` dangling, so it has to be the last step
        // of the round.
        boxes.push_back(std::move(other));
    }
    std::vector<Rgb> table;
    for (const auto& b : boxes) {
        double sum[3] = {0, 0, 0}, n = 0;
        for (const auto& [c, k] : b.colours) {
            for (int ch = 0; ch < 3; ++ch) sum[ch] += double(c[ch]) * k;
            n += k;
        }
        table.push_back({Clamp8(sum[0] / n), Clamp8(sum[1] / n), Clamp8(sum[2] / n)});
    }
    std::sort(table.begin(), table.end());  // a stable, readable table order
    // Means of different boxes can round to the same colour, so the table may end up shorter than
    // asked for. unique removes only neighbours and relies on the sort.
    table.erase(std::unique(table.begin(), table.end()), table.end());
    return table;
}

// Returns the bytes of the picture file and fills `shown` with the colours a viewer would see, top
// row first: the rounded ones at 24 bits, the table's at 8.
std::vector<std::uint8_t> Encode(const Scene& s, std::vector<Rgb>& shown) {
    const Image& img = s.image;
    const std::size_t pixels = static_cast<std::size_t>(img.width) * img.height;
    std::vector<Rgb> exact(pixels);
    for (std::size_t i = 0; i < pixels; ++i) {
        exact[i] = {Clamp8(img.rgb[3 * i]), Clamp8(img.rgb[3 * i + 1]), Clamp8(img.rgb[3 * i + 2])};
    }
    std::vector<Rgb> table;
    std::vector<std::uint8_t> index(pixels);
    shown = exact;
    if (s.depth == 8) {
        std::map<Rgb, std::uint32_t> histogram;
        // Counted before dithering, so the table is built from the colours of the scene itself.
        for (const Rgb& c : exact) ++histogram[c];
        table = MedianCut(histogram, s.colours);
        // Ordered dithering keeps gradients from banding in a small table.
        static constexpr int kBayer[4][4] = {
            {0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
        // Remembers the table search for each dithered colour, since the same ones recur across
        // the picture.
        std::map<Rgb, std::uint8_t> nearest;
        for (int y = 0; y < img.height; ++y) {
            for (int x = 0; x < img.width; ++x) {
                const std::size_t i = static_cast<std::size_t>(y) * img.width + x;
                // The matrix holds 0..15, so the offset runs from -4.5 to +4.5 and sums to zero
                // over a 4 x 4 tile, which preserves the average brightness. All three channels
                // get the same offset.
                const double d = (kBayer[y & 3][x & 3] - 7.5) * 0.6;
                const Rgb c{Clamp8(img.rgb[3 * i] + d), Clamp8(img.rgb[3 * i + 1] + d),
                            Clamp8(img.rgb[3 * i + 2] + d)};
                auto it = nearest.find(c);
                if (it == nearest.end()) {
                    int best = 0;
                    long bestDist = -1;
                    for (int k = 0; k < static_cast<int>(table.size()); ++k) {
                        long dist = 0;
                        for (int ch = 0; ch < 3; ++ch) {
                            const long e = long(c[ch]) - table[k][ch];
                            dist += e * e;
                        }
                        // A negative bestDist means nothing has been compared yet; on a tie the
                        // lower index stays.
                        if (bestDist < 0 || dist < bestDist) best = k, bestDist = dist;
                    }
                    it = nearest.emplace(c, static_cast<std::uint8_t>(best)).first;
                }
                index[i] = it->second;
                shown[i] = table[it->second];
            }
        }
    }

    const int bits = s.depth;
    dibwrite::Dib dib;
    dib.header.width = img.width;
    dib.header.height = img.height;
    dib.header.bitCount = static_cast<std::uint16_t>(bits);
    // Counts the padded rows: 10 pixels at 24 bits are 30 bytes, stored as 32.
    dib.header.sizeImage = static_cast<std::uint32_t>(dibwrite::RowBytes(img.width, bits)) *
                           static_cast<std::uint32_t>(img.height);
    // A full table is written as 0 (the depth's own count), a smaller one
    // with its length.
    dib.header.clrUsed = table.size() == 256 ? 0 : static_cast<std::uint32_t>(table.size());
    // At 24 bits the table is empty, so neither entries nor a count are written.
    for (const Rgb& c : table)
        dib.table.push_back((std::uint32_t{c[0]} << 16) | (std::uint32_t{c[1]} << 8) | c[2]);
    // The height is positive, so PackRows stores the bottom row first, but it still asks for
    // pixels with y counted from the top. Both returns must have the same type for the lambda to
    // compile.
    dib.pixels = dibwrite::PackRows(img.width, img.height, bits, [&](int x, int y) {
        const std::size_t i = static_cast<std::size_t>(y) * img.width + x;
        if (bits == 8) return std::uint32_t{index[i]};
        return (std::uint32_t{exact[i][0]} << 16) | (std::uint32_t{exact[i][1]} << 8) | exact[i][2];
    });
    return dibwrite::PictureFile(s.description, dib);
}

}  // namespace

int main(int argc, char** argv) {
    const tools::ToolCommandLine commandLine{
        "purrl_picture_gen",
        "SCENE OUT.pur [OUT.ppm]",
        "Renders the background picture that the scene file SCENE describes into\n"
        "the picture file OUT.pur; with OUT.ppm, also what it looks like, for\n"
        "reviewing a scene.\n"
        "Exit status: 0 when written; 1 for a faulty scene or a file not written;\n"
        "2 for a wrong command line.\n",
        {},
        2,
        3};
    const auto args = commandLine.Parse(argc, argv);
    // The status stays -1 when the tool should carry on; help or a refused command line sets it to
    // 0 or 2.
    if (args.exitStatus >= 0) return args.exitStatus;
    const std::vector<std::string>& op = args.operands;
    const char* scenePath = op[0].c_str();
    const char* outPath = op[1].c_str();
    try {
        std::ifstream in(scenePath);
        if (!in) throw std::runtime_error("cannot read the scene");
        Scene scene;
        Parser parser(scene);
        int line = 0;
        // Blank and comment lines are counted too, so the number in a message matches the scene
        // file.
        for (std::string text; std::getline(in, text);) parser.Line(text, ++line);
        // Without this, MedianCut could get an empty histogram and divide by a pixel count of
        // zero.
        if (scene.image.width == 0) throw std::runtime_error("no size given");
        if (scene.description.empty()) throw std::runtime_error("no description given");
        std::vector<Rgb> shown;
        const auto bytes = Encode(scene, shown);
        std::ofstream out(outPath, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
        // Flushing pushes the buffered bytes out before the check, so a write that fails late, as
        // on a full disk, is still noticed.
        if (!out.flush()) throw std::runtime_error(std::string("cannot write ") + outPath);
        if (op.size() == 3) {  // what the picture looks like, for reviewing a scene
            std::ofstream ppm(op[2], std::ios::binary | std::ios::trunc);
            ppm << "P6\n" << scene.width << " " << scene.height << "\n255\n";
            // Each Rgb is three adjacent bytes in red, green, blue order, which is the P6 layout,
            // so the array is written as it stands.
            ppm.write(reinterpret_cast<const char*>(shown.data()),
                      static_cast<std::streamsize>(shown.size() * 3));
        }
    } catch (const std::exception& e) {
        std::cerr << scenePath << ": " << e.what() << "\n";
        // Unwinding has already closed the stream. An output left by an earlier run is removed as
        // well, even when the scene fails before anything is written, so a stale picture cannot
        // pass for a new one.
        std::remove(outPath);
        return 1;
    }
    return 0;
}
