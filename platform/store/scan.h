// Formatted reading of the settings' number lists ("%u,%u,%d,...",
// "%d,%d,%d,%d,%d,%d") with a count of the numbers converted, as the stored
// texts were read on the old platform. Out-of-range numbers get a defined
// answer instead of undefined behaviour: a %d saturates at the limits of a
// signed 32-bit number; a %u saturates at 0xFFFFFFFF (with or without a
// sign), and a minus before a number in range negates it modulo 2^32 ("-1"
// gives 0xFFFFFFFF), as strtol and strtoul do.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <variant>

namespace platform::store {

using ScanTarget = std::variant<std::int32_t*, std::uint32_t*>;

// Reads text by format: a conversion (%d or %u) skips blanks, then takes an
// optional sign and at least one digit; a blank in the format skips any
// blanks in the text; any other character must match exactly. Stops at the
// first mismatch and returns how many numbers were stored, the targets taken
// in order (a %d needs an int32_t target, a %u a uint32_t one; a mismatch
// stops the scan). Returns -1, like sscanf, when the text ends before the
// first conversion.
int ScanNumbers(std::string_view text, std::string_view format,
                std::initializer_list<ScanTarget> targets);

}  // namespace platform::store
