// Absolute paths for files the user chose, as the settings record them.
#pragma once

#include <string>

namespace platform::files {

// The absolute path of `path`: its directory resolved as the file system
// knows it (".", ".." and symbolic links in the directory part resolved),
// followed by the file name as given. The name itself is not resolved, so a
// picture that is a symbolic link keeps its place in the user's directory.
// When the directory does not exist, the path joined to the working directory
// with "." components and doubled separators removed. An empty path gives "".
std::string FullPath(const std::string& path);

// The process's working directory; "" when it cannot be read (removed, or
// too long a path).
std::string WorkingDirectory();

// The directory part of a path: everything before its last "/" (so "/a.pur"
// gives "" and "a.pur" gives "" too).
std::string DirectoryOf(const std::string& path);

}  // namespace platform::files
