// A screenshot of a window, and where the trainer's client area lies in it.
#include "screenshot.h"

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <stdexcept>

namespace kelvo::e2e {

namespace {

// Where the editor lies in the client area, frame included.
constexpr int kEditorLeft = 4, kEditorTop = 4, kEditorWidth = 237, kEditorHeight = 73;

int ReadNumber(std::istream& in) {
    // Blanks and comments may stand between the numbers of the header.
    for (int c = in.peek(); c != EOF; c = in.peek()) {
        if (c == '#')
            in.ignore(1 << 20, '\n');
        else if (std::isspace(c))
            in.get();
        else
            break;
    }
    int value = -1;
    in >> value;
    return value;
}

} // namespace

Screenshot ReadPpm(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    char magic[2] = {};
    if (!in.read(magic, 2) || magic[0] != 'P' || magic[1] != '6')
        throw std::runtime_error(path + " is not a binary PPM picture");
    Screenshot shot;
    shot.width = ReadNumber(in);
    shot.height = ReadNumber(in);
    const int maxValue = ReadNumber(in);
    in.get(); // the one blank after the header
    if (shot.width <= 0 || shot.height <= 0 || (maxValue != 255 && maxValue != 65535))
        throw std::runtime_error(path + " has a header this reader does not know");
    const int bytes = maxValue > 255 ? 2 : 1;
    std::vector<unsigned char> raw(static_cast<std::size_t>(shot.width) * shot.height * 3 * bytes);
    if (!in.read(reinterpret_cast<char*>(raw.data()), static_cast<std::streamsize>(raw.size())))
        throw std::runtime_error(path + " is cut short");
    shot.pixels.resize(static_cast<std::size_t>(shot.width) * shot.height);
    for (std::size_t i = 0; i < shot.pixels.size(); ++i) {
        std::uint32_t rgb = 0;
        for (int c = 0; c < 3; ++c)
            rgb = rgb << 8 | raw[(i * 3 + c) * bytes]; // the high byte comes first
        shot.pixels[i] = rgb;
    }
    return shot;
}

Point LocateClientArea(const Screenshot& shot) {
    // The first row that holds a long white run is the top of the editor's inside.
    for (int y = 0; y < shot.height; ++y) {
        for (int x = 0; x < shot.width; ++x) {
            if (!shot.white(x, y))
                continue;
            int run = 0;
            while (x + run < shot.width && shot.white(x + run, y))
                ++run;
            if (run < kEditorWidth / 2) {
                x += run;
                continue;
            }
            int rows = 0;
            while (y + rows < shot.height && shot.white(x, y + rows) &&
                   shot.white(x + run - 1, y + rows))
                ++rows;
            // The frame is as wide on every side.
            const int frame = (kEditorWidth - run) / 2;
            if (frame < 0 || frame > 4 || std::abs(rows - (kEditorHeight - 2 * frame)) > 2)
                throw std::runtime_error("a white patch of " + std::to_string(run) + " x " +
                                         std::to_string(rows) + " pixels is not the empty editor");
            return {x - frame - kEditorLeft, y - frame - kEditorTop};
        }
    }
    throw std::runtime_error("no empty editor in the picture");
}

} // namespace kelvo::e2e
