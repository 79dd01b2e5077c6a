// Calls from a file the user chooses.
#include "drill/call_list.h"

#include "calls/callsign_generator.h"
#include "history/history_file.h"

#include <cerrno>
#include <stdexcept>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kelvo::drill {

namespace {

// Turns a text file into a list of calls. LoadCallList reads the file in one piece through
// ReadWhole, and ReadCallList cuts that text into lines, trims and capitalises each and keeps
// those that pass as callsigns. Lines that fail are counted, not fatal; only a file without a
// single usable call is refused.
bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

std::string_view Trimmed(std::string_view line) {
    while (!line.empty() && IsBlank(line.front()))
        line.remove_prefix(1);
    while (!line.empty() && IsBlank(line.back()))
        line.remove_suffix(1);
    return line;
}

// Changes ASCII letters only, whatever the locale; other bytes stay as they are and are left to
// IsCallsign to judge.
std::string Capitals(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return out;
}

// The whole file in one buffer: a list of tens of thousands of calls is read in a few
// large reads rather than line by line.
std::string ReadWhole(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        throw FileError("Cannot open file", path, errno);
    // Closes the descriptor on every way out, the throws below included.
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat status {};
    if (::fstat(fd, &status) != 0)
        throw FileError("Cannot read file", path, errno);
    // A directory can be opened for reading, so it is turned away here with its own reason.
    if (S_ISDIR(status.st_mode))
        throw FileError("Cannot read file", path, EISDIR);
    std::string text;
    // The size only saves reallocations. A pipe has none and a file may grow meanwhile, so the
    // loop below reads until the end whatever was reserved.
    if (S_ISREG(status.st_mode) && status.st_size > 0)
        text.reserve(static_cast<std::size_t>(status.st_size));
    char buffer[1 << 16];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0) {
            // A signal came before anything was read: nothing is lost by trying again.
            if (errno == EINTR)
                continue;
            throw FileError("Cannot read file", path, errno);
        }
        if (got == 0)
            return text;
        text.append(buffer, static_cast<std::size_t>(got));
    }
}

} // namespace

CallList ReadCallList(std::string_view text) {
    if (text.starts_with("\xEF\xBB\xBF")) // a byte order mark some editors write
        text.remove_prefix(3);
    CallList list;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        // Trimming also removes the '\r' of a CRLF file. The view stays valid when text moves on,
        // as both look into the caller's buffer.
        const std::string_view line =
            Trimmed(text.substr(0, end == std::string_view::npos ? text.size() : end));
        // Steps over the line and its '\n': in "W1AW\nDL1ABC" the break is at 4, so 5 characters
        // go. A last line without a break takes all that is left, which ends the loop.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        // Tested after trimming, so an indented "#" starts a comment too.
        if (line.empty() || line.front() == '#')
            continue;
        std::string call = Capitals(line);
        if (calls::IsCallsign(call))
            list.calls.push_back(std::move(call));
        else
            ++list.skipped;
    }
    return list;
}

CallList LoadCallList(const std::string& path) {
    CallList list = ReadCallList(ReadWhole(path));
    // Without skipped lines, as in an empty file, the message ends at "holds no call".
    if (list.calls.empty()) {
        std::string message = "The file \"" + path + "\" holds no call";
        if (list.skipped > 0)
            message += ": " + std::to_string(list.skipped) + " lines were not callsigns";
        throw std::runtime_error(message + ".");
    }
    return list;
}

} // namespace kelvo::drill
