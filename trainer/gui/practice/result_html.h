// A checked text as the practice windows show it: every character marked in colour and
// in words of the legend, so it reads without colour.
#pragma once

#include "practice/practice_check.h"

#include <QString>

#include <string_view>

namespace kelvo {

QString FromU32(std::u32string_view text);

// One character's mark.
QString MarkHtml(const MarkedCharacter& m);

// The whole result, group by group, for a QTextBrowser.
QString ResultHtml(const PracticeResult& result);

} // namespace kelvo
