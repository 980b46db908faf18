/*
 * Walks a format and a text side by side, the unread text kept as a shrinking view, and stores
 * each converted number through the next target pointer. TakeNumber parses one run of sign and
 * digits into a wide magnitude; ScanNumbers then fits it to the 32-bit type the conversion asks
 * for. Numbers stored before a mismatch stay stored, so a caller must check the returned count
 * before using the targets.
 */
#include "platform/store/scan.h"

#include <cstdint>
#include <limits>

namespace platform::store {
namespace {

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

void SkipSpace(std::string_view& s) {
    while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
}

// Sign and digits, the magnitude capped just above every 32-bit limit so that
// long digit runs cannot overflow.
bool TakeNumber(std::string_view& s, bool* negative, std::uint64_t* magnitude) {
    // Parsed on a copy, so that a lone sign or a non-digit leaves the caller's view where it was.
    std::string_view p = s;
    *negative = false;
    if (!p.empty() && (p.front() == '-' || p.front() == '+')) {
        *negative = p.front() == '-';
        p.remove_prefix(1);
    }
    if (p.empty() || p.front() < '0' || p.front() > '9') return false;
    // With v at most 2^33 before each step, v * 10 + 9 stays below 2^37 and cannot wrap.
    constexpr std::uint64_t kCap = std::uint64_t{1} << 33;
    std::uint64_t v = 0;
    while (!p.empty() && p.front() >= '0' && p.front() <= '9') {
        v = v * 10 + static_cast<std::uint64_t>(p.front() - '0');
        if (v > kCap) v = kCap;
        p.remove_prefix(1);
    }
    *magnitude = v;
    s = p;
    return true;
}

}  // namespace

int ScanNumbers(std::string_view text, std::string_view format,
                std::initializer_list<ScanTarget> targets) {
    int stored = 0;
    auto target = targets.begin();
    std::string_view s = text;
    for (std::size_t i = 0; i < format.size(); ++i) {
        const char f = format[i];
        if (IsSpace(f)) {
            SkipSpace(s);
            continue;
        }
        // A '%' that ends the format has no conversion letter and is matched as a plain character.
        if (f != '%' || i + 1 >= format.size()) {
            if (s.empty() || s.front() != f) return stored;
            s.remove_prefix(1);
            continue;
        }
        const char conv = format[++i];
        SkipSpace(s);
        // For "%d,%d", an empty text gives -1 but "5," gives 1.
        if (s.empty()) return stored == 0 ? -1 : stored;
        if (target == targets.end()) return stored;
        bool negative = false;
        std::uint64_t magnitude = 0;
        if (!TakeNumber(s, &negative, &magnitude)) return stored;
        if (conv == 'd') {
            auto* out = std::get_if<std::int32_t*>(&*target);
            if (!out) return stored;
            constexpr auto kMax = std::uint64_t{std::numeric_limits<std::int32_t>::max()};
            // The negative side reaches one further: "-2147483648" has magnitude kMax + 1, so the
            // negation is done in 64 bits.
            if (negative) {
                **out = magnitude > kMax + 1
                            ? std::numeric_limits<std::int32_t>::min()
                            : static_cast<std::int32_t>(-static_cast<std::int64_t>(magnitude));
            } else {
                **out = magnitude > kMax ? std::numeric_limits<std::int32_t>::max()
                                         : static_cast<std::int32_t>(magnitude);
            }
        } else if (conv == 'u') {
            auto* out = std::get_if<std::uint32_t*>(&*target);
            if (!out) return stored;
            if (magnitude > 0xFFFFFFFFu) {
                **out = 0xFFFFFFFFu;
            } else {
                // Unsigned subtraction wraps by definition: "-5" stores 4294967291.
                const auto v = static_cast<std::uint32_t>(magnitude);
                **out = negative ? 0u - v : v;
            }
        } else {
            return stored;
        }
        ++target;
        ++stored;
    }
    return stored;
}

}  // namespace platform::store
