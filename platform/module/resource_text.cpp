/*
 * Turns template text into numbered lines of words and reads words as bounded numbers.
 * SplitResourceText cuts the text at newlines and passes each piece to SplitLine, whose first
 * failure discards the whole result. The quoted mark set there travels with the word, so
 * ParseResourceNumber can refuse a number written in quotes.
 */
#include "platform/module/resource_text.h"

#include <cctype>
#include <charconv>

namespace platform::module {

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

bool SplitLine(std::string_view s, ResourceLine* out, std::string* why) {
    std::size_t i = 0;
    while (i < s.size()) {
        if (IsBlank(s[i])) {
            ++i;
            continue;
        }
        // Checked only where a word would start, so a#b stays one word.
        if (s[i] == '#') break;
        ResourceWord word;
        if (s[i] == '"') {
            ++i;
            bool closed = false;
            while (i < s.size()) {
                if (s[i] == '"') {
                    // The doubled quote must be tested before the closing one: "say ""hi""" gives
                    // say "hi".
                    if (i + 1 < s.size() && s[i + 1] == '"') {
                        word.text += '"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    closed = true;
                    break;
                }
                word.text += s[i++];
            }
            if (!closed) {
                *why = "unterminated text";
                return false;
            }
            word.quoted = true;
        } else {
            while (i < s.size() && !IsBlank(s[i])) word.text += s[i++];
        }
        // An empty quoted word is kept, so a line holding just "" still counts as non-empty.
        out->words.push_back(std::move(word));
    }
    return true;
}

}  // namespace

std::optional<std::vector<ResourceLine>> SplitResourceText(std::string_view text,
                                                           std::string* error) {
    std::vector<ResourceLine> lines;
    int lineNo = 0;
    std::size_t pos = 0;
    while (pos <= text.size()) {
        std::size_t eol = text.find('\n', pos);
        if (eol == std::string_view::npos) eol = text.size();
        const std::string_view raw = text.substr(pos, eol - pos);
        pos = eol + 1;
        // Blank and comment lines are counted too, so the numbers match the text.
        ++lineNo;
        ResourceLine line;
        line.number = lineNo;
        std::string why;
        if (!SplitLine(raw, &line, &why)) {
            if (error) *error = "line " + std::to_string(lineNo) + ": " + why;
            return std::nullopt;
        }
        if (!line.words.empty()) lines.push_back(std::move(line));
    }
    return lines;
}

bool ParseResourceNumber(const ResourceWord& word, long lo, long hi, long* out) {
    if (word.quoted || word.text.empty()) return false;
    const char* begin = word.text.data();
    const char* end = begin + word.text.size();
    if (*begin == '+') return false;
    // from_chars would read -0 as 0, which may be in range, so the sign itself is refused when lo
    // is not negative.
    if (*begin == '-' && lo >= 0) return false;
    long v = 0;
    auto [p, ec] = std::from_chars(begin, end, v);
    // Comparing p with end refuses trailing characters: 12x stops at the x. A number too big for
    // long fails through ec.
    if (ec != std::errc() || p != end || v < lo || v > hi) return false;
    *out = v;
    return true;
}

}  // namespace platform::module
