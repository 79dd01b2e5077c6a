// What the trainer's command line reads before Qt starts, and the text it exports: plain
// logic, so the program can tell at once whether it opens a window.
#pragma once

#include "rtf/rich_text.h"

#include <string>

namespace kelvo::cli {

// True when the arguments are the command line's (--export, --decode, --help, --version and the
// export's settings). Reads argv alone, so it can be asked before any window-system object
// exists; other arguments start the trainer as before.
bool WantsConsole(int argc, char** argv);

// The text as the editor would hold it after opening: its lines, each followed by CR LF.
std::u32string WalkedText(const rtf::RichText& text);

} // namespace kelvo::cli
