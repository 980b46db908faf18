// The picture files of one directory, listed alike wherever pictures are
// offered: the start-up rotation and both Background dialogs.
//
// The directory is outside input: whatever it holds (thousands of files,
// names with blanks, line breaks, bytes that are not UTF-8 or a leading dash,
// symbolic link loops, FIFOs and devices named *.pur, unreadable files, files
// that vanish while it is listed), the listing returns promptly with every
// entry shown or skipped, and never blocks on or reads from anything but a
// regular file.
#pragma once

#include <string>
#include <vector>

#include "platform/files/find.h"

// One listed picture: its file name and the description it carries (empty
// when the file cannot be read).
struct CPictureEntry {
    std::string strName;
    std::string strDescription;
};

// The names of the entries matching directory + "/*.pur", in the search's
// order (the file system's), skipping entries whose attribute word is
// exactly FILE_ATTRIBUTE_DIRECTORY: one with further attribute bits is
// listed like a file and simply fails to open later. An empty directory is
// the root ("/*.pur"). A directory that cannot be read gives an empty list.
//
// Inline, as ListPictureFiles: they need only the directory search, so the
// application core that rotates through the pictures never reads one.
inline std::vector<std::string> ListPictureNames(const std::string& directory) {
    namespace files = platform::files;
    std::vector<std::string> names;
    const std::string pattern = directory + "/*.pur";
    files::WIN32_FIND_DATAA data;
    files::HANDLE search = files::FindFirstFileA(pattern.c_str(), &data);
    if (search == files::INVALID_HANDLE_VALUE) return names;
    do {
        if (data.dwFileAttributes != files::FILE_ATTRIBUTE_DIRECTORY)
            names.push_back(data.cFileName);
    } while (files::FindNextFileA(search, &data));
    files::FindClose(search);
    return names;
}

// The same entries as "directory/name".
inline std::vector<std::string> ListPictureFiles(const std::string& directory) {
    std::vector<std::string> paths = ListPictureNames(directory);
    for (auto& name : paths) name = directory + "/" + name;
    return paths;
}

// The same entries with their descriptions (ReadPictureDescription). An
// entry that cannot be read as a regular file (no permission, a FIFO, a
// device, a link loop, a file gone since the search saw it) is still shown,
// with an empty description, so the list always matches the directory.
std::vector<CPictureEntry> ListPicturesWithDescriptions(const std::string& directory);
