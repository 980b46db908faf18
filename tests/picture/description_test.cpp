/*
 * Checks how the description at the head of a picture file becomes UTF-8 text: from bytes in
 * memory through DescriptionFromField, and from a path through ReadPictureDescription, which gives
 * no value when the path cannot be read.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "picture/description.h"

namespace {

std::vector<std::uint8_t> Field(const std::string& s) {
    return {s.begin(), s.end()};
}

}  // namespace

TEST(Description, TextEndsAtTheFirstZeroAndNeverPassesThirtyBytes) {
    // The zeros are joined on as characters, since a literal passed as a C string would end at its
    // first zero. The Windows-1252 literal is split after \xFC because the hex escape would
    // otherwise take in the c that follows.
    const struct {
        const char* name;
        std::vector<std::uint8_t> field;
        std::string text;
    } cases[] = {
        {"six letters, zero, 23 bytes of anything",
         Field(std::string("Garden") + '\0' + std::string(23, '\xFF')), "Garden"},
        {"no zero: all thirty", Field(std::string(30, 'x')), std::string(30, 'x')},
        {"longer span is cut at thirty", Field(std::string(40, 'y')), std::string(30, 'y')},
        {"short file: what is there", Field("Roof"), "Roof"},
        {"empty", {}, ""},
        {"zero first", Field(std::string(1, '\0') + "hidden"), ""},
        {"UTF-8 kept", Field("Küche am Abend"), "Küche am Abend"},
        {"Windows-1252 read as such",
         Field("K\xFC"
               "che \x80 \x93q\x94"),
         "Küche € “q”"},
        {"unassigned byte", Field("a\x81"), "a\xEF\xBF\xBD"},
    };
    for (const auto& c : cases) EXPECT_EQ(DescriptionFromField(c.field), c.text) << c.name;
}

TEST(Description, ReadFromAFileOrNothingWhenItCannotBeOpened) {
    const auto dir = std::filesystem::temp_directory_path() /
                     ("purrl-description-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const auto path = (dir / "a.pur").string();
    // The stream is a temporary, so it is flushed and closed by the end of this statement, before
    // the read below.
    std::ofstream(path, std::ios::binary) << std::string("Sill") + '\0' + "junk";
    EXPECT_EQ(ReadPictureDescription(path), "Sill");
    EXPECT_EQ(ReadPictureDescription((dir / "missing.pur").string()), std::nullopt);
    EXPECT_EQ(ReadPictureDescription(dir.string()), std::nullopt);  // a directory
    std::filesystem::remove_all(dir);
}
