#pragma once
// QR payloads and the QR matrix: the Wi-Fi and contact-card payload texts,
// and the module matrix of any payload, for the page to draw and save.

#include <cstdint>
#include <string>
#include <string_view>

#include "qr/tables.h"

namespace qim {

// ---- Levels ----

// The error-correction level from the first character of `level`: l or L,
// q or Q, h or H; anything else, and the empty text, is M.
[[nodiscard]] qr::Level parse_qr_level(std::string_view level);

// ---- Escapes ----

// A backslash before each backslash, semicolon, comma, colon and double
// quote; everything else unchanged.
[[nodiscard]] std::string wifi_escape(std::string_view text);

// Backslashes doubled, then a backslash before each semicolon and comma, then
// every line feed as a space; carriage returns and colons unchanged.
[[nodiscard]] std::string vcard_escape(std::string_view text);

// ---- Exported functions ----

// The QrMatrix of `text`'s UTF-8 bytes, exactly as passed, at the level that
// `level` names: {"size":N,"rows":[N texts of "0" and "1"],"error":null}, top
// row first, no quiet zone; {"size":0,"rows":[],"error":"too_long"} when the
// bytes do not fit version 40 at that level.
std::string qr_matrix(std::string_view text, std::string_view level);

// WIFI:T:<WPA|WEP|nopass>;S:<ssid>;[P:<password>;][H:true;]; with the Wi-Fi
// escape on SSID and password. Security is compared exactly: "WEP" and
// "nopass" name themselves, every other text is WPA; "nopass" writes no
// password field. `hidden` other than 0 adds H:true;. The SSID is not trimmed.
std::string qr_wifi(std::string_view ssid, std::string_view password, std::string_view security, std::uint32_t hidden);

// A vCard 3.0 card with LF line ends and no line end after END:VCARD: N and FN
// from the trimmed name (family part after its last space), then ORG, TEL,
// EMAIL and URL for each trimmed value that is not empty, all vCard-escaped.
std::string qr_vcard(std::string_view name, std::string_view phone, std::string_view email, std::string_view company,
                     std::string_view url);

}  // namespace qim
