// Calls from a file the user chooses, in the super-check-partial format: one call per line,
// lines starting with "#" are comments.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kelvo::drill {

struct CallList {
    std::vector<std::string> calls; // in capitals, in the file's order
    int skipped = 0;                // lines that are not a call (blank and comment lines aside)
};

// The calls of a file's text: blanks around a call are dropped, lower case made capitals,
// lines that are no callsign skipped and counted.
CallList ReadCallList(std::string_view text);

// Reads the file. Throws std::runtime_error with a message for the user when it cannot be
// read or holds no usable call ("The file \"...\" holds no call: ...").
CallList LoadCallList(const std::string& path);

} // namespace kelvo::drill
