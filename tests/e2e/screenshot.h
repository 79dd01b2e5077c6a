// A screenshot of a window, and where the trainer's client area lies in it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kelvo::e2e {

struct Screenshot {
    int width = 0, height = 0;
    std::vector<std::uint32_t> pixels; // 0xRRGGBB, row by row

    bool white(int x, int y) const { return pixels[y * width + x] == 0xFFFFFF; }
};

// Reads a binary PPM picture (P6, 8 or 16 bits a channel).
Screenshot ReadPpm(const std::string& path);

struct Point {
    int x, y;
};

// The top left of the main window's client area within the window, found from the
// empty editor, whose white inside is the one such patch the window shows; the menu
// bar above the client area has no fixed height. Throws when no editor is found.
Point LocateClientArea(const Screenshot& shot);

} // namespace kelvo::e2e
