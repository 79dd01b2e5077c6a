// The trainer's command line: export a text's Morse sound without a window, help, version.
#pragma once

#include "rtf/rich_text.h"

#include <string>

namespace kelvo::cli {

// True when the arguments are the command line's (--export, --help, --version and the
// export's settings). Reads argv alone, so it can be asked before any window-system object
// exists; other arguments start the trainer as before.
bool WantsConsole(int argc, char** argv);

// Runs the command line of QCoreApplication::arguments() and returns the exit status:
// 0 done, 1 the files failed, 2 the arguments are wrong.
int Run();

// The text as the editor would hold it after opening: its lines, each followed by CR LF.
std::u32string WalkedText(const rtf::RichText& text);

} // namespace kelvo::cli
