// The executable's embedded resources: bitmaps, icons, waves, menus, dialog
// templates and strings, found by type and numeric id or name, as a program
// module offers them. Resources are built into the binary (res/), so a copied
// executable still has its cat.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace platform::module {

enum class ResType : std::uint8_t {
    Bitmap,  // a device-independent bitmap: BITMAPINFOHEADER, colour table, bits
    Icon,    // a PNG image; one icon id may hold several sizes
    Wave,    // a complete RIFF wave file
    Menu,    // menu template text
    Dialog,  // dialog template text
    String,  // one string of the string table, UTF-8, no terminator
};

// One embedded resource. Either id is non-zero, or name is non-empty.
struct ResourceEntry {
    ResType type;
    std::uint32_t id;
    const char* name;  // empty string when the resource has a numeric id
    const std::uint8_t* data;
    std::size_t size;
};

using Bytes = std::span<const std::uint8_t>;

// A set of resources, like one program module. Tests build their own.
class Module {
public:
    Module() = default;
    explicit Module(std::span<const ResourceEntry> entries) : m_entries(entries) {}

    std::optional<Bytes> FindResource(ResType type, std::uint32_t id) const;
    std::optional<Bytes> FindResource(ResType type, std::string_view name) const;
    // Every resource of the type with that id (icons in several sizes).
    std::vector<Bytes> FindAll(ResType type, std::uint32_t id) const;

private:
    std::span<const ResourceEntry> m_entries;
};

// The application's own module (the embedded table); nullptr for any name
// other than a null one, as no other module is loaded.
const Module* GetModuleHandleA(const char* name);

}  // namespace platform::module
