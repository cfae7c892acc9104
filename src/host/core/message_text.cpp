/*
 * Walks the text once, copying what a single line can hold and writing the rest as backslash
 * escapes; Utf8SequenceLength decides which bytes form a character.
 */
#include "host/core/message_text.h"

#include <cstdint>

#include <fmt/format.h>

#include "host/core/utf8.h"

namespace host {

std::string EscapeForMessage(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<std::uint8_t>(text[i]);
        if (c < 0x80) {
            switch (c) {
                case '\n': out += "\\n"; break;
                case '\r': out += "\\r"; break;
                case '\t': out += "\\t"; break;
                default:
                    if (c < 0x20 || c == 0x7F) out += fmt::format("\\x{:02x}", c);
                    else out += static_cast<char>(c);
            }
            ++i;
            continue;
        }
        // A zero length condemns one byte, not the ones after it, so the walk can pick up again at
        // the next: E2 80 followed by "A" comes out as "\xe2\x80A".
        if (const std::size_t length = Utf8SequenceLength(text, i)) {
            // The two separators end in A8 and A9, so the low bit of the last byte selects 2028 or
            // 2029.
            const std::string_view sequence = text.substr(i, length);
            // C1 controls (U+0080 to U+009F, NEL among them) and the Unicode
            // line and paragraph separators break lines too.
            if (sequence == "\xE2\x80\xA8" || sequence == "\xE2\x80\xA9")
                out += fmt::format("\\u{:04x}", 0x2028 + (sequence[2] & 1));
            else if (length == 2 && c == 0xC2 && static_cast<std::uint8_t>(sequence[1]) <= 0x9F)
                out += fmt::format("\\u{:04x}", static_cast<std::uint8_t>(sequence[1]));
            else
                out.append(sequence);
            i += length;
        } else {
            out += fmt::format("\\x{:02x}", c);
            ++i;
        }
    }
    return out;
}

}  // namespace host
