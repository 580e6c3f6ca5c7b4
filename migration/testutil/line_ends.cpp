/*
 * Builds CRLF fixtures by inserting a CR before each LF; an existing CRLF becomes CR CR LF.
 */
#include "migration/testutil/line_ends.h"

namespace testutil {

std::string WithCrLf(std::string_view text) {
    std::string result;
    for (char c : text) {
        if (c == '\n') result += '\r';
        result += c;
    }
    return result;
}

}  // namespace testutil
