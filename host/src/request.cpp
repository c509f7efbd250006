/*
 * Reads a page call's body into a Call: a byte body is copied whole and its JSON arguments come
 * from the URI-unescaped header, otherwise the body itself is the JSON text.
 */
#include "request.h"

#include <glib.h>

namespace qim {

std::optional<std::string> read_call_body(std::string_view content_type, std::string_view args_header,
                                          std::string_view body, Call& call) {
  std::string parameters;
  std::string_view json_text = body;
  if (content_type.starts_with("application/octet-stream")) {
    call.has_bytes = true;
    call.bytes.assign(body.begin(), body.end());
    std::string header(args_header);
    char* unescaped = g_uri_unescape_string(header.c_str(), nullptr);
    if (!unescaped) return "the arguments header is not a valid escaped text";
    parameters = unescaped;
    g_free(unescaped);
    json_text = parameters;
  }
  // An empty text is parsed as an empty object, so a call without arguments still gets an object
  // in call.args.
  auto parsed = json::parse(json_text.empty() ? "{}" : json_text);
  if (!parsed.value) return parsed.error;
  call.args = std::move(*parsed.value);
  return std::nullopt;
}

}  // namespace qim
