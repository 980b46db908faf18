// The file layer under both settings stores: where the per-user files live,
// reading a store file defensively, and replacing it atomically. What the
// files mean (registry text, initialisation-file lines) is left to the two
// stores above it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace platform::store {

// The folder of the per-user files: $XDG_CONFIG_HOME/purrl when that is an
// absolute path, else $HOME/.config/purrl (the password entry's home when HOME
// is unset). Empty when no home can be found.
std::string ConfigDirectory();

// Makes a relative HOME absolute against the working folder and drops a
// relative (or empty) XDG_CONFIG_HOME, which is invalid, from the
// environment. Called at start-up before the program changes its working
// folder, so the settings stay where the user started it from and never land
// in the data folder.
void AnchorHomeFolders();

// The most of a store file that is read; more than this is not a settings
// file. No save writes more, so whatever is written reads back whole.
inline constexpr std::size_t kMaxStoreFileBytes = 1u << 20;

struct FileText {
    std::string text;      // the text up to the line of the first NUL byte, at most the cap
    bool exists = false;   // a file (of any kind) is there
    bool damaged = false;  // cut short, unreadable or not a regular file
    // Not all the file holds could be read ("too-large", "binary-data",
    // "unreadable"): a save must not replace it with what was read, so it is
    // set aside under this word first. Empty when the file was read whole.
    std::string setAside;
    // The path is a symbolic link to this existing file (its full path);
    // empty for a file in its own place or a dangling link.
    std::string linkedTo;
};

// Reads the file without ever blocking (a FIFO or device in its place reads as
// empty) and logs once why it could not be read in full.
FileText ReadStoreFile(const std::string& path);

// Logs once, in one line, the lines of a store file that could not be read
// (numbers from 1) and what becomes of them; nothing when there are none.
void WarnUnreadableLines(const std::string& path, const std::vector<std::size_t>& lineNumbers,
                         std::string_view fate);

// Writes a temporary file in the file's own folder (mode 0600), flushes it to
// disk and renames it over the file. A text over kMaxStoreFileBytes is not
// written (logged): the next read could not take it whole. With setAside (a FileText's), the file
// that could not be read whole is first kept as "<name>.<setAside>-<time>"
// (logged), so nothing of it is lost; when that fails the save is refused; a symbolic link is
// followed, so the file it points at is replaced and the link stays. Missing folders are made with
// mode 0700. Logs once why a write failed. Callers hold a StoreFolderLock
// around their read-change-write.
bool WriteStoreFileAtomically(const std::string& path, std::string_view text,
                              std::string_view setAside = {});

// Removes what an interrupted save left beside the file (its temporary
// files "<name>.tmp-XXXXXX", regular files of this user), under the folder's
// lock so that a second copy's save under way is never touched. Logs once
// what was removed.
void RemoveStaleTemporaryFiles(const std::string& path);

// Holds the advisory lock of the file's folder (making the folder when it is
// missing) for one read-change-write, so two copies of the program exiting at
// once never lose each other's change between their read and their rename. A
// folder that cannot be locked is simply not locked.
//
// The lock is held per process and may be taken again inside itself: a
// settings save holds it around all of its writes, so that a second copy
// saving at the same moment waits and the file ends with one copy's settings
// whole (the last to save wins), never a blend of the two.
class StoreFolderLock {
public:
    explicit StoreFolderLock(const std::string& filePath);
    ~StoreFolderLock();
    StoreFolderLock(const StoreFolderLock&) = delete;
    StoreFolderLock& operator=(const StoreFolderLock&) = delete;

private:
    std::string m_dir;  // empty: nothing held
};

}  // namespace platform::store
