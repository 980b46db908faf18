#include "platform/store/registry.h"

#include <cstddef>
#include <cstring>
#include <mutex>
#include <set>
#include <vector>

#include "platform/base/log.h"
#include "platform/store/registry_text.h"
#include "platform/store/save_batch.h"
#include "platform/store/store_file.h"

namespace platform::store {

struct KeyObject {
    std::string path;
};

namespace {

KeyObject g_currentUser{"HKEY_CURRENT_USER"};

// A write kept in memory until the file is replaced: a key made, or a value
// set. Kept as what was asked, so that it can be made again over the file
// as another writer may have left it meanwhile.
struct PendingWrite {
    std::string path;
    bool isValue = false;
    std::string name;
    DWORD type = 0;
    std::vector<BYTE> data;
};

void Apply(RegistryContents& contents, const PendingWrite& w) {
    RegistryKey* stored = contents.FindKey(w.path);
    if (!w.isValue) {
        if (!contents.HasKeyOrDescendant(w.path)) contents.keys.push_back({w.path, {}, {}});
        return;
    }
    if (!stored) {
        // Removed behind our back (file deleted or edited): the open handle
        // still names it, so the value brings it back.
        contents.keys.push_back({w.path, {}, {}});
        stored = &contents.keys.back();
    }
    if (RegistryValue* value = FindValue(*stored, w.name)) {
        value->type = w.type;
        value->data = w.data;
    } else {
        stored->values.push_back({w.name, w.type, w.data});
    }
}

// The open handles, the last parsed copy of the file and the writes not yet
// in it. The copy is reused while the file's text is unchanged, so the many
// small reads and writes of a settings save parse the file once; the writes
// reach the file together, in one replacement, when a key is closed or
// flushed, when a save batch ends, and at exit.
struct RegistryState {
    std::mutex mutex;
    std::set<const KeyObject*> open;
    std::string path;
    std::string text;  // the file's text as last read or written
    bool cached = false;
    ParsedRegistry parsed;  // that text, with the pending writes made over it
    std::vector<PendingWrite> pending;
    std::string setAside;  // the file could not be read whole: kept before a save
    std::string linkedTo;  // the file is a link to this one

    bool IsHandle(HKEY key) const { return key == &g_currentUser || open.contains(key); }

    ParsedRegistry& Load() {
        const std::string file = RegistryFilePath();
        if (!cached || file != path) {
            // A new file for this process: what an interrupted save left is
            // cleared before it is read.
            RemoveStaleTemporaryFiles(file);
            if (file != path) pending.clear();
        }
        FileText read = ReadStoreFile(file);
        if (!cached || file != path || read.text != text) {
            parsed = ParseRegistryText(read.text);
            WarnUnreadableLines(file, parsed.keptLines, "kept unchanged at the next save");
            WarnUnreadableLines(file, parsed.droppedLines,
                                "outside any key that can be read, left out at the next save");
            for (const auto& w : pending) Apply(parsed.contents, w);
            path = file;
            text = std::move(read.text);
            cached = true;
        }
        if (read.damaged) parsed.canonical = false;
        setAside = read.setAside;
        linkedTo = read.linkedTo;
        return parsed;
    }

    void Keep(PendingWrite w) {
        Apply(parsed.contents, w);
        pending.push_back(std::move(w));
        FlushStoresAtExit();
    }

    // A link is written through only to a file that reads as a store (or
    // is empty): a link to anything else, made by mistake or by someone
    // else, must never cost that file its contents.
    bool WritableThroughLink() const {
        if (linkedTo.empty() || parsed.header) return true;
        return setAside.empty() && text.find_first_not_of(" \t\r\n") == std::string::npos;
    }

