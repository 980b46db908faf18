#include "platform/store/registry_text.h"

#include <cstdio>
#include <optional>
#include <unordered_map>

#include "platform/store/blanks.h"

namespace platform::store {
namespace {

char Lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string LowerCase(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = Lower(c);
    return out;
}

bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
    return s.size() >= prefix.size() && NamesEqual(s.substr(0, prefix.size()), prefix);
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    c = Lower(c);
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// 1 to 8 hex digits and nothing else.
std::optional<DWORD> ParseHexNumber(std::string_view s) {
    if (s.empty() || s.size() > 8) return std::nullopt;
    DWORD v = 0;
    for (char c : s) {
        const int d = HexDigit(c);
        if (d < 0) return std::nullopt;
        v = (v << 4) | static_cast<DWORD>(d);
    }
    return v;
}

// A quoted name or string with \\ and \" escaped; s starts at the opening
// quote. On success *rest is what follows the closing quote.
std::optional<std::string> ParseQuoted(std::string_view s, std::string_view* rest) {
    if (s.empty() || s.front() != '"') return std::nullopt;
    std::string out;
    for (std::size_t i = 1; i < s.size(); ++i) {
        const char c = s[i];
        if (c == '"') {
            *rest = s.substr(i + 1);
            return out;
        }
        if (c == '\\' && i + 1 < s.size() && (s[i + 1] == '\\' || s[i + 1] == '"')) {
            out.push_back(s[++i]);
        } else {
            out.push_back(c);
        }
    }
    return std::nullopt;
}

// "01,ab, 2f" (an empty list is no bytes).
std::optional<std::vector<BYTE>> ParseHexBytes(std::string_view s) {
    std::vector<BYTE> out;
    s = Trim(s);
    if (s.empty()) return out;
    while (true) {
        const auto comma = s.find(',');
        const std::string_view token = Trim(s.substr(0, comma));
        if (token.empty() || token.size() > 2) return std::nullopt;
        const auto v = ParseHexNumber(token);
        if (!v) return std::nullopt;
        out.push_back(static_cast<BYTE>(*v));
        if (comma == std::string_view::npos) return out;
        s.remove_prefix(comma + 1);
    }
}

std::optional<RegistryValue> ParseValueLine(std::string_view line) {
    RegistryValue value;
    std::string_view rest;
    if (line.front() == '@') {
        rest = line.substr(1);
    } else {
        auto name = ParseQuoted(line, &rest);
        if (!name || name->empty()) return std::nullopt;
        value.name = std::move(*name);
    }
    rest = Trim(rest);
    if (rest.empty() || rest.front() != '=') return std::nullopt;
    rest = Trim(rest.substr(1));
    if (!rest.empty() && rest.front() == '"') {
        std::string_view after;
        auto text = ParseQuoted(rest, &after);
        if (!text || !Trim(after).empty()) return std::nullopt;
        value.type = REG_SZ;
        value.data.assign(text->begin(), text->end());
        value.data.push_back(0);
        return value;
    }
    if (StartsWithNoCase(rest, "dword:")) {
        const auto v = ParseHexNumber(Trim(rest.substr(6)));
        if (!v) return std::nullopt;
        value.type = REG_DWORD;
        for (int i = 0; i < 4; ++i) value.data.push_back(static_cast<BYTE>(*v >> (8 * i)));
        return value;
    }
    if (StartsWithNoCase(rest, "hex:")) {
        value.type = REG_BINARY;
        rest.remove_prefix(4);
    } else if (StartsWithNoCase(rest, "hex(")) {
        const auto close = rest.find("):");
        if (close == std::string_view::npos) return std::nullopt;
        const auto type = ParseHexNumber(rest.substr(4, close - 4));
        if (!type) return std::nullopt;
        value.type = *type;
        rest.remove_prefix(close + 2);
    } else {
        return std::nullopt;
    }
    auto bytes = ParseHexBytes(rest);
    if (!bytes) return std::nullopt;
    value.data = std::move(*bytes);
    return value;
}

// The key names of a section line, empty names dropped; nullopt for a
// deletion ("[-...]") or a line that is no section.
std::optional<std::string> ParseSectionLine(std::string_view line) {
    const auto close = line.rfind(']');
    if (close == std::string_view::npos || !Trim(line.substr(close + 1)).empty()) {
        return std::nullopt;
    }
    std::string_view inner = line.substr(1, close - 1);
    if (inner.empty() || inner.front() == '-') return std::nullopt;
    std::string path;
    while (!inner.empty()) {
        const auto sep = inner.find('\\');
        const std::string_view name = inner.substr(0, sep);
        if (!name.empty()) {
            if (!path.empty()) path.push_back('\\');
            path.append(name);
        }
        if (sep == std::string_view::npos) break;
        inner.remove_prefix(sep + 1);
    }
    // A path that begins with a dash would be written back as a deletion
    // line and lost at the next save: it is not a key of ours.
    if (path.empty() || path.front() == '-') return std::nullopt;
    return path;
}

void AppendQuoted(std::string& out, std::string_view s) {
    out.push_back('"');
    for (char c : s) {
        if (c == '\\' || c == '"') out.push_back('\\');
        out.push_back(c);
    }
    out.push_back('"');
}

bool IsControl(unsigned char c) {
    return (c < 0x20 && c != '\t') || c == 0x7F;
}

// A string the quoted form can carry: one terminating zero and no control
// characters (a line break would end the line).
bool IsPlainString(const std::vector<BYTE>& data) {
    if (data.empty() || data.back() != 0) return false;
    for (std::size_t i = 0; i + 1 < data.size(); ++i) {
        if (IsControl(data[i])) return false;
    }
    return true;
}

void AppendValue(std::string& out, const RegistryValue& v) {
    if (v.name.empty()) {
        out.push_back('@');
    } else {
        AppendQuoted(out, v.name);
    }
    out.push_back('=');
    char buf[16];
    if (v.type == REG_SZ && IsPlainString(v.data)) {
        AppendQuoted(
            out, std::string_view(reinterpret_cast<const char*>(v.data.data()), v.data.size() - 1));
    } else if (v.type == REG_DWORD && v.data.size() == 4) {
        const DWORD n = v.data[0] | (v.data[1] << 8) | (v.data[2] << 16) |
                        (static_cast<DWORD>(v.data[3]) << 24);
        std::snprintf(buf, sizeof buf, "dword:%08x", n);
        out.append(buf);
    } else {
        if (v.type == REG_BINARY) {
            out.append("hex:");
        } else {
            std::snprintf(buf, sizeof buf, "hex(%x):", v.type);
            out.append(buf);
        }
        for (std::size_t i = 0; i < v.data.size(); ++i) {
            std::snprintf(buf, sizeof buf, i ? ",%02x" : "%02x", v.data[i]);
            out.append(buf);
        }
    }
    out.push_back('\n');
}

}  // namespace

bool HasControl(std::string_view s) {
    for (char c : s) {
        if (IsControl(static_cast<unsigned char>(c))) return true;
    }
    return false;
}

bool NamesEqual(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (Lower(a[i]) != Lower(b[i])) return false;
    }
    return true;
}

