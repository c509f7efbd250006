// Reading a call as the page sends it over the private scheme: the body is
// JSON (empty means {}), or raw bytes with the other parameters as
// URI-escaped JSON in a header.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "plugin.h"

namespace qim {

// Fills `call.args` (and `call.bytes` for a byte body) from what arrived;
// answers an error text for malformed input.
[[nodiscard]] std::optional<std::string> read_call_body(std::string_view content_type, std::string_view args_header,
                                                        std::string_view body, Call& call);

}  // namespace qim