    // The store was cut at the size limit and is set aside whole before this
    // save, so the new one keeps what fits: the keys at the end that this
    // save does not write go first, then the unreadable lines kept at the
    // end of the others. Returns the log line saying what was left out.
    std::string LeaveOutWhatDoesNotFit(std::string& written, const std::string& file) {
        std::size_t size = written.size();
        std::size_t keys = 0;
        std::size_t lines = 0;
        auto& all = parsed.contents.keys;
        const auto writtenNow = [this](const RegistryKey& key) {
            for (const auto& w : pending)
                if (NamesEqual(w.path, key.path)) return true;
            return false;
        };
        for (std::size_t i = all.size(); i-- > 0 && size > kMaxStoreFileBytes;) {
            if (writtenNow(all[i])) continue;
            size -= WrittenKeySize(all[i]);
            all.erase(all.begin() + static_cast<std::ptrdiff_t>(i));
            ++keys;
        }
        for (std::size_t i = all.size(); i-- > 0 && size > kMaxStoreFileBytes;) {
            auto& kept = all[i].unreadable;
            while (!kept.empty() && size > kMaxStoreFileBytes) {
                size -= kept.back().size() + 1;
                kept.pop_back();
                ++lines;
            }
        }
        if (keys == 0 && lines == 0) return {};
        written = WriteRegistryText(parsed.contents);
        std::string what;
        if (keys) what = "the last " + std::to_string(keys) + (keys == 1 ? " key" : " keys");
        if (keys && lines) what += " and ";
        if (lines)
            what += std::to_string(lines) + (lines == 1 ? " unreadable line" : " unreadable lines");
        return "left out " + what + " of " + file +
               " to keep it within 1 MiB: the copy set aside holds them";
    }

