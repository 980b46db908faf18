/*
 * Turns the text of a dialog resource into a DialogTemplate. LoadDialogTemplate fetches the bytes
 * from a module and hands them to ParseDialogTemplate, which takes the split lines through header,
 * font, controls and done, so they must come in that order. The first fault ends the walk, and the
 * caller gets nothing rather than a half-filled template. Two name tables supply the control kinds
 * and the style bits, and the parser uses Find on the template it is building to catch an id used
 * twice.
 */
#include "platform/window/dialog/dialog_template.h"

#include <utility>

#include "platform/base/log.h"
#include "platform/module/resource_text.h"

namespace platform::window {

namespace {

using platform::module::ParseResourceNumber;
using platform::module::ResourceWord;

struct KindName {
    const char* name;
    ControlKind kind;
};
constexpr KindName kKinds[] = {
    {"ltext", ControlKind::LeftText},
    {"ctext", ControlKind::CenterText},
    {"icon", ControlKind::Icon},
    {"etchedframe", ControlKind::EtchedFrame},
    {"blackframe", ControlKind::BlackFrame},
    {"pushbutton", ControlKind::PushButton},
    {"defpushbutton", ControlKind::DefPushButton},
    {"checkbox", ControlKind::CheckBox},
    {"edit", ControlKind::Edit},
    {"trackbar", ControlKind::Trackbar},
    {"updown", ControlKind::UpDown},
    {"combobox", ControlKind::ComboBox},
    {"listbox", ControlKind::ListBox},
    {"listview", ControlKind::ListView},
};

struct StyleName {
    const char* name;
    UINT bit;
};
// Each matching word is or-ed into the style, so the order of the words does not matter and a
// repeated one changes nothing.
constexpr StyleName kStyles[] = {
    {"tabstop", style::TabStop},
    {"group", style::Group},
    {"disabled", style::Disabled},
    {"hidden", style::Hidden},
    {"border", style::Border},
    {"autohscroll", style::AutoHScroll},
    {"noprefix", style::NoPrefix},
    {"nowrap", style::NoWrap},
    {"autoticks", style::AutoTicks},
    {"top", style::TicksTop},
    {"autobuddy", style::AutoBuddy},
    {"setbuddyint", style::SetBuddyInt},
    {"arrowkeys", style::ArrowKeys},
    {"alignright", style::AlignRight},
    {"dropdownlist", style::DropDownList},
    {"sort", style::Sort},
    {"ownerdraw", style::OwnerDraw},
    {"hasstrings", style::HasStrings},
    {"notify", style::Notify},
    {"vscroll", style::VScroll},
    {"disablenoscroll", style::DisableNoScroll},
    {"report", style::Report},
    {"singlesel", style::SingleSel},
    {"nosortheader", style::NoSortHeader},
    {"pathellipsis", style::PathEllipsis},
};

// Sizes beyond any screen are refused rather than carried into pixel sums.
constexpr long kMaxUnits = 10000;

// Leaves *out untouched when the word is refused. The callers' bounds all fit an int, so the
// narrowing loses nothing.
bool Number(const ResourceWord& w, long lo, long hi, int* out) {
    long v = 0;
    if (!ParseResourceNumber(w, lo, hi, &v)) return false;
    *out = static_cast<int>(v);
    return true;
}

}  // namespace

// Several controls may carry -1, so a search for it finds nothing. The result points into
// controls, and adding a control may leave it dangling.
const ControlTemplate* DialogTemplate::Find(int controlId) const {
    for (const auto& c : controls)
        if (c.id == controlId && controlId != -1) return &c;
    return nullptr;
}

std::optional<DialogTemplate> ParseDialogTemplate(std::string_view text, std::string* error) {
    auto lines = platform::module::SplitResourceText(text, error);
    if (!lines) return std::nullopt;
    DialogTemplate t;
    enum class Stage { Header, Font, Controls, Done } stage = Stage::Header;
    std::string why;
    int lineNo = 0;
    for (const auto& line : *lines) {
        // Kept outside the loop for the message after it: the faulty line after a break, or the
        // last line read when the end is missing.
        lineNo = line.number;
        const auto& w = line.words;
        // A quoted first word gives an empty keyword, so "end" in quotes does not close the
        // dialog. Every line must have at least one word.
        const std::string& kw = w[0].quoted ? std::string() : w[0].text;
        if (stage == Stage::Header) {
            long id = 0;
            // The word count is tested before the later words are read, and || stops at the first
            // failure, so a short line is refused without indexing past its end.
            if (kw != "dialog" || w.size() != 5 || !w[2].quoted ||
                !ParseResourceNumber(w[1], 1, 0xFFFF, &id) || !Number(w[3], 1, kMaxUnits, &t.cx) ||
                !Number(w[4], 1, kMaxUnits, &t.cy)) {
                why = "expected: dialog <id> \"<caption>\" <width> <height>";
                break;
            }
            t.id = static_cast<UINT>(id);
            t.caption = w[2].text;
            stage = Stage::Font;
        } else if (stage == Stage::Font) {
            if (kw != "font" || w.size() != 3 || !w[2].quoted ||
                !Number(w[1], 1, 72, &t.pointSize)) {
                why = "expected: font <points> \"<face>\"";
                break;
            }
            t.fontName = w[2].text;
            stage = Stage::Controls;
        } else if (stage == Stage::Controls) {
            // Only a bare "end" closes the dialog; with more words behind it the line is looked up
            // as a control kind and refused.
            if (kw == "end" && w.size() == 1) {
                stage = Stage::Done;
                // Goes on instead of leaving the loop, so that a further line reaches the last
                // branch and is refused.
                continue;
            }
            ControlTemplate c;
            bool known = false;
            for (const auto& k : kKinds)
                if (kw == k.name) {
                    c.kind = k.kind;
                    known = true;
                }
            if (!known) {
                why = "unknown control kind";
                break;
            }
            // Seven words are required and the rest are styles. A control may be 0 wide or high,
            // while the dialog itself must measure at least 1.
            if (w.size() < 7 || !w[2].quoted || !Number(w[1], -1, 0xFFFF, &c.id) ||
                !Number(w[3], 0, kMaxUnits, &c.x) || !Number(w[4], 0, kMaxUnits, &c.y) ||
                !Number(w[5], 0, kMaxUnits, &c.cx) || !Number(w[6], 0, kMaxUnits, &c.cy)) {
                why = "expected: <kind> <id> \"<text>\" <x> <y> <width> <height> [style ...]";
                break;
            }
            c.text = w[2].text;
            // An unknown style only sets why, since a break would leave just this inner loop; the
            // test after it ends the walk.
            for (std::size_t i = 7; i < w.size() && why.empty(); ++i) {
                bool found = false;
                for (const auto& s : kStyles)
                    if (!w[i].quoted && w[i].text == s.name) {
                        c.style |= s.bit;
                        found = true;
                    }
                if (!found) why = "unknown style \"" + w[i].text + "\"";
            }
            if (!why.empty()) break;
            if (c.id != -1 && t.Find(c.id)) {
                why = "control id " + std::to_string(c.id) + " twice";
                break;
            }
            t.controls.push_back(std::move(c));
        } else {
            why = "text after end";
            break;
        }
    }
    if (why.empty() && stage != Stage::Done) why = "dialog without end";
    if (!why.empty()) {
        if (error) *error = "line " + std::to_string(lineNo) + ": " + why;
        return std::nullopt;
    }
    return t;
}

std::optional<DialogTemplate> LoadDialogTemplate(const platform::module::Module* module, UINT id) {
    if (!module) return std::nullopt;
    auto bytes = module->FindResource(platform::module::ResType::Dialog, id);
    if (!bytes) {
        purrl::log::Warn("dialog resource " + std::to_string(id) + " is missing");
        return std::nullopt;
    }
    std::string error;
    // The view borrows the bytes, which stay in scope through the call; the template keeps strings
    // of its own.
    auto t = ParseDialogTemplate(
        std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()), &error);
    if (!t) {
        purrl::log::Warn("dialog resource " + std::to_string(id) + " is faulty: " + error);
        return std::nullopt;
    }
    return t;
}

}  // namespace platform::window
