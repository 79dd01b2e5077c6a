// The bytes of a text file as the editor's content: RTF when they are RTF, else plain text.
#include "rtf/text_data.h"

#include "rtf/plain_text.h"
#include "rtf/rtf_reader.h"

#include <stdexcept>

namespace kelvo::rtf {

RichText ReadTextData(std::string_view data) {
    // Data that starts like RTF but is not RTF is read again from its first byte.
    if (auto text = ReadRtf(data))
        return std::move(*text);
    if (auto text = ReadPlainText(data))
        return std::move(*text);
    throw std::runtime_error("Failed to Load Stream");
}

} // namespace kelvo::rtf
