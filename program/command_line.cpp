/*
 * Reads the command line into an Options value and writes the program's fixed texts to a stream
 * the caller picks. Parse neither prints nor exits: it leaves the outcome in the action and, for a
 * refusal, a complaint, which main prints before the short usage. The printing functions keep no
 * state, so main sends help and version to stdout and the usage to stderr.
 */
#include "program/command_line.h"

#include <cstring>

namespace purrl::cli {

Options Parse(int argc, const char* const* argv) {
    Options o;
    // Word 0 is the program's own name. With no further words the defaults stand: Run, with the
    // window not minimised.
    for (int i = 1; i < argc; ++i) {
        const char* a = argv[i];
        if (std::strcmp(a, "--desktop") == 0 || std::strcmp(a, "--minimized") == 0) {
            o.desktop = true;
        } else if (std::strcmp(a, "--help") == 0 || std::strcmp(a, "-h") == 0) {
            // The first of --help and --version wins, as in most GNU tools.
            if (o.action == Action::Run) o.action = Action::Help;
        } else if (std::strcmp(a, "--version") == 0) {
            // Only an undecided action is replaced, so "--version --help" shows the version.
            if (o.action == Action::Run) o.action = Action::Version;
        } else if (std::strcmp(a, "-session") == 0 || std::strcmp(a, "--session") == 0) {
            // The restart command the session manager keeps: the toolkit
            // takes the id and rejoins the session with it.
            if (i + 1 >= argc || argv[i + 1][0] == '\0') {
                o.action = Action::Refuse;
                o.complaint = std::string("option '") + a + "' needs a session id";
                return o;
            }
            // Steps over the id, which would otherwise be judged as a word of its own and refused.
            // The id may look like an option: in "-session --help" the second word is the id and
            // no help is shown.
            ++i;
        } else {
            // A wrong word is refused even beside --help: a script that
            // misspells an option should hear so.
            o.action = Action::Refuse;
            // An empty word is safe to test, since its first character is the terminating zero: it
            // gives "unexpected argument ''". A lone "-" counts as an unknown option.
            o.complaint = a[0] == '-' ? std::string("unknown option '") + a + "'"
                                      : std::string("unexpected argument '") + a + "'";
            return o;
        }
    }
    return o;
}

void PrintUsage(std::FILE* out) {
    std::fputs(
        "Usage: purrl [--desktop]\n"
        "Try 'purrl --help' for more information.\n",
        out);
}

void PrintHelp(std::FILE* out, const std::string& dataDir) {
    std::fputs(
        "Usage: purrl [--desktop]\n"
        "A cat that lives on your desktop and chases the mouse pointer: in its own\n"
        "window over a background picture, or, while the window is minimised, over\n"
        "the desktop itself, below your other windows. An icon in the notification\n"
        "area brings the window back.\n"
        "\n"
        "Options:\n"
        "      --desktop    start with the window minimised: the cat runs on the\n"
        "                   desktop (--minimized is the same)\n"
        "  -h, --help       show this help and exit\n"
        "      --version    show the version and exit\n"
        "\n"
        "Files:\n"
        "  $XDG_CONFIG_HOME/purrl/user.reg   every setting, written when Purrl! exits\n"
        "                                    (default ~/.config/purrl/user.reg)\n"
        "  $XDG_CONFIG_HOME/purrl/purrl.ini  the initialisation-file form of the settings\n",
        out);
    // The folder is known only at run time, so this line splits the help in two. A name shorter
    // than 32 characters is padded to line up the description, a longer one pushes it right and is
    // not cut. The joined string is a temporary that lives until the call ends, so its c_str()
    // stays valid.
    std::fprintf(out, "  %-32s  the shipped background pictures (*.pur)\n",
                 dataDir.empty() ? "share/purrl beside bin/" : (dataDir + "/").c_str());
    std::fputs(
        "\n"
        "Environment:\n"
        "  DISPLAY, WAYLAND_DISPLAY  the desktop session to show the window in\n"
        "  QT_QPA_PLATFORM           the toolkit's display platform (for example xcb);\n"
        "                            in a Wayland session Purrl! runs through XWayland\n"
        "                            unless it is set (wayland: on Wayland itself)\n"
        "  PURRL_DESKTOP_BACKEND     what desktop mode runs on: x11, kwin, layer or window\n"
        "                            (off); chosen from the session when unset\n"
        "  XDG_CONFIG_HOME, HOME     where the settings folder is\n"
        "  SDL_AUDIODRIVER           the sound output (for example pulseaudio, alsa)\n"
        "\n"
        "Exit status: 0 when Purrl! ends normally; 1 without a graphical desktop;\n"
        "2 for a wrong command line.\n"
        "See also: man purrl\n",
        out);
}

void PrintVersion(std::FILE* out, const char* version) {
    std::fprintf(out, "Purrl! %s\n", version);
}

}  // namespace purrl::cli
