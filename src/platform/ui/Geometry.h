// Window geometry: a position is {x, y} in pixels of a widget's lower-left
// corner inside its parent's drawing area, y growing upwards; a size is
// {width, height}. Front-ends with y downwards flip it themselves.
#pragma once

namespace zv {

struct Point {
    int x = 0;
    int y = 0;
    friend bool operator==(const Point &, const Point &) = default;
};

struct Size {
    int width = 0;
    int height = 0;
    friend bool operator==(const Size &, const Size &) = default;
};

} // namespace zv
