/*
 * Reads JSON into caller-described fields and writes compact JSON. A Reader walks the text with
 * one position, skipping whitespace before each token. read_fields hands a top-level object to
 * read_object and a top-level array to read_array. read_object matches fields by key, skips
 * unknown keys and fails on a repeated key, while read_array takes fields in order.
 * read_field_value converts each value into its target according to the Field's kind. JsonWriter
 * appends to one string and uses need_comma_ to place commas between values; format_number writes
 * finite doubles with a point or an exponent.
 */
#include "json.h"

#include <charconv>
#include <cmath>
#include <cstring>

#include "utf8.h"

namespace qim {
namespace {

// A strict JSON reader over one text. Every method answers false on the first
// error and leaves the position unspecified.
class Reader {
 public:
  explicit Reader(std::string_view text) : s_(text) {}

  void skip_space() {
    while (pos_ < s_.size() && (s_[pos_] == ' ' || s_[pos_] == '\t' || s_[pos_] == '\n' || s_[pos_] == '\r')) ++pos_;
  }
  bool at_end() {
    skip_space();
    return pos_ == s_.size();
  }
  // The next significant character, or 0 at the end.
  char peek() {
    skip_space();
    return pos_ < s_.size() ? s_[pos_] : '\0';
  }
  bool eat(char c) {
    if (peek() != c) return false;
    ++pos_;
    return true;
  }
  bool literal(std::string_view word) {
    skip_space();
    // Near the end of the text substr is shorter than word, so a cut-off tru fails instead of
    // reading past the text.
    if (s_.substr(pos_, word.size()) != word) return false;
    pos_ += word.size();
    return true;
  }

  // A JSON string, escapes resolved. An unpaired surrogate escape (\ud800
  // alone, or \udc00) is well-formed JSON but cannot be written as UTF-8: it
  // is refused for a text that is kept, and taken as U+FFFD for a text that
  // is only compared or dropped (`lone_surrogates`: keys, skipped values).
  bool string(std::string& out, bool lone_surrogates = false) {
    out.clear();
    if (!eat('"')) return false;
    while (pos_ < s_.size()) {
      const char c = s_[pos_++];
      if (c == '"') return true;
      if (static_cast<unsigned char>(c) < 0x20) return false;
      if (c != '\\') {
        out.push_back(c);
        continue;
      }
      if (pos_ >= s_.size()) return false;
      switch (s_[pos_++]) {
        case '"': out.push_back('"'); break;
        case '\\': out.push_back('\\'); break;
        case '/': out.push_back('/'); break;
        case 'b': out.push_back('\b'); break;
        case 'f': out.push_back('\f'); break;
        case 'n': out.push_back('\n'); break;
        case 'r': out.push_back('\r'); break;
        case 't': out.push_back('\t'); break;
        case 'u': {
          std::uint32_t unit;
          if (!hex4(unit)) return false;
          char32_t c32 = unit;
          if (unit >= 0xD800 && unit <= 0xDFFF) {
            const std::size_t after = pos_;
            std::uint32_t low = 0;
            // A high surrogate pairs only with an immediately following escape that is a low
            // surrogate. The comma expression moves past the backslash and u before hex4 reads the
            // digits.
            const bool paired = unit <= 0xDBFF && s_.substr(pos_, 2) == "\\u" && (pos_ += 2, hex4(low)) &&
                                low >= 0xDC00 && low <= 0xDFFF;
            if (paired) {
              c32 = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
            } else {
              if (!lone_surrogates) return false;
              pos_ = after;  // whatever follows is read on its own
              c32 = 0xFFFD;
            }
          }
          utf8::append(out, c32);
          break;
        }
        default: return false;
      }
    }
    return false;
  }

