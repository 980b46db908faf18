/*
 * Brings paths into the browsing form by text work, answers questions about such paths and lists
 * what lies below them. NormalDirectory has to come first: the parent and containment helpers
 * split and compare the string as given, so a trailing "/" or a ".." left in it would mislead
 * them. ListSubDirectories sorts with NameLess, which takes its order from CompareNatural and
 * settles the ties that comparison leaves. Nothing is kept between calls.
 */
#include "picture/browse_path.h"

#include <dirent.h>

#include <algorithm>

#include "platform/files/find.h"
#include "platform/files/full_path.h"

namespace picture {
namespace {

char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// -1, 0, 1 as a against b, ignoring ASCII case, numbers by value.
int CompareNatural(const std::string& a, const std::string& b) {
    // The two indexes move separately because equal numbers can differ in length: "a07" and "a7"
    // match with i ending at 3 and j at 2.
    std::size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (IsDigit(a[i]) && IsDigit(b[j])) {
            std::size_t ie = i, je = j;
            while (ie < a.size() && IsDigit(a[ie])) ++ie;
            while (je < b.size() && IsDigit(b[je])) ++je;
            // Leading zeros do not make a number larger.
            std::size_t is = i, js = j;
            while (is + 1 < ie && a[is] == '0') ++is;
            while (js + 1 < je && b[js] == '0') ++js;
            // With zeros skipped (the last digit stays, so "000" becomes "0"), the longer run is
            // the larger number: "cat9" comes before "cat10", 1 digit against 2. The digits are
            // never converted, so a long run cannot overflow.
            if (ie - is != je - js) return ie - is < je - js ? -1 : 1;
            const int c = a.compare(is, ie - is, b, js, je - js);
            if (c != 0) return c < 0 ? -1 : 1;
            i = ie;
            j = je;
            continue;
        }
        const auto x = static_cast<unsigned char>(Lower(a[i]));
        const auto y = static_cast<unsigned char>(Lower(b[j]));
        if (x != y) return x < y ? -1 : 1;
        ++i;
        ++j;
    }
    if (i < a.size()) return 1;
    if (j < b.size()) return -1;
    return 0;
}

}  // namespace

std::string NormalDirectory(const std::string& path) {
    std::string absolute = path;
    if (!path.empty() && path.front() != '/')
        absolute = platform::files::WorkingDirectory() + "/" + path;
    std::vector<std::string> parts;
    std::size_t i = 0;
    while (i <= absolute.size()) {
        std::size_t end = absolute.find('/', i);
        if (end == std::string::npos) end = absolute.size();
        const std::string part = absolute.substr(i, end - i);
        if (part == "..") {
            // A ".." with nothing before it is dropped, so "/a/../../b" gives "/b".
            if (!parts.empty()) parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        i = end + 1;
    }
    std::string out;
    for (const std::string& part : parts) out += "/" + part;
    return out;
}

std::string ParentDirectory(const std::string& directory) {
    const auto slash = directory.rfind('/');
    return slash == std::string::npos ? std::string() : directory.substr(0, slash);
}

std::string ShownDirectory(const std::string& directory) {
    return directory.empty() ? "/" : directory;
}

bool IsWithin(const std::string& directory, const std::string& place) {
    if (place.empty()) return true;
    // The byte after the prefix must be a separator, or "/mnt/ab" would count as inside "/mnt/a".
    // A directory shorter than the place already fails the compare.
    return directory.compare(0, place.size(), place) == 0 &&
           (directory.size() == place.size() || directory[place.size()] == '/');
}

bool CanListDirectory(const std::string& directory) {
    DIR* dir = ::opendir(ShownDirectory(directory).c_str());
    if (dir == nullptr) return false;
    ::closedir(dir);
    return true;
}

bool NameLess(const std::string& a, const std::string& b) {
    const int c = CompareNatural(a, b);
    // Names such as "a07" and "a7" tie as well; byte order then puts "a07" first.
    return c != 0 ? c < 0 : a < b;  // a fixed order for names that differ in case only
}

std::vector<std::string> ListSubDirectories(const std::string& directory) {
    namespace files = platform::files;
    std::vector<std::string> names;
    const std::string pattern = directory + "/*";
    files::WIN32_FIND_DATAA data;
    files::HANDLE search = files::FindFirstFileA(pattern.c_str(), &data);
    if (search == files::INVALID_HANDLE_VALUE) return names;
    // The opening call has already filled `data`, so each entry is examined before the next one is
    // fetched.
    do {
        if ((data.dwFileAttributes & files::FILE_ATTRIBUTE_DIRECTORY) &&
            !(data.dwFileAttributes & files::FILE_ATTRIBUTE_HIDDEN))
            names.push_back(data.cFileName);
    } while (files::FindNextFileA(search, &data));
    files::FindClose(search);
    std::sort(names.begin(), names.end(), NameLess);
    return names;
}

}  // namespace picture
