// One save of many values as one replacement of each store file. While a
// SaveBatch is held (on any thread of the process, nested or not), writes to
// both stores are kept in memory; when the outermost batch ends, each store
// file that changed is replaced once, atomically. A process killed at any
// moment of the save so leaves either the old file or the new one, whole,
// never a mix of the two.
#pragma once

#include "platform/store/store_file.h"

namespace platform::store {

class SaveBatch {
public:
    SaveBatch();
    ~SaveBatch();
    SaveBatch(const SaveBatch&) = delete;
    SaveBatch& operator=(const SaveBatch&) = delete;

private:
    // Held for the whole batch, so that a second copy saving at the same
    // moment waits and the last to save wins whole.
    StoreFolderLock m_lock;
};

// A batch is being held: the stores keep their writes for its end.
bool SaveBatchOpen();

// Writes what the stores keep in memory to their files now (each file
// replaced once); false when a write failed (logged). Also runs at exit.
bool FlushStores();

// Makes sure FlushStores runs at the normal end of the process; the stores
// call it when they first keep a write in memory.
void FlushStoresAtExit();

// The stores' own flushes, called by FlushStores.
bool FlushRegistry();
bool FlushProfiles();

}  // namespace platform::store
