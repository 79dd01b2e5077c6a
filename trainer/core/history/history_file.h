// A history file: tab-separated lines under a header, only ever appended, read back leniently.
#pragma once

#include <charconv>
#include <functional>
#include <optional>
#include <stdexcept>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kelvo {

// The text as UTF-8.
std::string ToUtf8(std::u32string_view text);

// "Cannot read file "PATH". No such file or directory": `what`, the path, the reason.
std::runtime_error FileError(std::string_view what, const std::string& path, int error);

namespace history {

// A text field as UTF-8, with tabs, line breaks and every other control character made
// blanks: they would break the line apart.
std::string FieldText(std::u32string_view text);

// A number with one decimal, "12.5".
std::string Decimal(double value);

// A field as a number; nothing unless the whole field is one.
template <typename T> std::optional<T> Number(std::string_view field) {
    T value{};
    const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value);
    if (error != std::errc() || end != field.data() + field.size())
        return std::nullopt;
    return value;
}

// The fields of a line, a trailing "\r" left off.
std::vector<std::string_view> SplitFields(std::string_view line);

// Hands every line but blank ones and the headers to `take`, which says whether it was a
// record; returns how many were not. `headers` holds the header of every layout the file
// has had, so a file begun by an older trainer reads without a line lost. A missing file
// has no lines. Throws std::runtime_error when the file is there but cannot be read.
int ReadLines(const std::string& path, std::span<const std::string_view> headers,
              const std::function<bool(std::string_view)>& take);
inline int ReadLines(const std::string& path, std::string_view header,
                     const std::function<bool(std::string_view)>& take) {
    return ReadLines(path, std::span(&header, 1), take);
}

// The records of a history file, oldest first, and how many lines were not records (they
// stay in the file).
template <typename Record> struct Records {
    std::vector<Record> records;
    int skipped = 0;
};

// Reads a history file with `parse`, which gives a std::optional<Record> for a line; as
// ReadLines.
template <typename Record, typename Parse>
Records<Record> ReadRecords(const std::string& path, std::span<const std::string_view> headers,
                            Parse parse) {
    Records<Record> loaded;
    loaded.skipped = ReadLines(path, headers, [&](std::string_view line) {
        auto record = parse(line);
        if (record)
            loaded.records.push_back(std::move(*record));
        return record.has_value();
    });
    return loaded;
}
template <typename Record, typename Parse>
Records<Record> ReadRecords(const std::string& path, std::string_view header, Parse parse) {
    return ReadRecords<Record>(path, std::span(&header, 1), parse);
}

// Appends the line as one whole line with a single write, creating the folder and the
// file (with the header) when needed, so a crash leaves either the line or nothing. A
// write cut short (a full disk) is taken back. Throws std::runtime_error with a message
// for the learner.
void AppendLine(const std::string& path, std::string_view header, const std::string& line);

} // namespace history

} // namespace kelvo
