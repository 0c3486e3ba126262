#pragma once

namespace rules {

// A rectangle of pixels: left and top inside, right and bottom just outside.
struct Box {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool Empty() const { return right <= left || bottom <= top; }
    bool operator==(const Box&) const = default;
};

}  // namespace rules
