// The registry's contents in memory and their REGEDIT4 text form: keys in
// file order, each with its typed values. Parsing is forgiving (a line that
// does not parse is skipped, a repeated key or value merges as an import
// would); writing always gives the canonical form. Where the file lives and
// how it is replaced is store_file's.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/base/wintypes.h"
#include "platform/store/registry.h"

namespace platform::store {

struct RegistryValue {
    std::string name;  // empty: the key's default value ("@")
    DWORD type = 0;
    std::vector<BYTE> data;
};

struct RegistryKey {
    std::string path;  // full path from the root, "\" between the names
    std::vector<RegistryValue> values;
};

struct RegistryContents {
    std::vector<RegistryKey> keys;

    // Exact key, case-insensitively; null when absent.
    RegistryKey* FindKey(std::string_view path);
    // The key or one below it is present.
    bool HasKeyOrDescendant(std::string_view path) const;
};

RegistryValue* FindValue(RegistryKey& key, std::string_view name);

// ASCII case-insensitive equality, as registry names compare.
bool NamesEqual(std::string_view a, std::string_view b);
// Holds a character no line of the text form can carry (tab excepted).
bool HasControl(std::string_view s);

struct ParsedRegistry {
    RegistryContents contents;
    bool canonical = false;  // the text is exactly what WriteRegistryText would give
};

ParsedRegistry ParseRegistryText(std::string_view text);
std::string WriteRegistryText(const RegistryContents& contents);

}  // namespace platform::store
