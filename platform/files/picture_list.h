// The picture files of one directory, listed alike wherever pictures are
// offered: start-up rotation, the Background dialog and the directory chooser.
#pragma once

#include <string>
#include <vector>

namespace platform::files {

// "directory/name" for every entry matching directory + "/*.pur", in the
// search's order, skipping entries whose attribute word is exactly
// FILE_ATTRIBUTE_DIRECTORY. An empty directory is the root ("/*.pur"). A
// directory that cannot be read gives an empty list.
std::vector<std::string> ListPictureFiles(const std::string& directory);

// The same entries as names alone (for lists that show the name).
std::vector<std::string> ListPictureNames(const std::string& directory);

}  // namespace platform::files
