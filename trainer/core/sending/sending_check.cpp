// The check of what was sent against the text shown, with copy practice's alignment and marks.
#include "sending/sending_check.h"

#include "sending/layout_signs.h"

namespace kelvo {

PracticeResult CheckSending(std::u32string_view target, std::u32string_view decoded,
                            Layout layout) {
    std::u32string readBack;
    for (char32_t c : target)
        readBack += ReadBackAs(c, layout);
    return CheckCopy(SplitGroups(readBack), decoded);
}

} // namespace kelvo
