// Feeds arbitrary bytes to the REGEDIT4 reader as a store file's text, then
// writes what it read and reads that again: every key and value must come
// back exactly (nothing lost, merged, retyped or changed, the lines it could
// not read kept as they were), and the written text must be the canonical
// form. A store that cannot read its own output
// loses settings at the next start.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/store/registry_text.h"

namespace {

using platform::store::ParsedRegistry;
using platform::store::ParseRegistryText;
using platform::store::RegistryContents;
using platform::store::WriteRegistryText;

[[noreturn]] void Fail(const char* what, const std::string& detail) {
    std::fprintf(stderr, "registry round trip: %s: %s\n", what, detail.c_str());
    std::abort();
}

// Exact comparison: spelling, order, type and bytes.
void ExpectSame(const RegistryContents& first, const RegistryContents& again) {
    if (first.keys.size() != again.keys.size()) {
        Fail("key count changed",
             std::to_string(first.keys.size()) + " -> " + std::to_string(again.keys.size()));
    }
    for (std::size_t k = 0; k < first.keys.size(); ++k) {
        const auto& a = first.keys[k];
        const auto& b = again.keys[k];
        if (a.path != b.path) Fail("key path changed", a.path + " -> " + b.path);
        if (a.values.size() != b.values.size()) {
            Fail("value count changed in key", a.path);
        }
        if (a.unreadable != b.unreadable) Fail("unreadable lines changed in key", a.path);
        for (std::size_t v = 0; v < a.values.size(); ++v) {
            const auto& x = a.values[v];
            const auto& y = b.values[v];
            if (x.name != y.name) Fail("value name changed", x.name + " -> " + y.name);
            if (x.type != y.type) Fail("value type changed", x.name);
            if (x.data != y.data) Fail("value data changed", x.name);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const ParsedRegistry first = ParseRegistryText(text);
    const std::string written = WriteRegistryText(first.contents);
    if (first.canonical && written != text) Fail("canonical text not reproduced", "");

    const ParsedRegistry again = ParseRegistryText(written);
    ExpectSame(first.contents, again.contents);
    if (!again.canonical) Fail("written text not canonical", "");
    return 0;
}
