#include "platform/store/store_file.h"

#include <algorithm>

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <mutex>
#include <vector>

#include "platform/base/log.h"

namespace platform::store {
namespace {

std::string Reason(int error) {
    return std::strerror(error);
}

void WarnFile(const char* what, const std::string& path, const std::string& why) {
    purrl::log::Warn(std::string(what) + " " + path + ": " + why);
}

}  // namespace

void WarnUnreadableLines(const std::string& path, const std::vector<std::size_t>& lineNumbers,
                         std::string_view fate) {
    if (lineNumbers.empty()) return;
    // A badly damaged file has thousands: the first few say enough.
    constexpr std::size_t kShown = 10;
    std::string what = lineNumbers.size() == 1 ? "could not read line " : "could not read lines ";
    for (std::size_t i = 0; i < lineNumbers.size() && i < kShown; ++i) {
        if (i) what += ", ";
        what += std::to_string(lineNumbers[i]);
    }
    if (lineNumbers.size() > kShown)
        what += " and " + std::to_string(lineNumbers.size() - kShown) + " more";
    purrl::log::Warn(what + " of " + path + ": " + std::string(fate));
}

namespace {

std::string ParentOf(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// mkdir -p, giving every folder it makes mode 0700: the settings folder is
// private to the user, as a fresh ~/.config is.
bool MakeFolders(const std::string& dir, int* error) {
    struct stat st {};
    if (stat(dir.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) return true;
        *error = ENOTDIR;
        return false;
    }
    const std::string parent = ParentOf(dir);
    if (parent != dir && !MakeFolders(parent, error)) return false;
    if (mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) {
        *error = errno;
        return false;
    }
    return true;
}

bool WriteAll(int fd, std::string_view text) {
    while (!text.empty()) {
        const ssize_t n = write(fd, text.data(), text.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        text.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// The file that is really replaced: the target of a symbolic link, so that a
// settings file kept elsewhere (a dotfiles folder) stays where it is.
std::string ResolveLink(const std::string& path) {
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
    std::vector<char> target(PATH_MAX + 1);
    char* resolved = realpath(path.c_str(), target.data());
    if (resolved) return resolved;
    // A dangling link: create the file it names.
    const ssize_t n = readlink(path.c_str(), target.data(), PATH_MAX);
    if (n <= 0) return path;
    std::string link(target.data(), static_cast<std::size_t>(n));
    if (link.front() == '/') return link;
    return ParentOf(path) + "/" + link;
}

}  // namespace

std::string ConfigDirectory() {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    if (xdg && xdg[0] == '/') return std::string(xdg) + "/purrl";
    // A relative XDG_CONFIG_HOME is invalid and ignored, as the base
    // directory convention asks.
    std::string home;
    if (const char* h = std::getenv("HOME"); h && h[0] != '\0') {
        home = h;
    } else if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) {
        home = pw->pw_dir;
    }
    if (home.empty()) return {};
    return home + "/.config/purrl";
}

void AnchorHomeFolders() {
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && xdg[0] != '/')
        unsetenv("XDG_CONFIG_HOME");
    const char* home = std::getenv("HOME");
    if (!home || home[0] == '\0' || home[0] == '/') return;
    std::vector<char> cwd(PATH_MAX + 1);
    if (!getcwd(cwd.data(), cwd.size())) {
        // Nothing to anchor it to: the password entry's home is used instead.
        purrl::log::Warn("HOME is the relative path \"" + std::string(home) +
                         "\" and the current folder is unknown: it is not used");
        unsetenv("HOME");
        return;
    }
    std::string absolute = cwd.data();
    if (absolute != "/") absolute.push_back('/');
    absolute.append(home);
    setenv("HOME", absolute.c_str(), 1);
}

FileText ReadStoreFile(const std::string& path) {
    FileText result;
    if (path.empty()) return result;
    if (struct stat st{}; lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        std::vector<char> target(PATH_MAX + 1);
        if (realpath(path.c_str(), target.data())) result.linkedTo = target.data();
    }
    // What is not a regular file (at the end of any link) is never opened: a
    // FIFO would stall start-up, a device could do anything when opened.
    if (struct stat st{}; stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        result.exists = true;
        result.damaged = true;
        WarnFile("could not read", path, "not a regular file");
        return result;
    }
    // Non-blocking, so that a FIFO put in the file's place meanwhile cannot
    // stall start-up either.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (errno != ENOENT) {
            result.exists = true;
            result.damaged = true;
            WarnFile("could not read", path, Reason(errno));
        }
        return result;
    }
    result.exists = true;
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        result.damaged = true;
        WarnFile("could not read", path, "not a regular file");
        return result;
    }
    // Sized by the file (a settings file is a few kilobytes), growing only if
    // it grows while being read; one byte past the limit tells an oversized file.
    std::string text;
    const std::size_t limit = kMaxStoreFileBytes + 1;
    text.resize(
        std::min<std::size_t>(limit, static_cast<std::size_t>(std::max<off_t>(st.st_size, 0)) + 1));
    std::size_t have = 0;
    while (have < limit) {
        if (have == text.size()) text.resize(std::min(limit, text.size() * 2));
        const ssize_t n = read(fd, text.data() + have, text.size() - have);
        if (n < 0) {
            if (errno == EINTR) continue;
            result.damaged = true;
            result.setAside = "unreadable";
            WarnFile("could not read", path, Reason(errno));
            break;
        }
        if (n == 0) break;
        have += static_cast<std::size_t>(n);
    }
    close(fd);
    text.resize(have);
    if (text.size() > kMaxStoreFileBytes) {
        text.resize(kMaxStoreFileBytes);
        result.damaged = true;
        result.setAside = "too-large";
        WarnFile("read only the first 1 MiB of", path, "the file is larger than a settings file");
    }
    // Text ends before the line of the first NUL: what follows is binary, not
    // settings, and the line it cuts ("dword:00\0000064") must not be read as
    // something shorter.
    if (const auto nul = text.find('\0'); nul != std::string::npos) {
        const auto lineStart = text.rfind('\n', nul);
        text.resize(lineStart == std::string::npos ? 0 : lineStart + 1);
        result.damaged = true;
        result.setAside = "binary-data";
        WarnFile("read only the text part of", path, "the file holds binary data");
    }
    result.text = std::move(text);
    return result;
}

