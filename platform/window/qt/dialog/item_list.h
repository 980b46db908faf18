// What the combo box and the list box share on screen: the model's items
// and its one choice (-1: none).
#pragma once

#include "platform/window/qt/dialog/control_adapter.h"

namespace platform::window {

template <class List, void (List::*SetChosen)(int)>
void ShowItemList(List* list, const ControlState& c, ControlChange what) {
    if (what == ControlChange::Items) {
        list->clear();
        for (const auto& item : c.items) list->addItem(FromUtf8(item));
    } else if (what != ControlChange::Selection) {
        return;
    }
    (list->*SetChosen)(c.curSel);
}

}  // namespace platform::window
