// A Morse sign: one to six dots and dashes, and the picture the window shows for it.
#include "code/sign.h"

namespace kelvo {

std::string SignPicture(Sign sign) {
    std::string picture;
    for (std::size_t i = 0; i < sign.size(); ++i) {
        if (i > 0)
            picture += "  ";
        picture += sign.isDash(i) ? "***" : "*";
    }
    return picture;
}

} // namespace kelvo
