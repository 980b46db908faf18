// What the Background dialog asks of the application's side: the small
// interface the cat window implements, apart from the dialog itself.
#pragma once

#include <string>

// Where the dialog shows the pictures it previews: the cat window.
class CBackgroundTarget {
public:
    virtual ~CBackgroundTarget() = default;
    // Loads and shows the picture at `path`; one that cannot be shown leaves
    // the grey field.
    virtual void SetBackground(const std::string& path) = 0;
    // The picture chosen with OK: shown as SetBackground shows it, with
    // `path` kept, as the dialog built it, as the picture's setting where
    // the target keeps one.
    virtual void KeepBackground(const std::string& path) { SetBackground(path); }
};