namespace {

// "20240131-235959", local time.
std::string TimeStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &local);
    return buf;
}

// Keeps the file under a name that says why, as a second link, so that it is
// never missing while the new file replaces it.
bool SetAside(const std::string& target, std::string_view why, int* error) {
    std::string aside = target + "." + std::string(why) + "-" + TimeStamp();
    for (int n = 1; link(target.c_str(), aside.c_str()) != 0; ++n) {
        if (errno == ENOENT) return true;  // gone meanwhile: nothing to keep
        if (errno != EEXIST || n > 99) {
            *error = errno;
            return false;
        }
        aside = target + "." + std::string(why) + "-" + TimeStamp() + "-" + std::to_string(n);
    }
    purrl::log::Warn("set " + target + " aside as " + aside +
                     ": it could not be read whole; the new file holds what could be read");
    return true;
}

}  // namespace

bool WriteStoreFileAtomically(const std::string& path, std::string_view text,
                              std::string_view setAside) {
    if (path.empty()) {
        purrl::log::Warn("could not write the settings: no home folder is known");
        return false;
    }
    const std::string target = ResolveLink(path);
    const std::string dir = ParentOf(target);
    if (text.size() > kMaxStoreFileBytes) {
        purrl::log::Warn("skipped the save of the settings to " + target +
                         ": it would be larger than 1 MiB (" + std::to_string(text.size()) +
                         " bytes), more than is read back; the file stays as it was");
        return false;
    }
    // Only a regular file of the user's own is replaced: a device, a FIFO or
    // a folder in its place (or at the end of its link) stays what it is, and
    // a file the user made read-only is not replaced behind their back.
    if (struct stat st{}; stat(target.c_str(), &st) == 0) {
        const char* refusal = nullptr;
        if (!S_ISREG(st.st_mode)) {
            refusal = "it is not a regular file";
        } else if (st.st_uid != geteuid()) {
            refusal = "it belongs to another user";
        } else if ((st.st_mode & S_IWUSR) == 0) {
            refusal = "it is read-only";
        }
        if (refusal) {
            purrl::log::Warn("skipped the save of the settings to " + target + ": " + refusal);
            return false;
        }
    }
    int error = 0;
    if (!MakeFolders(dir, &error)) {
        WarnFile("could not write", target, Reason(error));
        return false;
    }
    std::string temp = target + ".tmp-XXXXXX";
    const int fd = mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) {
        WarnFile("could not write", target, Reason(errno));
        return false;
    }
    bool ok = fchmod(fd, 0600) == 0 && WriteAll(fd, text) && fsync(fd) == 0;
    error = errno;
    if (close(fd) != 0 && ok) {
        ok = false;
        error = errno;
    }
    if (ok && !setAside.empty() && !SetAside(target, setAside, &error)) {
        unlink(temp.c_str());
        WarnFile("could not set aside", target, Reason(error) + "; the save is skipped");
        return false;
    }
    if (ok && rename(temp.c_str(), target.c_str()) != 0) {
        ok = false;
        error = errno;
    }
    if (!ok) {
        unlink(temp.c_str());
        WarnFile("could not write", target, Reason(error));
        return false;
    }
    // The rename itself is durable only once the folder is flushed.
    if (const int dfd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dfd >= 0) {
        fsync(dfd);
        close(dfd);
    }
    return true;
}

