/*
 * Maps each kind of dialog control to the one shared adapter that shows it, so the dialog shell
 * can make, measure, place and refresh widgets without knowing their classes. Kinds that are close
 * relatives, such as the two push buttons, get the same adapter.
 */
#include "platform/window/qt/dialog/control_adapter.h"

namespace platform::window {

const ControlAdapter* AdapterFor(ControlKind kind) {
    switch (kind) {
        case ControlKind::LeftText:
        case ControlKind::CenterText:
            return &TextAdapter();
        case ControlKind::Icon:
            return &IconAdapter();
        case ControlKind::EtchedFrame:
        case ControlKind::BlackFrame:
            return &FrameAdapter();
        case ControlKind::PushButton:
        case ControlKind::DefPushButton:
            return &ButtonAdapter();
        case ControlKind::CheckBox:
            return &CheckBoxAdapter();
        case ControlKind::Edit:
            return &EditAdapter();
        case ControlKind::Trackbar:
            return &TrackbarAdapter();
        case ControlKind::UpDown:
            return &UpDownAdapter();
        case ControlKind::ComboBox:
            return &ComboBoxAdapter();
        case ControlKind::ListBox:
            return &ListBoxAdapter();
        case ControlKind::ListView:
            return &ListViewAdapter();
    }
    // A kind without a case ends here: Build then makes no widget for it, and later syncs skip its
    // index.
    return nullptr;
}

}  // namespace platform::window
