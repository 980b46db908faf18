#include "platform/files/picture_list.h"

#include "platform/files/find.h"

namespace platform::files {

std::vector<std::string> ListPictureNames(const std::string& directory) {
    std::vector<std::string> names;
    const std::string pattern = directory + "/*.pur";
    WIN32_FIND_DATAA data;
    HANDLE search = FindFirstFileA(pattern.c_str(), &data);
    if (search == INVALID_HANDLE_VALUE) return names;
    do {
        // Only a plain directory is skipped; one with further attribute
        // bits is listed like a file and simply fails to open later.
        if (data.dwFileAttributes != FILE_ATTRIBUTE_DIRECTORY) names.push_back(data.cFileName);
    } while (FindNextFileA(search, &data));
    FindClose(search);
    return names;
}

std::vector<std::string> ListPictureFiles(const std::string& directory) {
    std::vector<std::string> paths = ListPictureNames(directory);
    for (auto& name : paths) name = directory + "/" + name;
    return paths;
}

}  // namespace platform::files
