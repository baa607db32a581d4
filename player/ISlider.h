#pragma once

namespace kesto {

// A slider whose value runs from 0 to 1, as the seek bar needs it; the widget layer binds a real
// slider to it. UI thread.
class ISlider {
public:
    virtual ~ISlider() = default;

    virtual float value() const = 0;
    virtual void value(float newValue) = 0;
};

}  // namespace kesto
