/*
 * Makes paths absolute. FullPath joins a relative path to the working directory, splits off the
 * file name and resolves just the directory through the file system; when that fails, it falls
 * back to Tidy, which works on the text alone.
 */
#include "platform/files/full_path.h"

#include <unistd.h>
#include <climits>
#include <cstdlib>
#include <memory>
#include <vector>

namespace platform::files {

std::string WorkingDirectory() {
    // With a null buffer getcwd allocates the result itself, so it must be released with free.
    std::unique_ptr<char, decltype(&std::free)> cwd(::getcwd(nullptr, 0), &std::free);
    return cwd ? std::string(cwd.get()) : std::string();
}

namespace {

// "/a//b/./c" -> "/a/b/c". ".." stays: without the file system it cannot be
// resolved correctly across symbolic links.
std::string Tidy(const std::string& path) {
    std::string out;
    std::size_t i = 0;
    while (i < path.size()) {
        std::size_t j = path.find('/', i);
        if (j == std::string::npos) j = path.size();
        const std::string part = path.substr(i, j - i);
        if (!part.empty() && part != ".") out += "/" + part;
        i = j + 1;
    }
    return out.empty() ? "/" : out;
}

// realpath fails when a component is missing; callers take the empty result as that failure.
std::string Resolved(const std::string& path) {
    std::unique_ptr<char, decltype(&std::free)> real(::realpath(path.c_str(), nullptr), &std::free);
    return real ? std::string(real.get()) : std::string();
}

}  // namespace

std::string DirectoryOf(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

std::string FullPath(const std::string& path) {
    if (path.empty()) return {};
    std::string absolute = path;
    if (path.front() != '/') {
        const std::string cwd = WorkingDirectory();
        if (cwd.empty()) return path;  // working directory gone: nothing better to say
        absolute = cwd + "/" + path;
    }
    const std::string parent = DirectoryOf(absolute);
    const std::string name = absolute.substr(parent.size() + 1);
    // Paths such as "/pics/" or "/pics/.." end in no file name to preserve, so the whole path is
    // resolved.
    if (name.empty() || name == "." || name == "..") {
        const std::string real = Resolved(absolute);
        return real.empty() ? Tidy(absolute) : real;
    }
    const std::string dir = Resolved(parent.empty() ? "/" : parent);
    if (dir.empty()) return Tidy(absolute);
    // A root directory is dropped here, otherwise "/a.pur" would become "//a.pur".
    return (dir == "/" ? "" : dir) + "/" + name;
}

}  // namespace platform::files
