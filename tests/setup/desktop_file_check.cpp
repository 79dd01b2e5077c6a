// Test helpers that read desktop entries back the way a launcher does, and validate them.
#include "desktop_file_check.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <stdexcept>

#include <sys/wait.h>

namespace kelvo::test {

// Reads a desktop entry in the layers a launcher uses, so that tests can compare meanings and not
// escaped text. ReadDesktopEntry gives raw values by key, UnescapeString undoes the string
// escapes, and ExecArguments builds on it to split a command line. Malformed values throw
// std::invalid_argument, which fails the calling test. ValidateDesktopFile stands apart and asks
// the external tool about the whole file.
std::map<std::string, std::string> ReadDesktopEntry(const std::string& path) {
    std::ifstream in(path);
    std::map<std::string, std::string> keys;
    std::string line;
    bool inGroup = false;
    // A file that cannot be opened ends the loop at once and gives an empty map, so a caller's
    // at() then throws.
    while (std::getline(in, line)) {
        // A line that starts with "[" begins a new group, so keys of groups other than [Desktop
        // Entry] are passed over. If a key repeats, its last value wins.
        if (!line.empty() && line.front() == '[')
            inGroup = line == "[Desktop Entry]";
        else if (inGroup && line.find('=') != std::string::npos)
            keys[line.substr(0, line.find('='))] = line.substr(line.find('=') + 1);
    }
    return keys;
}

std::string UnescapeString(const std::string& value) {
    std::string out;
    for (std::size_t i = 0; i < value.size(); ++i) {
        // A backslash at the very end has nothing to escape and is kept as it is.
        if (value[i] != '\\' || i + 1 == value.size()) {
            out += value[i];
            continue;
        }
        switch (value[++i]) {
        case 's':
            out += ' ';
            break;
        case 'n':
            out += '\n';
            break;
        case 't':
            out += '\t';
            break;
        case 'r':
            out += '\r';
            break;
        case '\\':
            out += '\\';
            break;
        default:
            throw std::invalid_argument("bad string escape in " + value);
        }
    }
    return out;
}

// Two layers of escapes are undone in order. The written value "a\\$b" c first becomes "a\$b" c,
// and then splits into a$b and c.
std::vector<std::string> ExecArguments(const std::string& value) {
    const std::string text = UnescapeString(value);
    std::vector<std::string> args;
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] == ' ') {
            ++i;
            continue;
        }
        std::string arg;
        if (text[i] == '"') {
            for (++i; i < text.size() && text[i] != '"'; ++i) {
                // Inside quotes a backslash gives way to the character after it, so \" does not
                // end the argument. Outside quotes it is an ordinary character.
                if (text[i] == '\\' && i + 1 < text.size())
                    ++i;
                arg += text[i];
            }
            if (i == text.size())
                throw std::invalid_argument("unclosed quote in " + value);
            ++i;
        } else {
            for (; i < text.size() && text[i] != ' '; ++i)
                arg += text[i];
        }
        std::string literal; // field codes: only "%%" may appear in ours
        for (std::size_t j = 0; j < arg.size(); ++j) {
            // The ++j inside the condition consumes the second "%", so "50%%" yields "50%". A lone
            // "%" at the end or before another character throws.
            if (arg[j] == '%' && (j + 1 == arg.size() || arg[++j] != '%'))
                throw std::invalid_argument("field code in " + value);
            literal += arg[j];
        }
        args.push_back(literal);
    }
    return args;
}

std::optional<std::string> ValidateDesktopFile(const std::string& path) {
    if (std::system("command -v desktop-file-validate >/dev/null 2>&1") != 0)
        return std::nullopt;
    std::string quoted = "'";
    // Closes the shell quote, adds an escaped one and opens it again: it's becomes 'it'\''s'.
    for (const char c : path)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    quoted += "'";
    FILE* pipe = ::popen(("desktop-file-validate " + quoted + " 2>&1").c_str(), "r");
    if (!pipe)
        return "cannot run desktop-file-validate";
    std::string output;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe))
        output += buffer;
    // A bad exit adds text even when the tool printed nothing, so a failure cannot look like "".
    const int status = ::pclose(pipe);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        output += "(exit status " + std::to_string(status) + ")";
    return output;
}

} // namespace kelvo::test
