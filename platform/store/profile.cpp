#include "platform/store/profile.h"

#include <cstring>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/log.h"
#include "platform/store/blanks.h"
#include "platform/store/registry_text.h"
#include "platform/store/save_batch.h"
#include "platform/store/store_file.h"

namespace platform::store {
namespace {

// "[name]" (a missing closing bracket is forgiven).
std::optional<std::string_view> SectionOf(std::string_view line) {
    line = Trim(line);
    if (line.empty() || line.front() != '[') return std::nullopt;
    line.remove_prefix(1);
    return Trim(line.substr(0, line.find(']')));
}

struct Entry {
    std::string_view key;
    std::string_view value;
};

// "key=value"; comment lines (";") and lines without "=" are no entries.
std::optional<Entry> EntryOf(std::string_view line) {
    line = Trim(line);
    if (line.empty() || line.front() == ';' || line.front() == '[') return std::nullopt;
    const auto eq = line.find('=');
    if (eq == std::string_view::npos) return std::nullopt;
    const std::string_view key = Trim(line.substr(0, eq));
    if (key.empty()) return std::nullopt;
    return Entry{key, Trim(line.substr(eq + 1))};
}

// A value in matching quotes is read without them, as the classic functions do.
std::string_view Unquote(std::string_view v) {
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) {
        return v.substr(1, v.size() - 2);
    }
    return v;
}

using Lines = std::vector<std::string>;

Lines SplitLines(std::string_view text) {
    Lines lines;
    while (!text.empty()) {
        const auto nl = text.find('\n');
        std::string_view line = text.substr(0, nl);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.emplace_back(line);
        if (nl == std::string_view::npos) break;
        text.remove_prefix(nl + 1);
    }
    return lines;
}

std::string JoinLines(const Lines& lines) {
    std::string text;
    for (const auto& l : lines) {
        text.append(l);
        text.push_back('\n');
    }
    return text;
}

// Line index range [begin, end) of the body of a section, begin being the
// line after its header.
struct Range {
    std::size_t header;
    std::size_t begin;
    std::size_t end;
};

std::vector<Range> SectionsNamed(const Lines& lines, std::string_view section) {
    std::vector<Range> found;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const auto name = SectionOf(lines[i]);
        if (!name) continue;
        if (!found.empty() && found.back().end == lines.size()) found.back().end = i;
        if (NamesEqual(*name, section)) found.push_back({i, i + 1, lines.size()});
    }
    return found;
}

std::optional<std::size_t> FindEntry(const Lines& lines, const Range& r, std::string_view key) {
    for (std::size_t i = r.begin; i < r.end; ++i) {
        const auto e = EntryOf(lines[i]);
        if (e && NamesEqual(e->key, key)) return i;
    }
    return std::nullopt;
}

// The numbers (from 1) of the lines the functions cannot read; every line is
// kept as it is when the file is written, these too.
std::vector<std::size_t> UnreadableLines(const Lines& lines) {
    std::vector<std::size_t> numbers;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string_view line = Trim(lines[i]);
        if (line.empty() || line.front() == ';' || SectionOf(line) || EntryOf(line)) continue;
        numbers.push_back(i + 1);
    }
    return numbers;
}

// One entry written (a null value deletes the key, a null key the section),
// kept until the file is replaced, so that it can be made again over the file
// as another writer may have left it meanwhile.
struct PendingWrite {
    std::string section;
    std::optional<std::string> key;
    std::optional<std::string> value;
};

// Changes the lines as the write asks; every other line stays as it is.
void Apply(Lines& lines, const PendingWrite& w) {
    auto sections = SectionsNamed(lines, w.section);
    if (!w.key) {
        for (auto r = sections.rbegin(); r != sections.rend(); ++r) {
            lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(r->header),
                        lines.begin() + static_cast<std::ptrdiff_t>(r->end));
        }
    } else if (!w.value) {
        for (auto r = sections.rbegin(); r != sections.rend(); ++r) {
            for (std::size_t i = r->end; i-- > r->begin;) {
                const auto e = EntryOf(lines[i]);
                if (e && NamesEqual(e->key, *w.key)) {
                    lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(i));
                }
            }
        }
    } else if (sections.empty()) {
        if (!lines.empty() && !Trim(lines.back()).empty()) lines.emplace_back();
        lines.push_back("[" + w.section + "]");
        lines.push_back(*w.key + "=" + *w.value);
    } else if (auto i = FindEntry(lines, sections[0], *w.key)) {
        // The key keeps the spelling it has in the file.
        lines[*i] = std::string(EntryOf(lines[*i])->key) + "=" + *w.value;
    } else {
        std::size_t at = sections[0].begin;
        for (std::size_t j = sections[0].begin; j < sections[0].end; ++j) {
            if (EntryOf(lines[j])) at = j + 1;
        }
        lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at), *w.key + "=" + *w.value);
    }
}

