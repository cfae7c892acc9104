#pragma once

#include <string>
#include <string_view>

namespace host {

// `text` made fit for one line of a message or log: control characters are
// written as escapes ("\n", "\t", "\x01"), and bytes that are not part of
// valid UTF-8 as "\xNN". Valid UTF-8 text, backslashes included, is kept as
// it is, so authored names read as written.
std::string EscapeForMessage(std::string_view text);

}  // namespace host
