// Dialog templates as data: the caption, the font, the size and every
// control with its id, kind, text, place and styles, in tab order. Positions
// are in dialog units (a quarter of the dialog font's average character
// width, an eighth of its height); the toolkit turns them into pixels with
// the font it uses.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/wintypes.h"
#include "platform/module/module.h"

namespace platform::window {

enum class ControlKind {
    LeftText,     // static text, left-aligned
    CenterText,   // static text, centred
    Icon,         // static icon; the text is the icon resource id
    EtchedFrame,  // static etched rectangle
    BlackFrame,   // static black rectangle (a rule when one unit high)
    PushButton,
    DefPushButton,  // the default button: Enter presses it
    CheckBox,       // automatic check box
    Edit,
    Trackbar,
    UpDown,
    ComboBox,  // drop-down list
    ListBox,
    ListView,  // report view with column headers
};

// Control styles (bits of ControlTemplate::style).
namespace style {
inline constexpr UINT TabStop = 1u << 0;
inline constexpr UINT Group = 1u << 1;
inline constexpr UINT Disabled = 1u << 2;
inline constexpr UINT Hidden = 1u << 3;
inline constexpr UINT Border = 1u << 4;
inline constexpr UINT AutoHScroll = 1u << 5;   // edit: scrolls horizontally
inline constexpr UINT NoPrefix = 1u << 6;      // static: '&' is shown as it is
inline constexpr UINT NoWrap = 1u << 7;        // static: one line, no word wrap
inline constexpr UINT AutoTicks = 1u << 8;     // trackbar: a tick at every tick step
inline constexpr UINT TicksTop = 1u << 9;      // trackbar: ticks above the channel
inline constexpr UINT AutoBuddy = 1u << 10;    // up-down: attaches to the control before it
inline constexpr UINT SetBuddyInt = 1u << 11;  // up-down: writes its position into the buddy
inline constexpr UINT ArrowKeys = 1u << 12;    // up-down: the arrow keys step it
inline constexpr UINT AlignRight = 1u << 13;   // up-down: at the buddy's right edge
inline constexpr UINT DropDownList = 1u << 14;
inline constexpr UINT Sort = 1u << 15;
inline constexpr UINT OwnerDraw = 1u << 16;
inline constexpr UINT HasStrings = 1u << 17;
inline constexpr UINT Notify = 1u << 18;
inline constexpr UINT VScroll = 1u << 19;
inline constexpr UINT DisableNoScroll = 1u << 20;
inline constexpr UINT Report = 1u << 21;        // list view: report view
inline constexpr UINT SingleSel = 1u << 22;     // list view: one item at a time
inline constexpr UINT NoSortHeader = 1u << 23;  // list view: headers do not sort
// static: a path too long for the control keeps its end and loses its middle
inline constexpr UINT PathEllipsis = 1u << 24;
}  // namespace style

struct ControlTemplate {
    int id = -1;  // -1 for a control the code never addresses
    ControlKind kind = ControlKind::LeftText;
    std::string text;
    int x = 0, y = 0, cx = 0, cy = 0;  // dialog units
    UINT style = 0;

    bool Has(UINT s) const { return (style & s) != 0; }
};

struct DialogTemplate {
    UINT id = 0;
    std::string caption;
    std::string fontName;
    int pointSize = 8;
    int cx = 0, cy = 0;  // client size, dialog units
    std::vector<ControlTemplate> controls;

    const ControlTemplate* Find(int controlId) const;
};

// The dialog template text of the resources (see res/text/*.dialog):
//   dialog <id> "<caption>" <width> <height>
//   font <points> "<face>"
//   <kind> <id> "<text>" <x> <y> <width> <height> [style ...]
//   end
// Returns nothing (and a reason naming the line) for a fault.
std::optional<DialogTemplate> ParseDialogTemplate(std::string_view text,
                                                  std::string* error = nullptr);

// The dialog resource `id` of the module; nothing when it is missing or
// faulty (logged once).
std::optional<DialogTemplate> LoadDialogTemplate(const platform::module::Module* module, UINT id);

}  // namespace platform::window