// The last parsed copy of each file, reused while its text is unchanged, with
// the writes not yet in it. Outside a save batch a write replaces the file at
// once; within one, the file is replaced once when the batch ends.
struct ProfileState {
    std::mutex mutex;
    struct Cached {
        std::string text;  // the file's text as last read or written
        Lines lines;       // that text's lines, with the pending writes made
        std::vector<PendingWrite> pending;
        std::string setAside;  // the file could not be read whole: kept before a save
    };
    std::map<std::string, Cached> files;

    // The file's copy; *exact is false when writing its lines back would
    // not give the file's bytes (damaged file, carriage returns, writes kept).
    Cached& Load(const std::string& path, bool* exact = nullptr) {
        auto it = files.find(path);
        // A new file for this process: what an interrupted save left is
        // cleared before it is read.
        if (it == files.end()) RemoveStaleTemporaryFiles(path);
        FileText read = ReadStoreFile(path);
        if (it == files.end() || it->second.text != read.text) {
            Lines lines = SplitLines(read.text);
            WarnUnreadableLines(path, UnreadableLines(lines),
                                "neither a section, an entry nor a comment; kept unchanged");
            std::vector<PendingWrite> pending;
            if (it != files.end()) pending = std::move(it->second.pending);
            for (const auto& w : pending) Apply(lines, w);
            it = files
                     .insert_or_assign(
                         path,
                         Cached{std::move(read.text), std::move(lines), std::move(pending), {}})
                     .first;
        }
        if (exact) *exact = !read.damaged && JoinLines(it->second.lines) == it->second.text;
        it->second.setAside = read.setAside;
        return it->second;
    }

    // Replaces the file once with its kept writes; true when none were kept
    // or the write succeeded. A failed write drops them (logged).
    bool Flush(const std::string& path) {
        auto it = files.find(path);
        if (it == files.end() || it->second.pending.empty()) return true;
        StoreFolderLock folderLock(path);
        Cached& cached = Load(path);
        std::string text = JoinLines(cached.lines);
        cached.pending.clear();
        if (!WriteStoreFileAtomically(path, text, cached.setAside)) {
            files.erase(path);
            return false;
        }
        cached.text = std::move(text);
        return true;
    }
};

ProfileState& State() {
    // Never destroyed: the flush at exit may run after static objects are gone.
    static auto* state = new ProfileState;
    return *state;
}

// The file's place: a plain file name in the settings folder. A name that
// would reach elsewhere ("/", "..") is refused, so a stored or passed-in name
// can never make the store read or replace a file outside that folder.
std::optional<std::string> ProfilePath(const char* fileName) {
    const std::string_view name = fileName ? fileName : "";
    if (name.empty() || name == "." || name == ".." || name.find('/') != std::string_view::npos) {
        purrl::log::Warn("refused the initialisation file name \"" + std::string(name) +
                         "\": not a plain file name");
        return std::nullopt;
    }
    const std::string dir = ConfigDirectory();
    if (dir.empty()) {
        purrl::log::Warn("could not find the settings folder: no home folder is known");
        return std::nullopt;
    }
    return dir + "/" + std::string(name);
}

DWORD CopyOut(std::string_view text, char* buffer, DWORD size) {
    if (!buffer || size == 0) return 0;
    const auto n = static_cast<DWORD>(std::min<std::size_t>(text.size(), size - 1));
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
    return n;
}

// Names, each zero-terminated, and a final zero; cut to the buffer, with the
// classic count of size - 2 when cut.
DWORD CopyNames(const std::vector<std::string_view>& names, char* buffer, DWORD size) {
    if (!buffer || size == 0) return 0;
    std::string packed;
    for (auto n : names) {
        packed.append(n);
        packed.push_back('\0');
    }
    if (packed.size() + 1 <= size) {
        std::memcpy(buffer, packed.data(), packed.size());
        buffer[packed.size()] = '\0';
        return static_cast<DWORD>(packed.size());
    }
    if (size == 1) {
        buffer[0] = '\0';
        return 0;
    }
    std::memcpy(buffer, packed.data(), size - 2);
    buffer[size - 2] = '\0';
    buffer[size - 1] = '\0';
    return size - 2;
}