  // A JSON number's text, checked against the grammar, without converting.
  struct NumberText {
    bool negative = false, fraction = false, exponent = false;
    std::string_view digits;  // the integer part, without sign
  };
  bool number(NumberText& n) {
    skip_space();
    const auto digit = [&] { return pos_ < s_.size() && s_[pos_] >= '0' && s_[pos_] <= '9'; };
    n = {};
    if (pos_ < s_.size() && s_[pos_] == '-') n.negative = true, ++pos_;
    const std::size_t start = pos_;
    if (!digit()) return false;
    // A leading 0 ends the integer part, so in 012 only the 0 is taken, and the stray 1 then fails
    // wherever a comma or closing bracket is expected.
    if (s_[pos_] == '0') {
      ++pos_;
    } else {
      while (digit()) ++pos_;
    }
    n.digits = s_.substr(start, pos_ - start);
    if (pos_ < s_.size() && s_[pos_] == '.') {
      ++pos_, n.fraction = true;
      if (!digit()) return false;
      while (digit()) ++pos_;
    }
    if (pos_ < s_.size() && (s_[pos_] == 'e' || s_[pos_] == 'E')) {
      ++pos_, n.exponent = true;
      if (pos_ < s_.size() && (s_[pos_] == '+' || s_[pos_] == '-')) ++pos_;
      if (!digit()) return false;
      while (digit()) ++pos_;
    }
    return true;
  }

  // Skips one well-formed value of any depth, without recursion.
  bool skip_value() {
    // An explicit stack of open levels, so nesting depth is bounded by memory rather than by the
    // call stack.
    std::vector<char> open;  // '[' or '{' for each level entered
    std::string scratch;
    for (;;) {
      // A value is expected here.
      switch (peek()) {
        case '{':
          ++pos_;
          // An empty {} or [] is a whole value and goes straight to the closing loop.
          if (eat('}')) break;
          open.push_back('{');
          // The first member's key and colon are consumed here, so the next pass reads that
          // member's value.
          if (!string(scratch, true) || !eat(':')) return false;
          continue;
        case '[':
          ++pos_;
          if (eat(']')) break;
          open.push_back('[');
          continue;
        case '"':
          if (!string(scratch, true)) return false;
          break;
        case 't':
          if (!literal("true")) return false;
          break;
        case 'f':
          if (!literal("false")) return false;
          break;
        case 'n':
          if (!literal("null")) return false;
          break;
        default: {
          NumberText n;
          if (!number(n)) return false;
        }
      }
      // A value has ended: close levels or move to the next element.
      for (;;) {
        if (open.empty()) return true;
        if (eat(',')) {
          // Inside an object a comma is followed by a key and a colon; inside an array the next
          // value follows directly.
          if (open.back() == '{' && (!string(scratch, true) || !eat(':'))) return false;
          break;
        }
        // Without a comma the innermost level must close. Example: in [1,{"a":[2]}], after the 2
        // the loop closes ], then }, then ], and returns once no level is open.
        if (!eat(open.back() == '{' ? '}' : ']')) return false;
        open.pop_back();
      }
    }
  }

 private:
  bool hex4(std::uint32_t& v) {
    // pos_ never passes the end of the text, so the subtraction cannot wrap.
    if (s_.size() - pos_ < 4) return false;
    v = 0;
    for (int i = 0; i < 4; ++i) {
      const char c = s_[pos_++];
      v <<= 4;
      if (c >= '0' && c <= '9') v |= c - '0';
      else if (c >= 'a' && c <= 'f') v |= c - 'a' + 10;
      else if (c >= 'A' && c <= 'F') v |= c - 'A' + 10;
      else return false;
    }
    return true;
  }