void RemoveStaleTemporaryFiles(const std::string& path) {
    if (path.empty()) return;
    const std::string target = ResolveLink(path);
    const std::string dir = ParentOf(target);
    const std::string prefix = target.substr(dir.size() + 1) + ".tmp-";
    DIR* folder = opendir(dir.c_str());
    if (!folder) return;
    closedir(folder);
    StoreFolderLock lock(target);
    folder = opendir(dir.c_str());
    if (!folder) return;
    int removed = 0;
    while (const dirent* entry = readdir(folder)) {
        const std::string_view name = entry->d_name;
        // mkostemp's six characters, nothing else.
        if (name.size() != prefix.size() + 6 || name.substr(0, prefix.size()) != prefix) continue;
        struct stat st {};
        if (fstatat(dirfd(folder), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISREG(st.st_mode) || st.st_uid != geteuid()) {
            continue;
        }
        if (unlinkat(dirfd(folder), entry->d_name, 0) == 0) ++removed;
    }
    closedir(folder);
    if (removed > 0) {
        purrl::log::Warn("removed " + std::to_string(removed) +
                         (removed == 1 ? " temporary file" : " temporary files") +
                         " left by an interrupted save of " + target);
    }
}

namespace {

// The folders this process has locked, with how many scopes hold each. Two
// descriptors of one process exclude each other under flock, so an inner
// scope must reuse the outer one's lock rather than take its own.
struct HeldFolder {
    int fd = -1;
    int depth = 0;
};
std::mutex g_heldMutex;
std::map<std::string, HeldFolder>& HeldFolders() {
    // Never destroyed: the stores flush at exit, after static objects may be gone.
    static auto* held = new std::map<std::string, HeldFolder>;
    return *held;
}

}  // namespace

StoreFolderLock::StoreFolderLock(const std::string& filePath) {
    if (filePath.empty()) return;
    const std::string dir = ParentOf(filePath);
    {
        std::lock_guard lock(g_heldMutex);
        if (auto it = HeldFolders().find(dir); it != HeldFolders().end()) {
            ++it->second.depth;
            m_dir = dir;
            return;
        }
    }
    int error = 0;
    if (!MakeFolders(dir, &error)) return;
    const int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    while (flock(fd, LOCK_EX) != 0) {
        if (errno != EINTR) {
            close(fd);
            return;
        }
    }
    std::lock_guard lock(g_heldMutex);
    HeldFolder& held = HeldFolders()[dir];
    if (held.depth > 0) {
        close(fd);  // defensive: the folder is held already, one descriptor is enough
    } else {
        held.fd = fd;
    }
    ++held.depth;
    m_dir = dir;
}

StoreFolderLock::~StoreFolderLock() {
    if (m_dir.empty()) return;
    std::lock_guard lock(g_heldMutex);
    auto it = HeldFolders().find(m_dir);
    if (it == HeldFolders().end() || --it->second.depth > 0) return;
    close(it->second.fd);  // closing releases the lock
    HeldFolders().erase(it);
}

}  // namespace platform::store