RegistryKey* RegistryContents::FindKey(std::string_view path) {
    for (auto& k : keys) {
        if (NamesEqual(k.path, path)) return &k;
    }
    return nullptr;
}

bool RegistryContents::HasKeyOrDescendant(std::string_view path) const {
    for (const auto& k : keys) {
        if (NamesEqual(k.path, path)) return true;
        if (k.path.size() > path.size() && k.path[path.size()] == '\\' &&
            NamesEqual(std::string_view(k.path).substr(0, path.size()), path)) {
            return true;
        }
    }
    return false;
}

RegistryValue* FindValue(RegistryKey& key, std::string_view name) {
    for (auto& v : key.values) {
        if (NamesEqual(v.name, name)) return &v;
    }
    return nullptr;
}

ParsedRegistry ParseRegistryText(std::string_view text) {
    ParsedRegistry parsed;
    RegistryContents& contents = parsed.contents;
    // Keys and their values by lower-case name, so that a file of many keys
    // or values is read in time linear in its size.
    // (A value's entry is its key's number, a line feed and its name.)
    std::unordered_map<std::string, std::size_t> keyIndex;
    std::unordered_map<std::string, std::size_t> valueIndex;
    keyIndex.reserve(text.size() / 64);
    std::size_t current = SIZE_MAX;  // index of the key the value lines belong to
    bool sawHeader = false;
    std::size_t pos = 0;
    std::size_t lineNumber = 0;
    auto nextLine = [&](std::string_view* line) {
        if (pos >= text.size()) return false;
        auto end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        *line = text.substr(pos, end - pos);
        pos = end + 1;
        ++lineNumber;
        return true;
    };
    // A line that cannot be read: kept in its key, or noted as dropped when
    // it belongs to no key that can be read.
    auto unreadable = [&](std::size_t number, std::string lines) {
        if (current == SIZE_MAX) {
            parsed.droppedLines.push_back(number);
            return;
        }
        parsed.keptLines.push_back(number);
        contents.keys[current].unreadable.push_back(std::move(lines));
    };
    std::string_view raw;
    while (nextLine(&raw)) {
        std::string_view line = Trim(raw);
        if (line.empty() || line.front() == ';') continue;
        if (!sawHeader) {
            sawHeader = true;
            if (line == "REGEDIT4" || line == "Windows Registry Editor Version 5.00") {
                parsed.header = true;
                continue;
            }
        }
        const std::size_t number = lineNumber;
        if (HasControl(line)) {
            unreadable(number, std::string(line));
            continue;
        }
        if (line.front() == '[') {
            current = SIZE_MAX;
            if (auto path = ParseSectionLine(line)) {
                const auto [it, added] =
                    keyIndex.try_emplace(LowerCase(*path), contents.keys.size());
                if (added) contents.keys.push_back({*path, {}, {}});
                current = it->second;
            } else if (line.size() < 2 || line[1] != '-') {
                parsed.droppedLines.push_back(number);  // a key line that cannot be read
            }
            continue;
        }
        if (current == SIZE_MAX) {
            parsed.droppedLines.push_back(number);
            continue;
        }
        std::string logical;
        std::string asWritten(line);  // the lines as they stood, to keep them
        // Long hex lists go on over lines that end in a backslash.
        if (line.back() == '\\' && line.find("=hex") != std::string_view::npos) {
            logical.assign(line.substr(0, line.size() - 1));
            std::string_view more;
            bool goesOn = true;
            while (goesOn && nextLine(&more)) {
                more = Trim(more);
                goesOn = !more.empty() && more.back() == '\\';
                logical.append(goesOn ? more.substr(0, more.size() - 1) : more);
                asWritten.append("\n").append(more);
            }
            // At the end of the text the last line still ends in a backslash:
            // an empty line ends the list, or kept so it would take in the
            // line written after it.
            if (goesOn) asWritten.append("\n");
            // The joined line obeys the same rule as every single one.
            if (HasControl(logical)) {
                unreadable(number, std::move(asWritten));
                continue;
            }
            line = logical;
        }
        if (auto value = ParseValueLine(line)) {
            RegistryKey& key = contents.keys[current];
            const auto [it, added] = valueIndex.try_emplace(
                std::to_string(current) + '\n' + LowerCase(value->name), key.values.size());
            if (added) {
                key.values.push_back(std::move(*value));
            } else {
                RegistryValue& old = key.values[it->second];
                old.type = value->type;
                old.data = std::move(value->data);
            }
        } else {
            unreadable(number, std::move(asWritten));
        }
    }
    parsed.canonical = WriteRegistryText(contents) == text;
    return parsed;
}

namespace {

void AppendKey(std::string& out, const RegistryKey& key) {
    out.push_back('[');
    out.append(key.path);
    out.append("]\n");
    for (const auto& v : key.values) AppendValue(out, v);
    for (const auto& lines : key.unreadable) out.append(lines).push_back('\n');
    out.push_back('\n');
}

}  // namespace

std::string WriteRegistryText(const RegistryContents& contents) {
    std::string out = "REGEDIT4\n\n";
    for (const auto& key : contents.keys) AppendKey(out, key);
    return out;
}

std::size_t WrittenKeySize(const RegistryKey& key) {
    std::string out;
    AppendKey(out, key);
    return out.size();
}

}  // namespace platform::store
