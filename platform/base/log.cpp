#include "platform/base/log.h"

#include <cstdio>
#include <mutex>
#include <set>

namespace purrl::log {
namespace {
std::mutex g_mutex;
std::set<std::string, std::less<>> g_seen;
Sink g_sink = nullptr;
}  // namespace

void Warn(std::string_view what) {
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
