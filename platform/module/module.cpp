/*
 * Looks resources up by scanning the module's entry table in order and hands out views of the
 * table's bytes, not copies.
 */
#include "platform/module/module.h"

#include <cstring>

namespace platform::module {

std::optional<Bytes> Module::FindResource(ResType type, std::uint32_t id) const {
    // An entry with id 0 is one known by name, so 0 must match nothing here.
    if (id == 0) return std::nullopt;
    for (const ResourceEntry& e : m_entries)
        if (e.type == type && e.id == id) return Bytes(e.data, e.size);
    return std::nullopt;
}

std::optional<Bytes> Module::FindResource(ResType type, std::string_view name) const {
    if (name.empty()) return std::nullopt;
    for (const ResourceEntry& e : m_entries)
        if (e.type == type && e.id == 0 && name == e.name) return Bytes(e.data, e.size);
    return std::nullopt;
}

std::vector<Bytes> Module::FindAll(ResType type, std::uint32_t id) const {
    std::vector<Bytes> out;
    // Unlike FindResource, the scan goes on past the first match, so the views come in table
    // order.
    for (const ResourceEntry& e : m_entries)
        if (e.type == type && e.id == id) out.emplace_back(e.data, e.size);
    return out;
}

}  // namespace platform::module