bool HasLineBreak(std::string_view s) {
    return s.find_first_of("\r\n") != std::string_view::npos;
}

}  // namespace

UINT GetPrivateProfileIntA(const char* section, const char* key, int defaultValue,
                           const char* fileName) {
    char buffer[256];
    const DWORD n = GetPrivateProfileStringA(section, key, "", buffer, sizeof buffer, fileName);
    if (n == 0) return static_cast<UINT>(defaultValue);
    // Decimal digits after an optional sign, gathered modulo 2^32 as the
    // classic function's 32-bit arithmetic did: never undefined, whatever the
    // length of the number.
    const char* p = buffer;
    bool negative = false;
    if (*p == '-' || *p == '+') negative = *p++ == '-';
    UINT value = 0;
    while (*p >= '0' && *p <= '9') value = value * 10u + static_cast<UINT>(*p++ - '0');
    return negative ? 0u - value : value;
}

DWORD GetPrivateProfileStringA(const char* section, const char* key, const char* defaultValue,
                               char* buffer, DWORD size, const char* fileName) {
    const std::string_view fallback = defaultValue ? defaultValue : "";
    const auto path = ProfilePath(fileName);
    if (!path) return CopyOut(fallback, buffer, size);
    ProfileState& state = State();
    std::lock_guard lock(state.mutex);
    const Lines& lines = state.Load(*path).lines;
    if (!section) {
        std::vector<std::string_view> names;
        for (const auto& l : lines) {
            if (auto s = SectionOf(l)) names.push_back(*s);
        }
        return CopyNames(names, buffer, size);
    }
    const auto sections = SectionsNamed(lines, section);
    if (!key) {
        std::vector<std::string_view> names;
        if (!sections.empty()) {
            for (std::size_t i = sections[0].begin; i < sections[0].end; ++i) {
                if (auto e = EntryOf(lines[i])) names.push_back(e->key);
            }
        }
        return CopyNames(names, buffer, size);
    }
    if (!sections.empty()) {
        if (auto i = FindEntry(lines, sections[0], key)) {
            return CopyOut(Unquote(EntryOf(lines[*i])->value), buffer, size);
        }
    }
    return CopyOut(fallback, buffer, size);
}

BOOL WritePrivateProfileStringA(const char* section, const char* key, const char* value,
                                const char* fileName) {
    if (!section) return FALSE;
    const auto path = ProfilePath(fileName);
    if (!path) return FALSE;
    // A line break would end the entry early and turn the rest into lines of
    // their own: refuse it rather than change what the file says.
    if (HasLineBreak(section) || std::strchr(section, ']') || (key && HasLineBreak(key)) ||
        (key && std::strchr(key, '=')) || (value && HasLineBreak(value))) {
        purrl::log::Warn("refused to write a name or value with a line break to " + *path);
        return FALSE;
    }
    ProfileState& state = State();
    std::lock_guard lock(state.mutex);
    StoreFolderLock folderLock(*path);
    bool exact = false;
    ProfileState::Cached& cached = state.Load(*path, &exact);
    PendingWrite write{section, key ? std::optional<std::string>(key) : std::nullopt,
                       value ? std::optional<std::string>(value) : std::nullopt};
    Lines lines = cached.lines;
    Apply(lines, write);
    if (lines == cached.lines && (exact || !cached.pending.empty())) return TRUE;
    cached.lines = std::move(lines);
    cached.pending.push_back(std::move(write));
    FlushStoresAtExit();
    if (SaveBatchOpen()) return TRUE;  // the batch's end replaces the file once
    return state.Flush(*path) ? TRUE : FALSE;
}

bool FlushProfiles() {
    ProfileState& state = State();
    std::lock_guard lock(state.mutex);
    bool ok = true;
    std::vector<std::string> paths;
    for (const auto& [path, cached] : state.files) {
        if (!cached.pending.empty()) paths.push_back(path);
    }
    for (const auto& path : paths) ok = state.Flush(path) && ok;
    return ok;
}

}  // namespace platform::store
