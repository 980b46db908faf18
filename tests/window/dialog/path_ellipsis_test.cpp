// Paths shortened for a narrow label: the folder one is in stays readable,
// the cut is marked, nothing is wider than the label, and no character is
// split. Widths here are one unit a character (a UTF-8 sequence counts one).
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "platform/window/dialog/path_ellipsis.h"

using platform::window::ElidePath;

namespace {

int Chars(std::string_view s) {
    int n = 0;
    for (char c : s) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return n;
}

TEST(PathEllipsisTest, KeepsTheEndAndCutsTheMiddle) {
    const struct {
        const char* path;
        int width;
        const char* shown;
    } cases[] = {
        {"/home/ann/Pictures", 18, "/home/ann/Pictures"},              // fits
        {"/home/ann/Pictures/Cats", 20, "/home/ann/Pict\u2026/Cats"},  // beginning kept
        {"/home/ann/Pictures/Cat backgrounds", 17, "\u2026/Cat backgrounds"},
        {"/home/ann/Pictures/Cat backgrounds", 10, "\u2026ckgrounds"},  // the name's end
        {"/a-very-long-single-name", 8, "\u2026le-name"},
        {"/home/ann/\u00c4pfel/K\u00e4tzchen", 17, "/home/a\u2026/K\u00e4tzchen"},
        {"/home/\u00c4\u00c4\u00c4/x", 10, "/home/\u00c4\u2026/x"},  // not inside a character
        {"/x/y", 0, "\u2026"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const std::string shown = ElidePath(c.path, c.width, Chars);
        EXPECT_EQ(shown, c.shown);
        if (c.width > 0) {
            EXPECT_LE(Chars(shown), c.width);
        }
    }
}

}  // namespace
