// The check of what was sent against the text shown, with copy practice's alignment and marks.
#pragma once

#include "code/code_book.h"
#include "practice/practice_check.h"

#include <string_view>

namespace kelvo {

// The target's groups paired with the decoded ones and marked as copy practice marks a
// copy. Characters that share a sign in the layout count as the same, since no keying
// can tell them apart; an unknown sign ("*") is a wrong character.
PracticeResult CheckSending(std::u32string_view target, std::u32string_view decoded, Layout layout);

} // namespace kelvo
