// Rich text as short markup for test tables: "plain [b i u s28|formatted]", one line per
// paragraph; s28 is the size in half-points.
#pragma once

#include "rtf/rich_text.h"

#include <ostream>
#include <string>
#include <string_view>

namespace kelvo::rtf::test {

RichText Markup(std::string_view utf8);
std::string Dump(const RichText& text);

std::string Utf8(std::u32string_view text);
std::u32string Utf32(std::string_view utf8);

// The fixture's bytes, from tests/data.
std::string ReadFixture(const std::string& relativePath);

} // namespace kelvo::rtf::test

namespace kelvo::rtf {

// Lets failing expectations show the text as markup.
inline void PrintTo(const RichText& text, std::ostream* os) {
    *os << test::Dump(text);
}

} // namespace kelvo::rtf
