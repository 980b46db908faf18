// Directories as the directory chooser browses them: absolute, without a
// trailing "/", the root as the empty string (so that directory + "/*.pur"
// is always the pattern to list). Paths are byte strings; nothing here
// assumes UTF-8.
#pragma once

#include <string>
#include <vector>

namespace picture {

// `path` made absolute (a relative one against the working directory) and
// tidied without touching the file system: "" and "." components and
// doubled separators go, ".." takes the component before it away, so the
// path stays the one the user walked, symbolic links and all.
std::string NormalDirectory(const std::string& path);

// The lexical parent; the root is its own parent.
std::string ParentDirectory(const std::string& directory);

// The directory as shown to the user: the root as "/".
std::string ShownDirectory(const std::string& directory);

// Whether `directory` is `place` or lies below it.
bool IsWithin(const std::string& directory, const std::string& place);

// Whether the directory can be opened for listing.
bool CanListDirectory(const std::string& directory);

// The names of the sub-directories (symbolic links to directories
// included), without "." and ".." and without hidden ones (names starting
// with a dot), in the order a file manager shows them: ASCII case ignored,
// runs of digits compared by their value. An unreadable directory has none.
std::vector<std::string> ListSubDirectories(const std::string& directory);

// The order of ListSubDirectories.
bool NameLess(const std::string& a, const std::string& b);

}  // namespace picture
