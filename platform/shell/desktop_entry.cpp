// Desktop entries (freedesktop.org): the text of a launcher that starts a program.
#include "shell/desktop_entry.h"

namespace kelvo::shell {

std::string EscapeString(std::string_view value) {
    std::string out;
    for (std::size_t i = 0; i < value.size(); ++i) {
        const char c = value[i];
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\r':
            out += "\\r";
            break;
        case ' ': // a leading blank would be taken for the space after "="
            out += i == 0 ? "\\s" : " ";
            break;
        default:
            out += c;
        }
    }
    return out;
}

std::string ExecArgument(std::string_view argument) {
    constexpr std::string_view kReserved = " \t\n\"'\\><~|&;$*?#()`";
    const bool quote =
        argument.empty() || argument.find_first_of(kReserved) != std::string_view::npos;
    std::string out;
    if (quote)
        out += '"';
    for (const char c : argument) {
        if (quote && (c == '"' || c == '`' || c == '$' || c == '\\'))
            out += '\\';
        if (c == '%')
            out += '%'; // "%%" is a literal percent sign, not a field code
        out += c;
    }
    if (quote)
        out += '"';
    // The string escapes are undone before the quoting, so they go on top of it.
    return EscapeString(out);
}

std::string DesktopEntryText(const DesktopEntry& entry) {
    std::string exec = ExecArgument(entry.program);
    // Appended in two steps: GCC 12 at -O3 falsely reports -Wrestrict for " " + std::string.
    for (const std::string& argument : entry.arguments) {
        exec += ' ';
        exec += ExecArgument(argument);
    }
    std::string text = "[Desktop Entry]\n";
    text += "Type=Application\n";
    text += "Name=" + EscapeString(entry.name) + "\n";
    text += "Exec=" + exec + "\n";
    text += "Path=" + EscapeString(entry.workingFolder) + "\n";
    return text;
}

} // namespace kelvo::shell
