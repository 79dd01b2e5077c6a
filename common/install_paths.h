// Where the programs live once installed; the trainer and the setup program agree on it.
#pragma once

#include <string>

namespace kelvo {

// $HOME/.local/lib/kelvo
std::string ProgramFolder();
// $HOME/.local/lib/kelvo/kelvo
std::string TrainerExecutable();
// ${XDG_DATA_HOME:-$HOME/.local/share}/kelvo: the four tone files
std::string WaveFileFolder();
// The tone file of the folder, as "ringin4.wav"
std::string WaveFilePath(const std::string& name);

} // namespace kelvo
