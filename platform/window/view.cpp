// The view's side without the screen: its timers and commands, and its
// place in its frame. The window on screen is a NativeView.
#include "platform/window/view.h"

#include <utility>

#include "platform/window/frame.h"

namespace platform::window {

void NativeViewEvents::LButtonDown(View& view, UINT flags, POINT pt) {
    view.OnLButtonDown(flags, pt);
}

void NativeViewEvents::RButtonDown(View& view, UINT flags, POINT pt) {
    view.OnRButtonDown(flags, pt);
}

NativeView* NativeViewEvents::Of(View& view) {
    return view.m_native.get();
}

View::View(std::string className)
    : Window(std::move(className), false), m_timers([this](UINT id) { OnTimer(id); }) {
    m_native = MakeNativeView(*this);
}

View::~View() {
    if (m_frame && m_frame->m_view == this) m_frame->m_view = nullptr;
    SetPresenter({});
    SetRepaintScheduler({});
    m_native.reset();
}

UINT View::SetTimer(UINT nIDEvent, UINT nElapse) {
    return m_timers.SetTimer(nIDEvent, nElapse);
}

BOOL View::KillTimer(UINT nIDEvent) {
    return m_timers.KillTimer(nIDEvent);
}

BOOL View::IsWindowVisible() const {
    return m_native && m_native->Visible() ? TRUE : FALSE;
}

}  // namespace platform::window
