// Any bytes through the RTF reader: no crash, leak or runaway allocation, a sound text, and
// what the writer makes of that text reads back as the same.
#include "model_checks.h"
#include "rtf/rtf_reader.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    using namespace kelvo::rtf;
    const std::string_view data(reinterpret_cast<const char*>(bytes), size);
    const auto text = ReadRtf(data);
    if (!text)
        return 0;
    if (!IsRtf(data))
        std::abort(); // data that does not start like RTF is never read as RTF
    fuzz::CheckModel(*text);
    fuzz::CheckRoundTrip(*text);
    return 0;
}
