/*
 * Builds the list in two stages: MountPlaces turns table text into directories, then Places puts
 * the root and home in front and drops repeats. A mount line passes the type filter, escape
 * decoding, normalising and the path filter in that order, so system places are judged by their
 * normal form. No state is kept between calls.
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

// File systems that hold no one's files.
constexpr std::array<std::string_view, 24> kPseudoTypes = {
    "proc",       "sysfs",     "cgroup",    "cgroup2", "devpts",      "devtmpfs",
    "mqueue",     "hugetlbfs", "debugfs",   "tracefs", "securityfs",  "pstore",
    "bpf",        "configfs",  "fusectl",   "autofs",  "binfmt_misc", "efivarfs",
    "rpc_pipefs", "nsfs",      "selinuxfs", "ramfs",   "fuse.portal", "fuse.gvfsd-fuse",
};

// A backslash counts as an escape only before three octal digits, the first at most 3 so the value
// fits a byte: \040 gives 0 * 64 + 4 * 8 + 0 = 32, a blank. Anything else is copied as it stands.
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
    // /run/media/stick lies within /run but also within /run/media, so it is kept.
    for (std::string_view top : {"/proc", "/sys", "/dev", "/run"})
        if (IsWithin(place, std::string(top))) return !IsWithin(place, "/run/media");
    // Loop-mounted packages of some distributions clutter the list.
    return IsWithin(place, "/snap");
}

}  // namespace

std::vector<std::string> MountPlaces(const std::string& table) {
    std::vector<std::string> places;
    std::istringstream lines(table);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string device, point, type;
        if (!(fields >> device >> point >> type)) continue;
        if (std::find(kPseudoTypes.begin(), kPseudoTypes.end(), type) != kPseudoTypes.end())
            continue;
        const std::string place = Decode(point);
        if (place.empty() || place.front() != '/') continue;
        const std::string normal = NormalDirectory(place);
        if (IsSystemPlace(normal)) continue;
        places.push_back(normal);
    }
    return places;
}

std::vector<std::string> Places(const std::string& home, const std::string& mountTable) {
    // The root is there from the start, so a mount at "/" is dropped as a repeat.
    std::vector<std::string> places{""};
    auto add = [&](const std::string& place) {
        if (std::find(places.begin(), places.end(), place) == places.end()) places.push_back(place);
    };
    if (!home.empty() && home.front() == '/') add(NormalDirectory(home));
    // A table that cannot be opened gives empty text, which leaves just the root and home.
    std::ifstream in(mountTable, std::ios::binary);
    std::ostringstream table;
    table << in.rdbuf();
    for (const std::string& place : MountPlaces(table.str())) add(place);
    return places;
}

}  // namespace picture
