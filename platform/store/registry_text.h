// The registry's contents in memory and their REGEDIT4 text form: keys in
// file order, each with its typed values. Parsing is forgiving (a line of a
// key that does not parse is kept aside as it is, a repeated key or value
// merges as an import would); writing always gives the canonical form. Where the file lives and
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
    // Lines of the key that could not be read, as they stood (blanks around
    // them aside; a value continued over several lines is one entry holding
    // its lines). They are the user's: written back after the key's values,
    // so a typo in a hand-edited file survives the next save to be mended.
    std::vector<std::string> unreadable;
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
    bool header = false;     // its first line (blanks and comments aside) is a REGEDIT4 header
    // Line numbers (from 1) of the lines that could not be read: those kept
    // in their key's unreadable lines, and those outside any key that can be
    // read (before the first key, under a key line that cannot be read or in
    // a deletion section), which are not kept.
    std::vector<std::size_t> keptLines;
    std::vector<std::size_t> droppedLines;
};

ParsedRegistry ParseRegistryText(std::string_view text);
std::string WriteRegistryText(const RegistryContents& contents);
// The bytes one key takes in that text: its section line, values, kept lines
// and the blank line after them.
std::size_t WrittenKeySize(const RegistryKey& key);

}  // namespace platform::store
