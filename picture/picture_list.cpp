/*
 * Pairs each name the directory search gives with its description, keeping the search's order.
 */
#include "picture/picture_list.h"

#include "picture/description.h"

std::vector<CPictureEntry> ListPicturesWithDescriptions(const std::string& directory) {
    std::vector<CPictureEntry> entries;
    for (std::string& name : ListPictureNames(directory)) {
        // ReadPictureDescription opens only regular files, without blocking.
        std::string description =
            ReadPictureDescription(directory + "/" + name).value_or(std::string());
        // The name is moved only here, after the path above was built from it.
        entries.push_back({std::move(name), std::move(description)});
    }
    return entries;
}
