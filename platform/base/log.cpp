#include "platform/base/log.h"

#include <cstdio>
#include <mutex>
#include <set>
#include <string>

namespace purrl::log {
namespace {
std::mutex g_mutex;
std::set<std::string, std::less<>> g_seen;
Sink g_sink = nullptr;

// Control bytes (a line break, an escape sequence) as \xNN, so that a stored
// path written into a message cannot forge log lines or reach the terminal
// raw.
std::string Escaped(std::string_view what) {
    std::string out;
    out.reserve(what.size());
    for (const char c : what) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x20 || b == 0x7F) {
            char buf[5];
            std::snprintf(buf, sizeof buf, "\\x%02x", b);
            out.append(buf);
        } else {
            out.push_back(c);
        }
    }
    return out;
}

}  // namespace

void Warn(std::string_view raw) {
    const std::string what = Escaped(raw);
    std::lock_guard lock(g_mutex);
    if (g_seen.contains(what)) return;
    g_seen.emplace(what);
    if (g_sink) {
        g_sink(what);
        return;
    }
    std::fprintf(stderr, "purrl: %.*s\n", static_cast<int>(what.size()), what.data());
}

void SetSink(Sink sink) {
    std::lock_guard lock(g_mutex);
    g_sink = sink;
}

void ResetForTesting() {
    std::lock_guard lock(g_mutex);
    g_seen.clear();
}

}  // namespace purrl::log
