#include "platform/store/registry.h"

#include <cstring>
#include <mutex>
#include <set>

#include "platform/store/registry_text.h"
#include "platform/store/store_file.h"

namespace platform::store {

struct KeyObject {
    std::string path;
};

namespace {

KeyObject g_currentUser{"HKEY_CURRENT_USER"};

// The open handles and the last parsed copy of the file. The copy is reused
// while the file's text is unchanged, so the many small reads and writes of a
// settings save parse the file once.
struct RegistryState {
    std::mutex mutex;
    std::set<const KeyObject*> open;
    std::string path;
    std::string text;
    bool cached = false;
    ParsedRegistry parsed;

    bool IsHandle(HKEY key) const { return key == &g_currentUser || open.contains(key); }

    ParsedRegistry& Load() {
        const std::string file = RegistryFilePath();
        FileText read = ReadStoreFile(file);
        if (!cached || file != path || read.text != text) {
            parsed = ParseRegistryText(read.text);
            WarnUnreadableLines(file, parsed.keptLines, "kept unchanged at the next save");
            WarnUnreadableLines(file, parsed.droppedLines,
                                "outside any key that can be read, left out at the next save");
            path = file;
            text = std::move(read.text);
            cached = true;
        }
        if (read.damaged) parsed.canonical = false;
        return parsed;
    }
};

RegistryState& State() {
    static RegistryState state;
    return state;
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
    const std::string file = RegistryFilePath();
    StoreFolderLock folderLock(file);
    ParsedRegistry& parsed = state.Load();
    const bool exists = path == g_currentUser.path || parsed.contents.HasKeyOrDescendant(path);
    if (!exists) {
        parsed.contents.keys.push_back({path, {}, {}});
        std::string text = WriteRegistryText(parsed.contents);
        state.cached = false;
        if (!WriteStoreFileAtomically(file, text)) return ERROR_ACCESS_DENIED;
        state.text = std::move(text);
        state.parsed.canonical = true;
        state.cached = true;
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
    const std::string file = RegistryFilePath();
    StoreFolderLock folderLock(file);
    ParsedRegistry& parsed = state.Load();
    RegistryKey* stored = parsed.contents.FindKey(key->path);
    if (!stored) {
        // Removed behind our back (file deleted or edited): the open handle
        // still names it, so the value brings it back.
        parsed.contents.keys.push_back({key->path, {}, {}});
        stored = &parsed.contents.keys.back();
    }
    const std::vector<BYTE> bytes(data, data + dataLength);
    RegistryValue* value = FindValue(*stored, name);
    if (value && value->type == type && value->data == bytes && parsed.canonical) {
        return ERROR_SUCCESS;
    }
    if (value) {
        value->type = type;
        value->data = bytes;
    } else {
        stored->values.push_back({std::string(name), type, bytes});
    }
    std::string text = WriteRegistryText(parsed.contents);
    state.cached = false;  // the copy in memory is ahead of the file until the rename
    if (!WriteStoreFileAtomically(file, text)) return ERROR_ACCESS_DENIED;
    state.text = std::move(text);
    state.parsed.canonical = true;
    state.cached = true;
    return ERROR_SUCCESS;
}

LONG RegCloseKey(HKEY key) {
    if (key == &g_currentUser) return ERROR_SUCCESS;
    RegistryState& state = State();
    std::lock_guard lock(state.mutex);
    if (!state.open.erase(key)) return ERROR_INVALID_HANDLE;
    delete key;
    return ERROR_SUCCESS;
}

}  // namespace platform::store
