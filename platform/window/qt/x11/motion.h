// The pointer's moves, heard as events: XInput 2 raw motion selected on the
// root window through the toolkit's own connection (the devices' moves,
// wherever the pointer is), and the motion and crossing events of this
// program's own windows (a program that puts the pointer there). A pointer
// put over another program's window by a program, or moved through XTest,
// is not heard: the caller still looks now and then, and learns from its
// looks whether the devices' moves are heard here at all. One move at a time: after the first move
// the watch stops listening until Listen is called again, so a pointer that keeps moving costs one
// event between two looks at it, not one for every move.
#pragma once

#include <functional>
#include <memory>

namespace platform::window::x11 {

class PointerMotionWatch {
public:
    // Null where the platform is not xcb or the server has no XInput.
    static std::unique_ptr<PointerMotionWatch> Make(std::function<void()> moved);
    ~PointerMotionWatch();
    PointerMotionWatch(const PointerMotionWatch&) = delete;
    PointerMotionWatch& operator=(const PointerMotionWatch&) = delete;

    // Listens for the next move; called before the pointer is asked for, so
    // that a move while it is asked is heard.
    void Listen();
    // No move has been heard since Listen.
    bool Listening() const;
    // The move that ended the last Listen was raw motion of the devices,
    // heard wherever the pointer is.
    bool HeardFromDevices() const;

private:
    struct Filter;
    explicit PointerMotionWatch(std::unique_ptr<Filter> filter);
    std::unique_ptr<Filter> m_filter;
};

}  // namespace platform::window::x11
