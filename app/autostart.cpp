#include "app/autostart.h"

#include <filesystem>
#include <sstream>
#include <string_view>
#include <system_error>

#include "platform/base/log.h"
#include "platform/store/store_file.h"

namespace fs = std::filesystem;

namespace purrl::autostart {

namespace {

bool HasControlCharacter(std::string_view s) {
    for (unsigned char c : s)
        if (c < 0x20 || c == 0x7F) return true;
    return false;
}

// A desktop entry's string value: backslashes doubled (a path holds no
// control character by then).
std::string StringValue(std::string_view s) {
    std::string out;
    for (char c : s) {
        if (c == '\\') out += '\\';
        out += c;
    }
    return out;
}

// One argument of Exec=: quoted when it holds a reserved character, with
// " ` $ \ escaped inside the quotes; a % is always doubled. The result is
// then a string value, whose escaping doubles every backslash again.
std::string ExecArgument(std::string_view arg) {
    static constexpr std::string_view kReserved = " \t\"'\\><~|&;$*?#()`";
    const bool quote = arg.find_first_of(kReserved) != std::string_view::npos;
    std::string out;
    for (char c : arg) {
        if (c == '%') {
            out += "%%";
            continue;
        }
        if (quote && (c == '"' || c == '`' || c == '$' || c == '\\')) out += '\\';
        out += c;
    }
    if (quote) out = '"' + out + '"';
    return StringValue(out);
}

}  // namespace

std::string EntryPath() {
    // The settings folder's parent is the configuration home, found by the
    // same rules as the settings themselves.
    const std::string settings = platform::store::ConfigDirectory();
    if (settings.empty()) return {};
    return (fs::path(settings).parent_path() / "autostart" / (PURRL_APP_ID ".desktop")).string();
}

std::optional<std::string> EntryText(const std::string& program) {
    if (program.empty() || HasControlCharacter(program)) return std::nullopt;
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=Purrl!\n"
           "Comment=The cat that chases the mouse pointer, on the desktop from the start\n"
           "Exec=" +
           ExecArgument(program) +
           " --desktop\n"
           "TryExec=" +
           StringValue(program) +
           "\n"
           "Icon=" PURRL_APP_ID
           "\n"
           "Terminal=false\n"
           "X-GNOME-Autostart-enabled=true\n";
}

bool IsEnabled() {
    const std::string path = EntryPath();
    if (path.empty()) return false;
    // Read as the settings are, never blocking: this runs as the menu opens.
    const platform::store::FileText file = platform::store::ReadStoreFile(path);
    if (!file.exists || file.damaged) return false;
    std::istringstream in(file.text);
    bool inEntry = false, enabled = true;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty() && line.front() == '[') {
            inEntry = line == "[Desktop Entry]";
            continue;
        }
        if (!inEntry) continue;
        const auto eq = line.find('=');
        if (eq == std::string::npos) continue;
        std::string key = line.substr(0, eq), value = line.substr(eq + 1);
        while (!key.empty() && key.back() == ' ') key.pop_back();
        while (!value.empty() && value.front() == ' ') value.erase(0, 1);
        if (key == "Hidden" && value == "true") enabled = false;
        if (key == "X-GNOME-Autostart-enabled" && value == "false") enabled = false;
    }
    return enabled;
}

bool Enable(const std::string& program) {
    const std::string path = EntryPath();
    const std::optional<std::string> text = EntryText(program);
    if (path.empty() || !text) {
        purrl::log::Warn("cannot start with the desktop: " +
                         std::string(path.empty() ? "no home folder" : "the program's path"));
        return false;
    }
    // The session reads the entry at any moment: it is replaced whole.
    return platform::store::WriteStoreFileAtomically(path, *text);
}

bool Disable() {
    const std::string path = EntryPath();
    if (path.empty()) return true;
    std::error_code ec;
    fs::remove(path, ec);
    if (ec) {
        purrl::log::Warn("could not remove " + path + ": " + ec.message());
        return false;
    }
    return true;
}

std::string RunningProgram() {
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : exe.string();
}

}  // namespace purrl::autostart
