/*
 * Turns the raw description bytes of a picture into UTF-8 text. ReadPictureDescription passes on
 * just the bytes it got, and DescriptionFromField cuts them at the first zero and tests what is
 * left with IsValidUtf8. Valid text is kept unchanged; otherwise every byte goes through
 * AppendUtf8 as Windows-1252. The choice covers the whole text, so one invalid sequence changes
 * how all its bytes above 0x7F are read.
 */
#include "picture/description.h"

#include <algorithm>

#include "platform/files/disk_file.h"

namespace {

bool IsValidUtf8(std::span<const std::uint8_t> s) {
    std::size_t i = 0;
    while (i < s.size()) {
        const std::uint8_t c = s[i];
        std::size_t extra = 0;
        std::uint32_t cp = 0;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            extra = 1;
            cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2;
            cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3;
            cp = c & 0x07;
        } else {
            return false;
        }
        // i + extra is the index of the sequence's last byte; a character cut off by the end of
        // the text is refused before it is read.
        if (i + extra >= s.size()) return false;
        for (std::size_t k = 1; k <= extra; ++k) {
            if ((s[i + k] & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (s[i + k] & 0x3F);
        }
        static constexpr std::uint32_t kMin[] = {0, 0x80, 0x800, 0x10000};
        // Refuses values written in more bytes than they need (C0 80 decodes to 0, below 0x80),
        // surrogates, and values past the end of Unicode.
        if (cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        i += extra + 1;
    }
    return true;
}

void AppendUtf8(std::string& out, std::uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        // Three bytes are enough, since the callers' values fit in 16 bits: 0x20AC becomes E2 82
        // AC.
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Windows-1252 0x80..0x9F; the five unassigned bytes become U+FFFD.
constexpr std::uint16_t kCp1252High[32] = {
    0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD, 0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178};

}  // namespace

std::string DescriptionFromField(std::span<const std::uint8_t> field) {
    field = field.first(std::min(field.size(), kPictureDescriptionSize));
    const auto zero = std::find(field.begin(), field.end(), std::uint8_t{0});
    const auto text = field.first(static_cast<std::size_t>(zero - field.begin()));
    if (IsValidUtf8(text)) return std::string(text.begin(), text.end());
    std::string out;
    for (const std::uint8_t c : text) {
        // Outside 0x80..0x9F a Windows-1252 byte equals its code point: 0xE9 is U+00E9, written as
        // C3 A9.
        AppendUtf8(out, c >= 0x80 && c < 0xA0 ? kCp1252High[c - 0x80] : c);
    }
    return out;
}

std::optional<std::string> ReadPictureDescription(const std::string& path) {
    try {
        platform::files::DiskFile file(path);
        std::uint8_t field[kPictureDescriptionSize];
        const UINT got = file.Read(field, sizeof field);
        // An empty file gives an empty description here, not the missing one that a failure gives.
        return DescriptionFromField(std::span(field, got));
    } catch (const platform::files::FileException&) {
        return std::nullopt;
    }
}
