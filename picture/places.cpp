/*
 * Builds the chooser's list of starting places as plain strings. Places starts with the root and
 * the home directory, then reads the whole mount table and passes its text to MountPlaces, which
 * drops a line by file system type, then by options, then by mount point. Paths go through
 * NormalDirectory before they are compared, since both the system directory check and the removal
 * of duplicates work on the text of a path.
 */
#include "picture/places.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <sstream>
#include <string_view>

#include "picture/browse_path.h"

namespace picture {
namespace {

// File systems that hold no one's files: the kernel's views, memory-backed
// scratch space, and the read-only images and layers software is run from.
constexpr std::array<std::string_view, 30> kSystemTypes = {
    "proc",       "sysfs",       "cgroup",     "cgroup2",         "devpts",        "devtmpfs",
    "mqueue",     "hugetlbfs",   "debugfs",    "tracefs",         "securityfs",    "pstore",
    "bpf",        "configfs",    "fusectl",    "autofs",          "binfmt_misc",   "efivarfs",
    "rpc_pipefs", "nsfs",        "selinuxfs",  "ramfs",           "tmpfs",         "overlay",
    "squashfs",   "fuse.portal", "fuse.lxcfs", "fuse.gvfsd-fuse", "fuse.snapfuse", "aufs",
};

// Where the system itself is mounted: the kernel's trees, boot and firmware
// partitions, the installed software and its state. /run/media is where
// removable media go, so it stays.
constexpr std::array<std::string_view, 11> kSystemDirectories = {
    "/proc", "/sys", "/dev", "/run", "/boot", "/efi", "/snap", "/usr", "/var", "/etc", "/opt",
};

// Turns a backslash and three octal digits into one byte: "\040" gives 0*64 + 4*8 + 0 = 32, a
// blank. The first digit stops at 3 so the value fits a byte (at most 255). Anything else, such as
// a backslash with too few digits after it, is copied unchanged.
std::string Decode(const std::string& field) {
    std::string out;
    for (std::size_t i = 0; i < field.size(); ++i) {
        if (field[i] == '\\' && i + 3 < field.size() && field[i + 1] >= '0' &&
            field[i + 1] <= '3' && field[i + 2] >= '0' && field[i + 2] <= '7' &&
            field[i + 3] >= '0' && field[i + 3] <= '7') {
            out += static_cast<char>((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 +
                                     (field[i + 3] - '0'));
            i += 3;
        } else {
            out += field[i];
        }
    }
    return out;
}

bool IsSystemPlace(const std::string& place) {
    // Must come before the loop: "/run" is in the table and would take "/run/media" with it.
    if (IsWithin(place, "/run/media")) return false;
    for (std::string_view top : kSystemDirectories)
        if (IsWithin(place, std::string(top))) return true;
    return false;
}

// The mount options (the fourth field) ask desktops to leave it out.
bool AskedHidden(const std::string& options) {
    std::istringstream words(options);
    std::string word;
    while (std::getline(words, word, ','))
        if (word == "x-gvfs-hide") return true;
    return false;
}

}  // namespace

std::vector<std::string> MountPlaces(const std::string& table) {
    std::vector<std::string> places;
    std::istringstream lines(table);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string device, point, type, options;
        // A line with fewer than three fields is skipped. The options may be missing: the string
        // then stays empty and hides nothing.
        if (!(fields >> device >> point >> type)) continue;
        fields >> options;
        if (std::find(kSystemTypes.begin(), kSystemTypes.end(), type) != kSystemTypes.end())
            continue;
        if (AskedHidden(options)) continue;
        // Decoded only after the line is split, as a decoded blank would cut the mount point in
        // two.
        const std::string place = Decode(point);
        if (place.empty() || place.front() != '/') continue;
        const std::string normal = NormalDirectory(place);
        if (IsSystemPlace(normal)) continue;
        places.push_back(normal);
    }
    return places;
}

// The linear search in `add` keeps the first occurrence and the order, so a home directory that is
// also a mount point is listed once, in second place.
std::vector<std::string> Places(const std::string& home, const std::string& mountTable) {
    std::vector<std::string> places{""};
    auto add = [&](const std::string& place) {
        if (std::find(places.begin(), places.end(), place) == places.end()) places.push_back(place);
    };
    if (!home.empty() && home.front() == '/') add(NormalDirectory(home));
    std::ifstream in(mountTable, std::ios::binary);
    std::ostringstream table;
    // A table that cannot be opened yields empty text, leaving just the root and the home
    // directory.
    table << in.rdbuf();
    for (const std::string& place : MountPlaces(table.str())) add(place);
    return places;
}

}  // namespace picture
