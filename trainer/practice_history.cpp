// The practice history: one tab-separated line per checked run, only ever appended.
#include "practice_history.h"

#include "install_paths.h"
#include "practice_check.h"
#include "rtf/code_page.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kelvo {

namespace {

constexpr std::string_view kHeader =
    "time\tset\tcharacter wpm\teffective wpm\tgroups\tsent\tcopied\taccuracy";
constexpr std::size_t kFields = 8;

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

// Text fields never hold a tab, a line break or any other control character: those
// would break the line apart.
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

template <typename T> std::optional<T> Number(std::string_view field) {
    T value{};
    const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value);
    if (error != std::errc() || end != field.data() + field.size())
        return std::nullopt;
    return value;
}

std::vector<std::string_view> SplitFields(std::string_view line) {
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

std::string Reason(int error) {
    return std::strerror(error);
}

} // namespace

std::string PracticeHistoryPath() {
    return WaveFileFolder() + "/practice.tsv"; // the trainer's data folder
}

std::string FormatRecord(const PracticeRecord& record) {
    std::string line = FieldText(std::u32string(record.time.begin(), record.time.end()));
    for (const std::string& field :
         {SelectionName(record.selection), Decimal(record.characterWpm),
          Decimal(record.effectiveWpm), std::to_string(record.groups), FieldText(record.sent),
          FieldText(record.copied), Decimal(record.accuracy)}) {
        line += '\t';
        line += field;
    }
    return line;
}

std::optional<PracticeRecord> ParseRecord(std::string_view line) {
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    const std::vector<std::string_view> f = SplitFields(line);
    if (f.size() != kFields || f[0].size() < 10 || f[0].front() < '0' || f[0].front() > '9')
        return std::nullopt;
    const auto selection = ParseSelection(f[1]);
    const auto characterWpm = Number<double>(f[2]);
    const auto effectiveWpm = Number<double>(f[3]);
    const auto groups = Number<int>(f[4]);
    const auto sent = rtf::DecodeUtf8(f[5]);
    const auto copied = rtf::DecodeUtf8(f[6]);
    const auto accuracy = Number<double>(f[7]);
    // No run has more than kMostGroups groups of five and a blank between them, so a
    // longer line is not ours, and would only make the check slow.
    constexpr std::size_t kLongestSent = kMostGroups * 6 - 1;
    if (!selection || !characterWpm || !effectiveWpm || !groups || *groups < 1 ||
        *groups > kMostGroups || !sent || sent->empty() || sent->size() > kLongestSent || !copied ||
        !accuracy || !(*accuracy >= 0 && *accuracy <= 100) || !(*characterWpm > 0) ||
        !(*effectiveWpm > 0))
        return std::nullopt;
    return PracticeRecord{std::string(f[0]), *selection, *characterWpm, *effectiveWpm,
                          *groups,           *sent,      *copied,       *accuracy};
}

PracticeHistory LoadHistory(const std::string& path) {
    PracticeHistory history;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (errno == ENOENT)
            return history;
        throw std::runtime_error("Cannot open file \"" + path + "\". " + Reason(errno));
    }
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line == kHeader)
            continue;
        if (auto record = ParseRecord(line))
            history.records.push_back(std::move(*record));
        else
            ++history.skipped;
    }
    if (in.bad())
        throw std::runtime_error("Cannot read file \"" + path + "\". " + Reason(errno));
    return history;
}

void AppendRecord(const std::string& path, const PracticeRecord& record) {
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error)
        throw std::runtime_error("Cannot create folder \"" + folder.string() + "\". " +
                                 error.message());

    const int fd = ::open(path.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0)
        throw std::runtime_error("Cannot create file \"" + path + "\". " + Reason(errno));
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};

    struct stat status {};
    if (::fstat(fd, &status) != 0)
        throw std::runtime_error("Cannot create file \"" + path + "\". " + Reason(errno));
    std::string text;
    if (status.st_size == 0) {
        text = std::string(kHeader) + '\n';
    } else {
        // A last line without its break (an editor, or another program cut short) must
        // not run into ours: ours then starts on a line of its own.
        char last = '\n';
        // A character, not "\n": GCC 12 at -O3 falsely reports -Wrestrict for the latter.
        if (::pread(fd, &last, 1, status.st_size - 1) == 1 && last != '\n')
            text += '\n';
    }
    text += FormatRecord(record) + '\n';

    // One write on O_APPEND, and never taken back: another running trainer may have
    // appended a line after ours meanwhile, which cutting the file would damage. A line
    // cut short by a full disk stays; the reader skips it, and the next line starts on a
    // line of its own.
    const ssize_t written = ::write(fd, text.data(), text.size());
    if (written != static_cast<ssize_t>(text.size())) {
        const int reason = written < 0 ? errno : ENOSPC;
        throw std::runtime_error("Cannot write file \"" + path + "\". " + Reason(reason));
    }
}

std::string ToUtf8(std::u32string_view text) {
    std::string out;
    for (char32_t c : text)
        AppendUtf8(out, c);
    return out;
}

std::vector<std::u32string> SentGroups(const PracticeRecord& record) {
    return SplitGroups(record.sent);
}

} // namespace kelvo
