// Feeds arbitrary text to ScanNumbers with the formats the settings are read
// with, and to sscanf beside it. Wherever sscanf is defined (no number too
// long for 32 bits) both must convert the same count and the same numbers;
// everywhere, no number is stored past the count returned.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/store/scan.h"

namespace {

using platform::store::ScanNumbers;

constexpr std::int32_t kUntouched = 0x5A5A5A5A;

void Check(bool ok, const char* what, const std::string& text) {
    if (!ok) {
        std::fprintf(stderr, "scan: %s: \"%s\"\n", what, text.c_str());
        std::abort();
    }
}

bool HasLongNumber(std::string_view s) {
    std::size_t run = 0;
    for (const char c : s) {
        run = (c >= '0' && c <= '9') ? run + 1 : 0;
        if (run > 9) return true;
    }
    return false;
}

// sscanf's end-of-input answer (-1) and a mismatch (0) differ only when
// nothing was converted; the settings test for a full count.
bool SameCount(int ours, int theirs) {
    return ours == theirs || (ours <= 0 && theirs <= 0);
}

void Colours(std::string_view text, const std::string& c, bool compare) {
    std::array<std::int32_t, 6> ours, theirs;
    ours.fill(kUntouched);
    theirs.fill(kUntouched);
    const int n = ScanNumbers(text, "%d,%d,%d,%d,%d,%d",
                              {&ours[0], &ours[1], &ours[2], &ours[3], &ours[4], &ours[5]});
    Check(n >= -1 && n <= 6, "colour count out of range", c);
    Check(std::all_of(ours.begin() + std::max(n, 0), ours.end(),
                      [](std::int32_t v) { return v == kUntouched; }),
          "colour stored past its count", c);
    if (!compare) return;
    const int m = std::sscanf(c.c_str(), "%d,%d,%d,%d,%d,%d", &theirs[0], &theirs[1], &theirs[2],
                              &theirs[3], &theirs[4], &theirs[5]);
    Check(SameCount(n, m), "colour count differs from sscanf", c);
    Check(ours == theirs, "colour numbers differ from sscanf", c);
}

void Placement(std::string_view text, const std::string& c, bool compare) {
    std::array<std::uint32_t, 2> ours, theirs;
    std::array<std::int32_t, 8> oursD, theirsD;
    ours.fill(kUntouched);
    theirs.fill(kUntouched);
    oursD.fill(kUntouched);
    theirsD.fill(kUntouched);
    const int n = ScanNumbers(text, "%u,%u,%d,%d,%d,%d,%d,%d,%d,%d",
                              {&ours[0], &ours[1], &oursD[0], &oursD[1], &oursD[2], &oursD[3],
                               &oursD[4], &oursD[5], &oursD[6], &oursD[7]});
    Check(n >= -1 && n <= 10, "placement count out of range", c);
    if (!compare) return;
    const int m = std::sscanf(c.c_str(), "%u,%u,%d,%d,%d,%d,%d,%d,%d,%d", &theirs[0], &theirs[1],
                              &theirsD[0], &theirsD[1], &theirsD[2], &theirsD[3], &theirsD[4],
                              &theirsD[5], &theirsD[6], &theirsD[7]);
    Check(SameCount(n, m), "placement count differs from sscanf", c);
    Check(ours == theirs && oursD == theirsD, "placement numbers differ from sscanf", c);
}

void Rgb(std::string_view text, const std::string& c, bool compare) {
    std::array<std::uint32_t, 3> ours, theirs;
    ours.fill(kUntouched);
    theirs.fill(kUntouched);
    const int n = ScanNumbers(text, "%u,%u,%u", {&ours[0], &ours[1], &ours[2]});
    Check(n >= -1 && n <= 3, "colour count out of range", c);
    if (!compare) return;
    const int m = std::sscanf(c.c_str(), "%u,%u,%u", &theirs[0], &theirs[1], &theirs[2]);
    Check(SameCount(n, m), "colour count differs from sscanf", c);
    Check(ours == theirs, "colour numbers differ from sscanf", c);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    // sscanf sees the text up to its first zero byte, as a stored string ends.
    const std::string c(text.substr(0, text.find('\0')));
    const bool compare = !HasLongNumber(c);
    Colours(c, c, compare);
    Placement(c, c, compare);
    Rgb(c, c, compare);
    // The whole text, zero bytes included, must be just as safe.
    Colours(text, c, false);
    Placement(text, c, false);
    return 0;
}
