// Feeds arbitrary bytes to the initialisation-file functions as the content of
// a store file.
//
// Reads: name lists and entries, copied into buffers of exactly the size
// given (so AddressSanitizer sees any byte past them), stay inside the buffer,
// are zero-terminated at the count returned, and a short buffer gets a prefix
// of what a large one gets. Writes: a value written to a section and key found
// in the file reads back as written, and no other entry looked at changes; a
// refused write leaves the file's bytes alone.
//
// The file is really written and read, under a private XDG_CONFIG_HOME made in
// LLVMFuzzerInitialize, as the store reads only files. Every read costs the
// store's 1 MiB read buffer, so each input makes few reads.
#include <strings.h>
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
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/base/log.h"
#include "platform/store/profile.h"

namespace {

namespace store = platform::store;

constexpr char kFile[] = "fuzz.ini";
constexpr char kSection[] = "Purrl! Settings";
constexpr char kDefault[] = "dflt";
constexpr char kWritten[] = "fuzz value 42";
constexpr std::size_t kMaxNames = 2;  // sections, and keys per section, looked at

std::string g_folder;  // the private XDG_CONFIG_HOME
std::string g_path;    // the store file inside it
// More than any list or entry of the current input can need: they are all
// made of its bytes, the default or the value written.
DWORD g_fullSize = 0;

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

std::string FileBytes() {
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
    r.count = store::GetPrivateProfileStringA(section, key, kDefault, buffer.get(), size, kFile);
    r.bytes.assign(buffer.get(), buffer.get() + size);
    return r;
}

// Reads into a few small buffers and checks each against the whole answer.
void CheckCut(const char* section, const char* key, const Read& full, bool list) {
    for (const DWORD size : {1u, 2u, 9u}) {
        const Read r = ReadInto(section, key, size);
        Check(r.count < size && r.bytes[r.count] == '\0', "cut answer not terminated");
        if (!list) {
            Check(r.count == std::min<DWORD>(full.count, size - 1), "cut entry has a wrong count");
        }
        Check(std::equal(r.bytes.begin(), r.bytes.begin() + r.count, full.bytes.begin()),
              "cut answer is not a prefix of the whole answer");
    }
}

// A name list (null key or null section): names, each zero-terminated, then
// one more zero. Gives the first few names.
std::vector<std::string> ReadList(const char* section) {
    const Read full = ReadInto(section, nullptr, g_fullSize);
    Check(full.count + 1 < g_fullSize && full.bytes[full.count] == '\0' &&
              full.bytes[full.count + 1] == 0x5A,
          "whole list not terminated where its count says");
    CheckCut(section, nullptr, full, true);
    std::vector<std::string> names;
    for (std::size_t at = 0; at < full.count && names.size() < kMaxNames;) {
        const std::string name(full.bytes.data() + at);
        at += name.size() + 1;
        names.push_back(name);
    }
    return names;
}

// The whole entry, or the default.
std::string ReadEntry(const char* section, const char* key, bool cut = false) {
    const Read full = ReadInto(section, key, g_fullSize);
    Check(full.count + 1 < g_fullSize && full.bytes[full.count] == '\0', "entry not terminated");
    const std::string whole(full.bytes.data(), full.count);
    Check(whole.find('\0') == std::string::npos, "entry holds a zero byte");
    if (cut) CheckCut(section, key, full, false);
    return whole;
}

// Writes one entry to a section and key read from the file: it must read back
// as written and leave every other entry looked at as it was.
void CheckWrite(const std::vector<std::pair<std::string, std::string>>& entries,
                const std::vector<std::string>& before, const std::string& section,
                const std::string& key) {
    const std::string fileBefore = FileBytes();
    if (!store::WritePrivateProfileStringA(section.c_str(), key.c_str(), kWritten, kFile)) {
        Check(FileBytes() == fileBefore, "a refused write changed the file", section + "/" + key);
        return;
    }
    Check(ReadEntry(section.c_str(), key.c_str()) == kWritten, "written entry does not read back",
          section + "/" + key);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const auto& [s, k] = entries[i];
        // The same entry under another spelling is the one just written.
        if (strcasecmp(s.c_str(), section.c_str()) == 0 &&
            strcasecmp(k.c_str(), key.c_str()) == 0) {
            continue;
        }
        Check(ReadEntry(s.c_str(), k.c_str()) == before[i], "a write changed another entry",
              s + "/" + k);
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
    g_fullSize = static_cast<DWORD>(std::max(size, sizeof kWritten) + 3);
    WriteFile(std::string_view(reinterpret_cast<const char*>(data), size));

    const std::vector<std::string> sections = ReadList(nullptr);
    std::vector<std::pair<std::string, std::string>> entries;
    std::vector<std::string> values;
    for (const auto& s : sections) {
        for (const auto& k : ReadList(s.c_str())) {
            entries.emplace_back(s, k);
            values.push_back(ReadEntry(s.c_str(), k.c_str(), entries.size() == 1));
        }
    }
    // The number reading the settings use, on an entry that may be anything.
    if (!entries.empty()) {
        (void)store::GetPrivateProfileIntA(entries[0].first.c_str(), entries[0].second.c_str(), 7,
                                           kFile);
    }
    (void)store::GetPrivateProfileIntA(kSection, "Factor", 10, kFile);

    if (!entries.empty()) {
        CheckWrite(entries, values, entries.front().first, entries.front().second);
    } else if (!sections.empty()) {
        CheckWrite(entries, values, sections.front(), "NewKey");
    } else {
        CheckWrite(entries, values, kSection, "SoundUser");
    }
    return 0;
}
