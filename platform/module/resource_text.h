// The text form of the menu and dialog resources: lines of words, where a
// quoted word keeps its spaces (a doubled quote inside it stands for one
// quote) and '#' starts a comment. One reader for every kind of template.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::module {

struct ResourceWord {
    std::string text;
    bool quoted = false;
};

struct ResourceLine {
    int number = 0;  // 1-based line number in the text
    std::vector<ResourceWord> words;
};

// The non-empty lines of `text`, in order; nothing (and a reason naming the
// line) when a quoted word is not closed.
std::optional<std::vector<ResourceLine>> SplitResourceText(std::string_view text,
                                                           std::string* error = nullptr);

// A decimal number that is the whole word, within [lo, hi]; no signs except
// a leading '-' when lo is negative.
bool ParseResourceNumber(const ResourceWord& word, long lo, long hi, long* out);

}  // namespace platform::module
