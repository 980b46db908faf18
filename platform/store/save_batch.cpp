#include "platform/store/save_batch.h"

#include <atomic>
#include <cstdlib>
#include <mutex>

#include "platform/store/registry.h"

namespace platform::store {
namespace {

std::atomic<int> g_depth{0};

// Values still in memory when the process ends normally reach the files.
void FlushAtExit() {
    FlushStores();
}

}  // namespace

void FlushStoresAtExit() {
    static std::once_flag registered;
    std::call_once(registered, [] { std::atexit(FlushAtExit); });
}

SaveBatch::SaveBatch() : m_lock(RegistryFilePath()) {
    ++g_depth;
}

SaveBatch::~SaveBatch() {
    if (--g_depth == 0) FlushStores();
}

bool SaveBatchOpen() {
    return g_depth.load() > 0;
}

bool FlushStores() {
    const bool registry = FlushRegistry();
    const bool profiles = FlushProfiles();
    return registry && profiles;
}

}  // namespace platform::store