  std::string_view s_;
  std::size_t pos_ = 0;
};

// The number grammar allows no leading zeros, so more than 10 digits is always above any 32-bit
// limit, and 10 digits stay far inside 64 bits. Example: 4294967296 passes the length test but
// exceeds 0xFFFFFFFF.
bool parse_integer(std::string_view digits, std::uint64_t limit, std::uint64_t& value) {
  if (digits.size() > 10) return false;
  value = 0;
  for (char c : digits) value = value * 10 + static_cast<std::uint64_t>(c - '0');
  return value <= limit;
}

bool read_field_value(Reader& r, const Field& field) {
  // Each kind casts target() to the type it names: std::string, bool, a vector of strings, or a
  // 32-bit integer.
  switch (field.kind()) {
    case Field::Kind::text:
      return r.string(*static_cast<std::string*>(field.target()));
    case Field::Kind::flag: {
      bool& target = *static_cast<bool*>(field.target());
      if (r.literal("true")) return target = true, true;
      if (r.literal("false")) return target = false, true;
      return false;
    }
    case Field::Kind::text_list: {
      auto& target = *static_cast<std::vector<std::string>*>(field.target());
      // The list is cleared first; on failure, the elements read so far stay in it.
      target.clear();
      if (!r.eat('[')) return false;
      if (r.eat(']')) return true;
      do {
        if (!r.string(target.emplace_back())) return false;
      } while (r.eat(','));
      return r.eat(']');
    }
    case Field::Kind::u32:
    case Field::Kind::i32: {
      const char c = r.peek();
      if (c != '-' && (c < '0' || c > '9')) return false;
      Reader::NumberText n;
      if (!r.number(n) || n.fraction || n.exponent) return false;
      std::uint64_t magnitude;
      if (field.kind() == Field::Kind::u32) {
        // The sign is checked first, so -0 is refused for an unsigned field.
        if (n.negative || !parse_integer(n.digits, 0xFFFFFFFFull, magnitude)) return false;
        *static_cast<std::uint32_t*>(field.target()) = static_cast<std::uint32_t>(magnitude);
      } else {
        // The negative limit is one larger, so -2147483648 fits; negating in 64 bits before
        // narrowing avoids overflowing 32 bits.
        if (!parse_integer(n.digits, n.negative ? 0x80000000ull : 0x7FFFFFFFull, magnitude)) return false;
        const std::int64_t v = n.negative ? -static_cast<std::int64_t>(magnitude) : static_cast<std::int64_t>(magnitude);
        *static_cast<std::int32_t*>(field.target()) = static_cast<std::int32_t>(v);
      }
      return true;
    }
  }
  return false;
}

// Runs after the opening brace. Keys are matched by a linear search, and an unknown key's value is
// skipped whole.
bool read_object(Reader& r, std::span<const Field> fields) {
  std::vector<bool> given(fields.size(), false);
  if (r.eat('}')) return true;
  std::string key;
  do {
    if (!r.string(key, true) || !r.eat(':')) return false;  // such a key names no field
    std::size_t i = 0;
    while (i < fields.size() && fields[i].name() != key) ++i;
    if (i == fields.size()) {
      if (!r.skip_value()) return false;
      continue;
    }
    if (given[i]) return false;
    given[i] = true;
    if (!read_field_value(r, fields[i])) return false;
  } while (r.eat(','));
  return r.eat('}');
}

// The n-th element fills the n-th field. More elements than fields fail, and fields beyond the
// last element keep their values.
bool read_array(Reader& r, std::span<const Field> fields) {
  if (r.eat(']')) return true;
  std::size_t i = 0;
  do {
    if (i == fields.size() || !read_field_value(r, fields[i++])) return false;
  } while (r.eat(','));
  return r.eat(']');
}

}  // namespace

// Fields absent from the text keep their earlier values. Text after the closing bracket fails the
// read, though fields read before it have already been written.
bool read_fields(std::string_view json, std::span<const Field> fields) {
  Reader r(json);
  bool ok;
  if (r.eat('{')) {
    ok = read_object(r, fields);
  } else if (r.eat('[')) {
    ok = read_array(r, fields);
  } else {
    return false;
  }
  return ok && r.at_end();
}

std::optional<std::vector<std::string>> read_text_list(std::string_view json) {
  std::vector<std::string> list;
  const Field field("", &list);
  Reader r(json);
  if (!read_field_value(r, field) || !r.at_end()) return std::nullopt;
  return list;
}

// ---- Writer ----

void JsonWriter::separate() {
  // need_comma_ is false right after an opening bracket or a key, so a first element or a key's
  // value gets no comma.
  if (need_comma_) out_.push_back(',');
  need_comma_ = true;
}

JsonWriter& JsonWriter::begin_array() {
  separate();
  out_.push_back('[');
  need_comma_ = false;
  return *this;
}

JsonWriter& JsonWriter::end_array() {
  out_.push_back(']');
  need_comma_ = true;
  return *this;
}

JsonWriter& JsonWriter::begin_object() {
  separate();
  out_.push_back('{');
  need_comma_ = false;
  return *this;
}

JsonWriter& JsonWriter::end_object() {
  out_.push_back('}');
  need_comma_ = true;
  return *this;
}

JsonWriter& JsonWriter::key(std::string_view name) {
  text(name);
  out_.push_back(':');
  need_comma_ = false;
  return *this;
}

JsonWriter& JsonWriter::text(std::string_view value) {
  static constexpr char hex[] = "0123456789abcdef";
  separate();
  out_.reserve(out_.size() + value.size() + 2);
  out_.push_back('"');
  for (char c : value) {
    switch (c) {
      case '"': out_ += "\\\""; break;
      case '\\': out_ += "\\\\"; break;
      case '\b': out_ += "\\b"; break;
      case '\t': out_ += "\\t"; break;
      case '\n': out_ += "\\n"; break;
      case '\f': out_ += "\\f"; break;
      case '\r': out_ += "\\r"; break;
      default:
        if (static_cast<unsigned char>(c) < 0x20) {
          out_ += "\\u00";
          out_.push_back(hex[(c >> 4) & 0xF]);
          out_.push_back(hex[c & 0xF]);
        } else {
          out_.push_back(c);
        }
    }
  }
  out_.push_back('"');
  return *this;
}

JsonWriter& JsonWriter::flag(bool value) {
  separate();
  out_ += value ? "true" : "false";
  return *this;
}

JsonWriter& JsonWriter::integer(std::int64_t value) {
  separate();
  char buf[24];
  // 24 characters hold any 64-bit integer, whose longest form with its sign is 20 characters, so
  // to_chars has room.
  const auto end = std::to_chars(buf, buf + sizeof buf, value).ptr;
  out_.append(buf, end);
  return *this;
}

JsonWriter& JsonWriter::number(double value) {
  separate();
  out_ += format_number(value);
  return *this;
}

JsonWriter& JsonWriter::null() {
  separate();
  out_ += "null";
  return *this;
}

JsonWriter& JsonWriter::texts(std::span<const std::string> values) {
  begin_array();
  for (const auto& v : values) text(v);
  return end_array();
}

std::string format_number(double value) {
  if (!std::isfinite(value)) return "null";
  if (value == 0) return std::signbit(value) ? "-0.0" : "0.0";

  // Shortest round-trip digits in scientific form: d[.ddd]e±XX.
  char buf[40];
  // Without a precision, scientific to_chars gives the shortest digits that read back to the same
  // double, and the sign is added separately. Example: 1234.5 gives 1.2345e+03.
  const auto end = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific).ptr;
  const std::string_view sci(buf, static_cast<std::size_t>(end - buf));
  const std::size_t e_pos = sci.find('e');
  std::string digits;
  for (char c : sci.substr(0, e_pos))
    if (c != '.') digits.push_back(c);
  int exponent = 0;
  std::from_chars(sci.data() + e_pos + 1 + (sci[e_pos + 1] == '+'), sci.data() + sci.size(), exponent);