    // Replaces the file once with everything kept; true when nothing was
    // kept or the write succeeded. A failed write drops the kept writes
    // (logged): the file as it stands is what the next read gives. A link to
    // a file that is not a store keeps them in memory instead, for this run.
    bool Flush() {
        if (pending.empty()) return true;
        const std::string file = RegistryFilePath();
        StoreFolderLock folderLock(file);
        Load();
        if (!WritableThroughLink()) {
            purrl::log::Warn("skipped the save of the settings to " + file + ": it is a link to " +
                             linkedTo +
                             ", which is not a settings store; the settings are kept in memory "
                             "only, until the program ends");
            return false;
        }
        std::string written = WriteRegistryText(parsed.contents);
        std::string leftOut;
        if (written.size() > kMaxStoreFileBytes && !setAside.empty())
            leftOut = LeaveOutWhatDoesNotFit(written, file);
        pending.clear();
        if (!WriteStoreFileAtomically(file, written, setAside)) {
            cached = false;
            return false;
        }
        if (!leftOut.empty()) purrl::log::Warn(leftOut);
        text = std::move(written);
        parsed.canonical = true;
        parsed.header = true;
        return true;
    }
};

RegistryState& State() {
    // Never destroyed: the flush at exit may run after static objects are gone.
    static auto* state = new RegistryState;
    return *state;
}

// The full path of subKey below key; false when a name holds a character the
// text form cannot carry.
bool JoinPath(const KeyObject& key, const char* subKey, std::string* path) {
    *path = key.path;
    if (!subKey) return true;
    std::string_view rest(subKey);
    if (HasControl(rest)) return false;
    while (!rest.empty()) {
        const auto sep = rest.find('\\');
        const std::string_view name = rest.substr(0, sep);
        if (!name.empty()) {
            path->push_back('\\');
            path->append(name);
        }
        if (sep == std::string_view::npos) break;
        rest.remove_prefix(sep + 1);
    }
    return true;
}

HKEY NewHandle(RegistryState& state, std::string path) {
    auto* key = new KeyObject{std::move(path)};
    state.open.insert(key);
    return key;
}

}  // namespace

const HKEY HKEY_CURRENT_USER = &g_currentUser;

std::string RegistryFilePath() {
    const std::string dir = ConfigDirectory();
    return dir.empty() ? std::string() : dir + "/user.reg";
}

LONG RegOpenKeyExA(HKEY key, const char* subKey, DWORD, REGSAM, HKEY* result) {
    if (!result) return ERROR_INVALID_PARAMETER;
    RegistryState& state = State();
    std::lock_guard lock(state.mutex);
    if (!state.IsHandle(key)) return ERROR_INVALID_HANDLE;
    std::string path;
    if (!JoinPath(*key, subKey, &path)) return ERROR_INVALID_PARAMETER;
    if (key != &g_currentUser || path != key->path) {
        if (!state.Load().contents.HasKeyOrDescendant(path)) return ERROR_FILE_NOT_FOUND;
    }
    *result = NewHandle(state, std::move(path));
    return ERROR_SUCCESS;
}

LONG RegCreateKeyExA(HKEY key, const char* subKey, DWORD, const char*, DWORD, REGSAM, const void*,
                     HKEY* result, DWORD* disposition) {
    if (!result) return ERROR_INVALID_PARAMETER;
    RegistryState& state = State();
    std::lock_guard lock(state.mutex);
    if (!state.IsHandle(key)) return ERROR_INVALID_HANDLE;
    std::string path;
    if (!JoinPath(*key, subKey, &path)) return ERROR_INVALID_PARAMETER;
    StoreFolderLock folderLock(RegistryFilePath());
    ParsedRegistry& parsed = state.Load();
    const bool exists = path == g_currentUser.path || parsed.contents.HasKeyOrDescendant(path);
    if (!exists) {
        state.Keep({path, false, {}, 0, {}});
        // Within a save batch the key reaches the file with its values.
        if (!SaveBatchOpen() && !state.Flush()) return ERROR_ACCESS_DENIED;
    }
    if (disposition) *disposition = exists ? REG_OPENED_EXISTING_KEY : REG_CREATED_NEW_KEY;
    *result = NewHandle(state, std::move(path));
    return ERROR_SUCCESS;
}

LONG RegQueryValueExA(HKEY key, const char* valueName, DWORD* reserved, DWORD* type, BYTE* data,
                      DWORD* dataLength) {
    if (reserved || (data && !dataLength)) return ERROR_INVALID_PARAMETER;
    RegistryState& state = State();
    std::lock_guard lock(state.mutex);
    if (!state.IsHandle(key)) return ERROR_INVALID_HANDLE;
    RegistryKey* stored = state.Load().contents.FindKey(key->path);
    if (!stored) return ERROR_FILE_NOT_FOUND;
    const RegistryValue* value = FindValue(*stored, valueName ? valueName : "");
    if (!value) return ERROR_FILE_NOT_FOUND;
    const auto size = static_cast<DWORD>(value->data.size());
    if (type) *type = value->type;
    if (!dataLength) return ERROR_SUCCESS;
    if (data && size > *dataLength) {
        *dataLength = size;
        return ERROR_MORE_DATA;
    }
    if (data && size) std::memcpy(data, value->data.data(), size);
    *dataLength = size;
    return ERROR_SUCCESS;
}

LONG RegSetValueExA(HKEY key, const char* valueName, DWORD, DWORD type, const BYTE* data,
                    DWORD dataLength) {
    if (!data && dataLength) return ERROR_INVALID_PARAMETER;
    const std::string_view name = valueName ? valueName : "";
    if (HasControl(name)) return ERROR_INVALID_PARAMETER;
    RegistryState& state = State();
    std::lock_guard lock(state.mutex);
    if (!state.IsHandle(key)) return ERROR_INVALID_HANDLE;
    // The root itself holds no values here.
    if (key == &g_currentUser) return ERROR_ACCESS_DENIED;
    ParsedRegistry& parsed = state.Load();
    std::vector<BYTE> bytes(data, data + dataLength);
    RegistryKey* stored = parsed.contents.FindKey(key->path);
    const RegistryValue* value = stored ? FindValue(*stored, name) : nullptr;
    // A value already stored exactly so needs no write, unless the file needs
    // repairing and no other write will replace it.
    if (value && value->type == type && value->data == bytes &&
        (parsed.canonical || !state.pending.empty())) {
        return ERROR_SUCCESS;
    }
    // Kept in memory: the file is replaced once, when the key is closed or
    // flushed (or the save batch ends), with all of the key's values.
    state.Keep({key->path, true, std::string(name), type, std::move(bytes)});
    return ERROR_SUCCESS;
}

LONG RegFlushKey(HKEY key) {
    RegistryState& state = State();
    std::lock_guard lock(state.mutex);
    if (!state.IsHandle(key)) return ERROR_INVALID_HANDLE;
    return state.Flush() ? ERROR_SUCCESS : ERROR_ACCESS_DENIED;
}

bool FlushRegistry() {
    RegistryState& state = State();
    std::lock_guard lock(state.mutex);
    return state.Flush();
}

LONG RegCloseKey(HKEY key) {
    if (key == &g_currentUser) return ERROR_SUCCESS;
    RegistryState& state = State();
    std::lock_guard lock(state.mutex);
    if (!state.open.erase(key)) return ERROR_INVALID_HANDLE;
    delete key;
    if (SaveBatchOpen()) return ERROR_SUCCESS;  // the batch's end writes
    return state.Flush() ? ERROR_SUCCESS : ERROR_ACCESS_DENIED;
}

}  // namespace platform::store
