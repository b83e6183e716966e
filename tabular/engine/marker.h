#pragma once
// Marker messages: a maroon text in the tabular window's status panel that
// keeps the hints away for about eight seconds. The window's one-second
// timer asks Tick whether the time is up; the clock is the caller's, so a
// test can move it.

#include <chrono>

namespace kemto::tabular {

class TStatusMarker {
public:
    using Clock = std::chrono::system_clock;
    // 0.000093 of a day: a marker shown at T still stands at T + 8 s and goes
    // at the first tick after T + 8.0352 s.
    static constexpr std::chrono::microseconds lifetime{8'035'200};

    void Show(Clock::time_point now)
    {
        markerShowing = true;
        markerTime = now;
    }
    // True when the marker is to be cleared at this tick; it then counts as
    // cleared.
    bool Tick(Clock::time_point now)
    {
        if (!markerShowing || now <= markerTime + lifetime)
            return false;
        markerShowing = false;
        return true;
    }

    bool markerShowing = false;
    Clock::time_point markerTime{};
};

} // namespace kemto::tabular
