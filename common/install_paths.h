// Where the programs live once installed; the trainer and the setup program agree on it.
#pragma once

#include <string>
#include <vector>

namespace kelvo {

// $HOME/.local/lib/kelvo
std::string ProgramFolder();
// $HOME/.local/lib/kelvo/kelvo
std::string TrainerExecutable();
// ${XDG_DATA_HOME:-$HOME/.local/share}/kelvo: the four tone files
std::string WaveFileFolder();
// The absolute folders of $XDG_DATA_DIRS in order (relative ones are invalid and left
// out); /usr/local/share and /usr/share when it is unset or empty.
std::vector<std::string> SystemDataFolders();
// Where to open a tone file, as "ringin4.wav": the user's folder above when it holds
// the file (a per-user install wins), else the first system data folder whose kelvo/
// holds it (where a system package puts them), else the user's path,
// so that the error names where a per-user install puts it.
std::string WaveFilePath(const std::string& name);

} // namespace kelvo
