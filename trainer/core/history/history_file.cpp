// A history file: tab-separated lines under a header, only ever appended, read back leniently.
#include "history/history_file.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kelvo {

namespace {

void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

} // namespace

std::runtime_error FileError(std::string_view what, const std::string& path, int error) {
    std::string text(what);
    text += " \"";
    text += path;
    text += "\". ";
    text += std::strerror(error);
    return std::runtime_error(text);
}

std::string ToUtf8(std::u32string_view text) {
    std::string out;
    for (char32_t c : text)
        AppendUtf8(out, c);
    return out;
}

namespace history {

std::string FieldText(std::u32string_view text) {
    std::string out;
    for (char32_t c : text)
        AppendUtf8(out, c < U' ' || c == U'\x7F' ? U' ' : c);
    return out;
}

std::string Decimal(double value) {
    char buffer[32];
    const double rounded = std::round(value * 10) / 10;
    const auto end =
        std::to_chars(buffer, buffer + sizeof buffer, rounded, std::chars_format::fixed, 1).ptr;
    return std::string(buffer, end);
}

std::vector<std::string_view> SplitFields(std::string_view line) {
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    for (;;) {
        const std::size_t tab = line.find('\t', start);
        fields.push_back(line.substr(start, tab == std::string_view::npos ? tab : tab - start));
        if (tab == std::string_view::npos)
            return fields;
        start = tab + 1;
    }
}

int ReadLines(const std::string& path, std::span<const std::string_view> headers,
              const std::function<bool(std::string_view)>& take) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (errno == ENOENT)
            return 0;
        throw FileError("Cannot open file", path, errno);
    }
    int skipped = 0;
    std::string line;
    while (std::getline(in, line)) {
        // A header saved with a Windows line break is still the header.
        const std::string_view text =
            std::string_view(line).substr(0, line.ends_with('\r') ? line.size() - 1 : line.size());
        if (text.empty() || std::find(headers.begin(), headers.end(), text) != headers.end())
            continue;
        if (!take(line))
            ++skipped;
    }
    if (in.bad())
        throw FileError("Cannot read file", path, errno);
    return skipped;
}

void AppendLine(const std::string& path, std::string_view header, const std::string& line) {
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error)
        throw std::runtime_error("Cannot create folder \"" + folder.string() + "\". " +
                                 error.message());

    const int fd = ::open(path.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0)
        throw FileError("Cannot create file", path, errno);
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};

    struct stat status {};
    if (::fstat(fd, &status) != 0)
        throw FileError("Cannot create file", path, errno);
    std::string text;
    if (status.st_size == 0) {
        text = std::string(header) + '\n';
    } else {
        // A last line without its break (an editor, or another program cut short) must
        // not run into ours: ours then starts on a line of its own.
        char last = '\n';
        // A character, not "\n": GCC 12 at -O3 falsely reports -Wrestrict for the latter.
        if (::pread(fd, &last, 1, status.st_size - 1) == 1 && last != '\n')
            text += '\n';
    }
    text += line + '\n';

    // One write on O_APPEND, and never taken back: another running trainer may have
    // appended a line after ours meanwhile, which cutting the file would damage. A line
    // cut short by a full disk stays; the reader skips it, and the next line starts on a
    // line of its own.
    const ssize_t written = ::write(fd, text.data(), text.size());
    if (written != static_cast<ssize_t>(text.size())) {
        const int reason = written < 0 ? errno : ENOSPC;
        throw FileError("Cannot write file", path, reason);
    }
}

} // namespace history

} // namespace kelvo
