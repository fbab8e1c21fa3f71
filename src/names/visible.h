// QuorvelGBA names - names and paths made safe to show: control bytes as visible escapes.
#pragma once

#include <string>
#include <string_view>

/// `text` as a message may show it: printable ASCII and well-formed UTF-8 characters as
/// they are; a control byte (C0, DEL), a C1 control character and a byte that is not part
/// of well-formed UTF-8 each as `\xHH` (lower-case hex), so that no name in a message can
/// move the cursor, set the title or clear the screen.
std::string visible(std::string_view text);
