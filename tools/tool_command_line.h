// The command line of a developer tool, read as the program reads its own:
// --help (or -h) prints the tool's help on standard output and ends with
// status 0; an unknown option, or too few or too many operands, is refused
// with the short usage on standard error and status 2, before the tool
// writes anything. "--" ends the options, so an operand may start with '-'.
#pragma once

#include <cstddef>
#include <iostream>
#include <string>
#include <vector>

namespace tools {

struct ToolCommandLine {
    const char* name;                     // the tool, as it is called
    const char* usage;                    // its operands, one line: "[--preview] OUTPUT_DIR"
    const char* help;                     // what it does, its options and exit statuses
    std::vector<std::string> flags = {};  // the options it takes besides --help
    std::size_t minOperands = 0;
    std::size_t maxOperands = 0;

    // The outcome: `exitStatus` is set when the tool is to end at once.
    struct Parsed {
        int exitStatus = -1;
        std::vector<std::string> flags;  // those given
        std::vector<std::string> operands;
        bool Has(const std::string& flag) const {
            for (const std::string& f : flags)
                if (f == flag) return true;
            return false;
        }
    };

    Parsed Parse(int argc, char** argv) const {
        Parsed p;
        bool help = false;
        bool optionsEnd = false;
        for (int i = 1; i < argc; ++i) {
            const std::string a = argv[i];
            if (!optionsEnd && a == "--") {
                optionsEnd = true;
            } else if (!optionsEnd && (a == "--help" || a == "-h")) {
                help = true;
            } else if (!optionsEnd && a.size() > 1 && a[0] == '-') {
                bool known = false;
                for (const std::string& f : flags) known = known || f == a;
                // Refused even beside --help, so a misspelt option is heard.
                if (!known) return Refuse(p, "unknown option '" + a + "'");
                p.flags.push_back(a);
            } else {
                p.operands.push_back(a);
            }
        }
        if (help) {
            std::cout << "Usage: " << name << " " << usage << "\n" << help;
            p.exitStatus = 0;
            return p;
        }
        if (p.operands.size() < minOperands) return Refuse(p, "missing operand");
        if (p.operands.size() > maxOperands)
            return Refuse(p, "unexpected argument '" + p.operands[maxOperands] + "'");
        return p;
    }

    // A wrong command line the tool finds itself: what was wrong and the
    // short usage; the tool ends with the status returned (2).
    int Refuse(const std::string& complaint) const {
        std::cerr << name << ": " << complaint << "\n"
                  << "Usage: " << name << " " << usage << "\n"
                  << "Try '" << name << " --help' for more information.\n";
        return 2;
    }

private:
    Parsed Refuse(Parsed& p, const std::string& complaint) const {
        p.exitStatus = Refuse(complaint);
        return p;
    }
};

}  // namespace tools
