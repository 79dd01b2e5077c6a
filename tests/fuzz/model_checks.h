// What every text the readers give must satisfy, checked by the fuzz targets.
#pragma once

#include "rtf/rich_text.h"

#include <string_view>

namespace kelvo::rtf::fuzz {

// Prints what failed and the text, then aborts so libFuzzer keeps the input.
void Require(bool condition, std::string_view what, const RichText& text);

// At least one paragraph; no empty run and no two neighbouring runs with the same format;
// only Unicode scalar values other than NUL; sizes within what the reader allows.
void CheckModel(const RichText& text);

// The writer's RTF is 7-bit, and the reader opens it as the same text and formatting.
void CheckRoundTrip(const RichText& text);

} // namespace kelvo::rtf::fuzz
