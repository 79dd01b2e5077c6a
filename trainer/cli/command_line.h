// The trainer's command line: export a text's Morse sound without a window, help, version.
#pragma once

namespace kelvo::cli {

// Runs the command line of QCoreApplication::arguments() and returns the exit status:
// 0 done, 1 the files failed, 2 the arguments are wrong.
int Run();

} // namespace kelvo::cli