  std::string out = value < 0 ? "-" : "";
  if (exponent >= -5 && exponent <= 15) {
    const int n = static_cast<int>(digits.size());
    // Example: 0.00012 has digits 12 and exponent -4, giving 0. then three zeros then 12.
    if (exponent < 0) {
      out += "0.";
      out.append(static_cast<std::size_t>(-exponent - 1), '0');
      out += digits;
    } else if (exponent + 1 >= n) {
      out += digits;
      out.append(static_cast<std::size_t>(exponent + 1 - n), '0');
      out += ".0";
    } else {
      out += digits.substr(0, static_cast<std::size_t>(exponent + 1));
      out += '.';
      out += digits.substr(static_cast<std::size_t>(exponent + 1));
    }
    return out;
  }
  // Outside the exponent range -5 to 15 the form is d.ddde±X with no leading zeros in the
  // exponent, so 1e16 gives 1e+16.
  out.push_back(digits[0]);
  if (digits.size() > 1) {
    out.push_back('.');
    out += digits.substr(1);
  }
  out += exponent < 0 ? "e-" : "e+";
  out += std::to_string(exponent < 0 ? -exponent : exponent);
  return out;
}

std::string text_array(std::span<const std::string> values) {
  JsonWriter w;
  w.texts(values);
  return w.take();
}

}  // namespace qim
