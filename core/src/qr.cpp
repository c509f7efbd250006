/*
 * Builds the QR texts the page asks for: Wi-Fi and vCard payloads, and the module matrix of any
 * payload as JSON. qr_matrix hands the raw bytes and the parsed level to qr::encode, then writes
 * each row as a string of 0 and 1; when encode gives no symbol, the fixed too_long answer is
 * returned. qr_vcard trims each field with the Unicode-aware trim before escaping it. No function
 * keeps state between calls.
 */
#include "qr.h"

#include <span>

#include "qr/encoder.h"
#include "unicode.h"
#include "utf8.h"

namespace qim {
namespace {

// Removes White_Space characters at both ends.
std::string_view trim(std::string_view text) {
  // Decodes one code point at a time and moves begin past it only while it is white space, so " ab
  // " ends with begin 1 and end 3, giving "ab".
  std::size_t begin = 0;
  while (begin < text.size()) {
    std::size_t pos = begin;
    if (!unicode::is_white_space(utf8::next(text, pos))) break;
    begin = pos;
  }
  std::size_t end = text.size();
  while (end > begin) {
    std::size_t start = end - 1;
    while (start > begin && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) --start;
    std::size_t pos = start;
    if (!unicode::is_white_space(utf8::next(text, pos))) break;
    end = start;
  }
  return text.substr(begin, end - begin);
}

constexpr std::string_view too_long = R"({"size":0,"rows":[],"error":"too_long"})";

}  // namespace

qr::Level parse_qr_level(std::string_view level) {
  // The empty text is handled here, before level[0] would be read.
  if (level.empty()) return qr::Level::M;
  switch (level[0]) {
    case 'L': case 'l': return qr::Level::L;
    case 'Q': case 'q': return qr::Level::Q;
    case 'H': case 'h': return qr::Level::H;
    default: return qr::Level::M;
  }
}

std::string wifi_escape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    if (c == '\\' || c == ';' || c == ',' || c == ':' || c == '"') out += '\\';
    out += c;
  }
  return out;
}

std::string vcard_escape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    if (c == '\\') out += "\\\\";
    else if (c == ';') out += "\\;";
    else if (c == ',') out += "\\,";
    else if (c == '\n') out += ' ';
    else out += c;
  }
  return out;
}

std::string qr_matrix(std::string_view text, std::string_view level) {
  const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
  const std::optional<qr::Symbol> symbol = qr::encode(bytes, parse_qr_level(level));
  if (!symbol) return std::string(too_long);
  const int n = symbol->size();
  std::string out;
  // Each row takes n digits, two quotes and a separating comma, hence n * (n + 3) plus room for
  // the keys around them; for n = 21 that reserves 536 bytes.
  out.reserve(static_cast<std::size_t>(n) * (n + 3) + 32);
  out += R"({"size":)";
  out += std::to_string(n);
  out += R"(,"rows":[)";
  for (int y = 0; y < n; ++y) {
    if (y != 0) out += ',';
    out += '"';
    for (int x = 0; x < n; ++x) out += symbol->dark(x, y) ? '1' : '0';
    out += '"';
  }
  out += R"(],"error":null})";
  return out;
}

std::string qr_wifi(std::string_view ssid, std::string_view password, std::string_view security, std::uint32_t hidden) {
  // Only exactly "WEP" or "nopass" keep their type; "wep" or "WPA2" both become WPA.
  const std::string_view type = security == "WEP" ? "WEP" : security == "nopass" ? "nopass" : "WPA";
  std::string out = "WIFI:T:";
  out += type;
  out += ";S:";
  out += wifi_escape(ssid);
  out += ';';
  if (type != "nopass") {
    out += "P:";
    out += wifi_escape(password);
    out += ';';
  }
  if (hidden != 0) out += "H:true;";
  // The extra semicolon closes the record: SSID "Home", WPA, password "x" gives
  // "WIFI:T:WPA;S:Home;P:x;;".
  out += ';';
  return out;
}

std::string qr_vcard(std::string_view name, std::string_view phone, std::string_view email, std::string_view company,
                     std::string_view url) {
  std::string out = "BEGIN:VCARD\nVERSION:3.0\n";
  const std::string_view full = trim(name);
  if (!full.empty()) {
    // "Ada King Lovelace" gives family "Lovelace" and given "Ada King"; a name without a space
    // leaves family empty and given as the whole name.
    const std::size_t space = full.rfind(' ');
    const std::string_view family = space == std::string_view::npos ? std::string_view{} : full.substr(space + 1);
    const std::string_view given = space == std::string_view::npos ? full : full.substr(0, space);
    out += "N:" + vcard_escape(family) + ";" + vcard_escape(given) + ";;;\n";
    out += "FN:" + vcard_escape(full) + "\n";
  }
  // Lines come out in this order, ORG, TEL, EMAIL, URL, whatever the order of the parameters.
  const std::pair<std::string_view, std::string_view> lines[] = {
      {"ORG", company}, {"TEL", phone}, {"EMAIL", email}, {"URL", url}};
  for (const auto& [label, value] : lines) {
    const std::string_view v = trim(value);
    if (v.empty()) continue;
    out += label;
    out += ':';
    out += vcard_escape(v);
    out += '\n';
  }
  out += "END:VCARD";
  return out;
}

}  // namespace qim
