// Feeds arbitrary bytes to the initialisation-file functions as the content of
// a store file, and the same bytes to the number scanning as a stored text.
//
// Reads: every name list and entry, copied into buffers of exactly the size
// given (so AddressSanitizer sees any byte past them), stays inside the
// buffer, is zero-terminated at the count returned, and a short buffer gets a
// prefix of what a large one gets. Writes: a value written to a section and
// key found in the file reads back as written, and no other entry changes; a
// refused write leaves the file's bytes alone. Numbers: ScanNumbers agrees
// with sscanf wherever sscanf is defined (no number too long for 32 bits).
//
// The file is really written and read, under a private XDG_CONFIG_HOME made
// in LLVMFuzzerInitialize, as the store only reads files.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/base/log.h"
#include "platform/store/profile.h"
#include "platform/store/scan.h"

namespace {

namespace store = platform::store;

constexpr char kFile[] = "fuzz.ini";
constexpr char kSection[] = "Purrl! Settings";
constexpr char kWritten[] = "fuzz value 42";
constexpr std::size_t kMaxNames = 3;  // sections and keys looked at per input

std::string g_folder;  // the private XDG_CONFIG_HOME
std::string g_path;    // the store file inside it

[[noreturn]] void Fail(const char* what, std::string_view detail = {}) {
    std::fprintf(stderr, "profile: %s: %.*s\n", what, static_cast<int>(detail.size()),
                 detail.data());
    std::abort();
}

void Check(bool ok, const char* what, std::string_view detail = {}) {
    if (!ok) Fail(what, detail);
}

void RemoveFolder() {
    std::error_code ignored;
    if (!g_folder.empty()) std::filesystem::remove_all(g_folder, ignored);
}

std::string ReadBack() {
    std::ifstream in(g_path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteFile(std::string_view content) {
    std::ofstream out(g_path, std::ios::binary | std::ios::trunc);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
    Check(out.good(), "could not write the input file", g_path);
}

// One GetPrivateProfileStringA into a heap buffer of exactly `size` bytes.
struct Read {
    DWORD count = 0;
    std::vector<char> bytes;  // the buffer's contents after the call
};

Read ReadInto(const char* section, const char* key, DWORD size) {
    auto buffer = std::make_unique<char[]>(size);
    std::memset(buffer.get(), 0x5A, size);
    Read r;
    r.count = store::GetPrivateProfileStringA(section, key, "dflt", size ? buffer.get() : nullptr,
                                              size, kFile);
    r.bytes.assign(buffer.get(), buffer.get() + size);
    return r;
}

// A name list (null key or null section): names, each zero-terminated, then
// one more zero.
std::vector<std::string> ReadList(const char* section) {
    static constexpr std::array<DWORD, 5> kSizes = {0, 1, 2, 9, 64};
    constexpr DWORD kFull = 1u << 21;  // more than any file the store reads
    const Read full = ReadInto(section, nullptr, kFull);
    Check(full.count + 1 < kFull && full.bytes[full.count] == '\0', "full list not terminated");
    for (const DWORD size : kSizes) {
        const Read r = ReadInto(section, nullptr, size);
        if (size == 0) {
            Check(r.count == 0, "list into no buffer gave a count");
            continue;
        }
        Check(r.count < size && r.bytes[r.count] == '\0', "cut list not terminated");
        Check(std::equal(r.bytes.begin(), r.bytes.begin() + r.count, full.bytes.begin()),
              "cut list is not a prefix of the whole list");
    }
    std::vector<std::string> names;
    for (std::size_t at = 0; at < full.count && names.size() < kMaxNames;) {
        const std::string name(full.bytes.data() + at);
        at += name.size() + 1;
        names.push_back(name);
    }
    return names;
}

// One entry read with small and large buffers; gives the whole entry.
std::string ReadEntry(const char* section, const char* key) {
    static constexpr std::array<DWORD, 5> kSizes = {0, 1, 2, 5, 260};
    constexpr DWORD kFull = 1u << 21;
    const Read full = ReadInto(section, key, kFull);
    Check(full.count < kFull && full.bytes[full.count] == '\0', "entry not terminated");
    const std::string whole(full.bytes.data(), full.count);
    for (const DWORD size : kSizes) {
        const Read r = ReadInto(section, key, size);
        if (size == 0) {
            Check(r.count == 0, "entry into no buffer gave a count");
            continue;
        }
        Check(r.count == std::min<std::size_t>(whole.size(), size - 1), "cut entry has a wrong count");
        Check(r.bytes[r.count] == '\0', "cut entry not terminated");
        Check(std::equal(r.bytes.begin(), r.bytes.begin() + r.count, whole.begin()),
              "cut entry is not a prefix of the whole entry");
    }
    (void)store::GetPrivateProfileIntA(section, key, 7, kFile);
    return whole;
}

bool HasLongNumber(std::string_view s) {
    std::size_t run = 0;
    for (const char c : s) {
        run = (c >= '0' && c <= '9') ? run + 1 : 0;
        if (run > 9) return true;
    }
    return false;
}

// ScanNumbers against sscanf on the formats the settings are read with.
void CompareScans(std::string_view text) {
    text = text.substr(0, text.find('\0'));  // sscanf stops there
    const std::string c(text);
    constexpr std::int32_t kUntouched = 0x5A5A5A5A;
    {
        std::array<std::int32_t, 6> ours, theirs;
        ours.fill(kUntouched);
        theirs.fill(kUntouched);
        const int n = store::ScanNumbers(
            text, "%d,%d,%d,%d,%d,%d",
            {&ours[0], &ours[1], &ours[2], &ours[3], &ours[4], &ours[5]});
        Check(n >= -1 && n <= 6, "colour scan count out of range");
        for (int i = std::max(n, 0); i < 6; ++i) {
            Check(ours[i] == kUntouched, "colour scan stored past its count");
        }
        if (!HasLongNumber(text)) {
            const int m = std::sscanf(c.c_str(), "%d,%d,%d,%d,%d,%d", &theirs[0], &theirs[1],
                                      &theirs[2], &theirs[3], &theirs[4], &theirs[5]);
            // sscanf's end-of-input answer (-1) and a mismatch (0) differ only
            // when nothing was converted; callers test for a full count.
            Check(n == m || (n <= 0 && m <= 0), "colour scan count differs from sscanf", c);
            Check(ours == theirs, "colour scan values differ from sscanf", c);
        }
    }
    {
        std::array<std::uint32_t, 2> ours, theirs;
        std::array<std::int32_t, 8> oursD, theirsD;
        ours.fill(kUntouched);
        theirs.fill(kUntouched);
        oursD.fill(kUntouched);
        theirsD.fill(kUntouched);
        const int n = store::ScanNumbers(
            text, "%u,%u,%d,%d,%d,%d,%d,%d,%d,%d",
            {&ours[0], &ours[1], &oursD[0], &oursD[1], &oursD[2], &oursD[3], &oursD[4], &oursD[5],
             &oursD[6], &oursD[7]});
        Check(n >= -1 && n <= 10, "placement scan count out of range");
        if (!HasLongNumber(text)) {
            const int m = std::sscanf(c.c_str(), "%u,%u,%d,%d,%d,%d,%d,%d,%d,%d", &theirs[0],
                                      &theirs[1], &theirsD[0], &theirsD[1], &theirsD[2],
                                      &theirsD[3], &theirsD[4], &theirsD[5], &theirsD[6],
                                      &theirsD[7]);
            Check(n == m || (n <= 0 && m <= 0), "placement scan count differs from sscanf", c);
            Check(ours == theirs && oursD == theirsD, "placement scan values differ from sscanf",
                  c);
        }
    }
}

// Writes one entry to a section and key read from the file: it must read back
// as written and leave every other entry looked at as it was.
void CheckWrite(const std::vector<std::pair<std::string, std::string>>& entries,
                const std::vector<std::string>& before, const std::string& section,
                const std::string& key) {
    const std::string fileBefore = ReadBack();
    if (!store::WritePrivateProfileStringA(section.c_str(), key.c_str(), kWritten, kFile)) {
        Check(ReadBack() == fileBefore, "a refused write changed the file", section + "/" + key);
        return;
    }
    Check(ReadEntry(section.c_str(), key.c_str()) == kWritten, "written entry does not read back",
          section + "/" + key);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const auto& [s, k] = entries[i];
        if (s == section && k == key) continue;
        // The same entry under another spelling is the one just written.
        const std::string now = ReadEntry(s.c_str(), k.c_str());
        if (now == kWritten && strcasecmp(s.c_str(), section.c_str()) == 0 &&
            strcasecmp(k.c_str(), key.c_str()) == 0) {
            continue;
        }
        Check(now == before[i], "a write changed another entry", s + "/" + k);
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    purrl::log::SetSink([](std::string_view) {});
    // Memory-backed when it can be, so the store's fsync costs nothing.
    const char* base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/purrl-fuzz.XXXXXX";
    if (!mkdtemp(pattern.data())) Fail("could not make a private folder", pattern);
    g_folder = pattern;
    std::atexit(RemoveFolder);
    setenv("XDG_CONFIG_HOME", g_folder.c_str(), 1);
    const std::string dir = g_folder + "/purrl";
    if (mkdir(dir.c_str(), 0700) != 0) Fail("could not make the settings folder", dir);
    g_path = dir + "/" + kFile;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Rejection messages are kept once each; forget them so memory stays flat.
    purrl::log::ResetForTesting();
    const std::string_view content(reinterpret_cast<const char*>(data), size);
    CompareScans(content);

    WriteFile(content);
    const std::vector<std::string> sections = ReadList(nullptr);
    std::vector<std::pair<std::string, std::string>> entries;
    std::vector<std::string> values;
    for (const auto& s : sections) {
        for (const auto& k : ReadList(s.c_str())) {
            entries.emplace_back(s, k);
            values.push_back(ReadEntry(s.c_str(), k.c_str()));
            CompareScans(values.back());
        }
    }
    // The entries the settings are read from, present or not.
    for (const char* key : {"WindowPos", "Color", "Factor", "SoundUser"}) {
        CompareScans(ReadEntry(kSection, key));
    }

    if (!entries.empty()) {
        CheckWrite(entries, values, entries.front().first, entries.front().second);
    } else if (!sections.empty()) {
        CheckWrite(entries, values, sections.front(), "NewKey");
    } else {
        CheckWrite(entries, values, kSection, "SoundUser");
    }
    return 0;
}
