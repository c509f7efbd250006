/*
 * Implements the JSON value, its strict reader and its writers. Value keeps arrays and objects
 * behind shared pointers, so copies share storage until mutable_array or mutable_object copies it
 * for the one being changed. The as_* accessors answer shared empty values for the wrong kind.
 * parse hands the text to a Reader, which descends recursively from value() into array, object,
 * string and number, and records the first error text with the byte offset where reading stopped.
 * write and write_pretty both go through write_value, differing only in the indent passed: -1 for
 * compact, 2 for pretty.
 */
#include "json.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace qim::json {

namespace {
// Static empties let the as_* accessors return a reference even when the kind does not match, so
// callers never get a dangling temporary.
const std::string kEmptyString;
const Array kEmptyArray;
const Object kEmptyObject;
// A value that sits inside more than this many containers fails with "nesting too deep", which
// bounds the reader's recursion depth.
constexpr int kMaxDepth = 512;
}  // namespace

const std::string& Value::as_string() const { return kind_ == Kind::String ? string_ : kEmptyString; }
const Array& Value::as_array() const { return kind_ == Kind::Array ? *array_ : kEmptyArray; }
const Object& Value::as_object() const { return kind_ == Kind::Object ? *object_ : kEmptyObject; }

Array& Value::mutable_array() {
  // A value of another kind is replaced whole by an empty array, so its earlier content is
  // dropped.
  if (kind_ != Kind::Array) *this = Value(Array{});
  // Copy on write: after Value b = a, b.mutable_array() gives b its own copy, so a keeps its
  // elements.
  if (array_.use_count() > 1) array_ = std::make_shared<Array>(*array_);
  return *array_;
}

Object& Value::mutable_object() {
  if (kind_ != Kind::Object) *this = Value(Object{});
  if (object_.use_count() > 1) object_ = std::make_shared<Object>(*object_);
  return *object_;
}

const Value* Value::find(std::string_view key) const {
  if (kind_ != Kind::Object) return nullptr;
  auto it = object_->find(std::string(key));
  return it == object_->end() ? nullptr : &it->second;
}

std::string Value::string_or(std::string_view key, std::string_view fallback) const {
  const Value* v = find(key);
  return v && v->is_string() ? v->as_string() : std::string(fallback);
}

bool Value::operator==(const Value& o) const {
  if (kind_ != o.kind_) return false;
  switch (kind_) {
    case Kind::Null: return true;
    case Kind::Bool: return bool_ == o.bool_;
    case Kind::Number: return number_ == o.number_;
    case Kind::String: return string_ == o.string_;
    case Kind::Array: return *array_ == *o.array_;
    case Kind::Object: return *object_ == *o.object_;
  }
  return false;
}

// ---------------------------------------------------------------- reader

namespace {

class Reader {
 public:
  explicit Reader(std::string_view t) : t_(t) {}

  ParseResult run() {
    skip_ws();
    Value v;
    // Each failing step sets error_ before returning false, so fail() only adds the offset: "true
    // x" gives "trailing characters at byte 5", after the white space is skipped.
    if (!value(v, 0)) return fail();
    skip_ws();
    if (pos_ != t_.size()) {
      error_ = "trailing characters";
      return fail();
    }
    return {std::move(v), {}};
  }

 private:
  ParseResult fail() {
    return {std::nullopt, error_ + " at byte " + std::to_string(pos_)};
  }

  void skip_ws() {
    while (pos_ < t_.size() && (t_[pos_] == ' ' || t_[pos_] == '\t' || t_[pos_] == '\n' || t_[pos_] == '\r')) ++pos_;
  }

  bool literal(std::string_view word) {
    // The whole word must match, so "nul" or "tru" fail here; "nullx" passes this check and fails
    // afterwards at the caller.
    if (t_.substr(pos_, word.size()) != word) {
      error_ = "invalid literal";
      return false;
    }
    pos_ += word.size();
    return true;
  }

  bool value(Value& out, int depth) {
    if (depth > kMaxDepth) {
      error_ = "nesting too deep";
      return false;
    }
    if (pos_ >= t_.size()) {
      error_ = "unexpected end";
      return false;
    }
    char c = t_[pos_];
    switch (c) {
      case 'n': if (!literal("null")) return false; out = Value(); return true;
      case 't': if (!literal("true")) return false; out = Value(true); return true;
      case 'f': if (!literal("false")) return false; out = Value(false); return true;
      case '"': {
        std::string s;
        if (!string(s)) return false;
        out = Value(std::move(s));
        return true;
      }
      case '[': return array(out, depth);
      case '{': return object(out, depth);
      // Any other first character goes to number, which reports "invalid value" when it is neither
      // a minus nor a digit.
      default: return number(out);
    }
  }

  bool array(Value& out, int depth) {
    ++pos_;
    Array a;
    skip_ws();
    // An empty container is handled before the loop, so "[,]" and "[1,]" are still refused: after
    // a comma a value is required.
    if (pos_ < t_.size() && t_[pos_] == ']') {
      ++pos_;
      out = Value(std::move(a));
      return true;
    }
    for (;;) {
      skip_ws();
      Value v;
      if (!value(v, depth + 1)) return false;
      a.push_back(std::move(v));
      skip_ws();
      if (pos_ < t_.size() && t_[pos_] == ',') { ++pos_; continue; }
      if (pos_ < t_.size() && t_[pos_] == ']') { ++pos_; break; }
      error_ = "expected , or ]";
      return false;
    }
    out = Value(std::move(a));
    return true;
  }

  bool object(Value& out, int depth) {
    ++pos_;
    Object o;
    skip_ws();
    if (pos_ < t_.size() && t_[pos_] == '}') {
      ++pos_;
      out = Value(std::move(o));
      return true;
    }
    for (;;) {
      skip_ws();
      if (pos_ >= t_.size() || t_[pos_] != '"') {
        error_ = "expected a key";
        return false;
      }
      std::string key;
      if (!string(key)) return false;
      skip_ws();
      if (pos_ >= t_.size() || t_[pos_] != ':') {
        error_ = "expected :";
        return false;
      }
      ++pos_;
      skip_ws();
      Value v;
      if (!value(v, depth + 1)) return false;
      o.insert_or_assign(std::move(key), std::move(v));
      skip_ws();
      if (pos_ < t_.size() && t_[pos_] == ',') { ++pos_; continue; }
      if (pos_ < t_.size() && t_[pos_] == '}') { ++pos_; break; }
      error_ = "expected , or }";
      return false;
    }
    out = Value(std::move(o));
    return true;
  }

  bool number(Value& out) {
    size_t start = pos_;
    if (pos_ < t_.size() && t_[pos_] == '-') ++pos_;
    if (pos_ >= t_.size() || !isdigit(t_[pos_])) {
      error_ = "invalid value";
      return false;
    }
    // A leading zero takes no more digits, so "01" stops after the zero and then fails as trailing
    // characters, or as a missing separator inside a container.
    if (t_[pos_] == '0') {
      ++pos_;
    } else {
      while (pos_ < t_.size() && isdigit(t_[pos_])) ++pos_;
    }
    if (pos_ < t_.size() && t_[pos_] == '.') {
      ++pos_;
      if (pos_ >= t_.size() || !isdigit(t_[pos_])) {
        error_ = "invalid number";
        return false;
      }
      while (pos_ < t_.size() && isdigit(t_[pos_])) ++pos_;
    }
    if (pos_ < t_.size() && (t_[pos_] == 'e' || t_[pos_] == 'E')) {
      ++pos_;
      if (pos_ < t_.size() && (t_[pos_] == '+' || t_[pos_] == '-')) ++pos_;
      if (pos_ >= t_.size() || !isdigit(t_[pos_])) {
        error_ = "invalid number";
        return false;
      }
      while (pos_ < t_.size() && isdigit(t_[pos_])) ++pos_;
    }
    double d = 0;
    // from_chars runs only over the slice the grammar above accepted, so any disagreement between
    // the two is reported as an invalid number.
    auto [p, ec] = std::from_chars(t_.data() + start, t_.data() + pos_, d);
    if (ec == std::errc::result_out_of_range) {
      // Too large for a double: JSON allows it, JavaScript reads it as infinity;
      // keep the largest finite value of the sign so that writing stays valid.
      d = t_[start] == '-' ? -1.7976931348623157e308 : 1.7976931348623157e308;
      bool tiny = true;  // underflow gives zero
      for (size_t i = start; i < pos_; ++i) {
        // The sign just after the exponent letter decides: "1e-400" becomes 0, "1e400" the largest
        // finite double and "-1e400" its negative.
        if (t_[i] == 'e' || t_[i] == 'E') { tiny = t_[i + 1] == '-'; break; }
      }
      if (tiny) d = 0;
    } else if (ec != std::errc() || p != t_.data() + pos_) {
      error_ = "invalid number";
      return false;
    }
    out = Value(d);
    return true;
  }

  static int hex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  }

  // Reads exactly four hex digits; on failure pos_ is not advanced, so the error offset points at
  // the escape's digits.
  bool hex4(uint32_t& out) {
    if (pos_ + 4 > t_.size()) {
      error_ = "invalid escape";
      return false;
    }
    out = 0;
    for (int i = 0; i < 4; ++i) {
      int h = hex(t_[pos_ + i]);
      if (h < 0) {
        error_ = "invalid escape";
        return false;
      }
      out = out * 16 + h;
    }
    pos_ += 4;
    return true;
  }

  // UTF-8 encoding in one to four bytes; cp is at most 0x10FFFF here, since the largest surrogate
  // pair combines to exactly that.
  static void put_utf8(std::string& s, uint32_t cp) {
    if (cp < 0x80) {
      s += static_cast<char>(cp);
    } else if (cp < 0x800) {
      s += static_cast<char>(0xC0 | (cp >> 6));
      s += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
      s += static_cast<char>(0xE0 | (cp >> 12));
      s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      s += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      s += static_cast<char>(0xF0 | (cp >> 18));
      s += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
      s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      s += static_cast<char>(0x80 | (cp & 0x3F));
    }
  }

  // Length of a valid UTF-8 sequence at t_[pos_], or 0.
  size_t utf8_len() const {
    auto b = [&](size_t i) { return static_cast<unsigned char>(t_[pos_ + i]); };
    // cont checks the bound before reading, so a sequence cut off by the end of the text gives 0
    // instead of reading past it.
    auto cont = [&](size_t i) { return pos_ + i < t_.size() && (b(i) & 0xC0) == 0x80; };
    unsigned char c = b(0);
    if (c < 0x80) return 1;
    // Lead bytes 0x80 to 0xC1 fall through to 0: continuation bytes cannot start a sequence, and
    // 0xC0 or 0xC1 would only start overlong forms.
    if (c >= 0xC2 && c <= 0xDF) return cont(1) ? 2 : 0;
    if (c >= 0xE0 && c <= 0xEF) {
      if (!cont(1) || !cont(2)) return 0;
      if (c == 0xE0 && b(1) < 0xA0) return 0;  // overlong
      if (c == 0xED && b(1) >= 0xA0) return 0;  // surrogate
      return 3;
    }
    if (c >= 0xF0 && c <= 0xF4) {
      if (!cont(1) || !cont(2) || !cont(3)) return 0;
      // These second-byte limits refuse overlong four-byte forms after 0xF0 and code points above
      // U+10FFFF after 0xF4; leads from 0xF5 up fall through to 0.
      if (c == 0xF0 && b(1) < 0x90) return 0;
      if (c == 0xF4 && b(1) >= 0x90) return 0;
      return 4;
    }
    return 0;
  }

  bool string(std::string& s) {
    ++pos_;  // opening quote
    for (;;) {
      if (pos_ >= t_.size()) {
        error_ = "unterminated string";
        return false;
      }
      unsigned char c = t_[pos_];
      if (c == '"') {
        ++pos_;
        return true;
      }
      // Raw control bytes must be escaped in JSON; bytes from 0x7F upward are checked as UTF-8
      // below instead.
      if (c < 0x20) {
        error_ = "control character in string";
        return false;
      }
      if (c == '\\') {
        ++pos_;
        if (pos_ >= t_.size()) {
          error_ = "invalid escape";
          return false;
        }
        char e = t_[pos_++];
        switch (e) {
          case '"': s += '"'; break;
          case '\\': s += '\\'; break;
          case '/': s += '/'; break;
          case 'b': s += '\b'; break;
          case 'f': s += '\f'; break;
          case 'n': s += '\n'; break;
          case 'r': s += '\r'; break;
          case 't': s += '\t'; break;
          case 'u': {
            uint32_t cp;
            if (!hex4(cp)) return false;
            if (cp >= 0xD800 && cp <= 0xDBFF) {
              uint32_t lo = 0;
              if (t_.substr(pos_, 2) == "\\u") {
                size_t save = pos_;
                pos_ += 2;
                if (!hex4(lo)) return false;
                if (lo >= 0xDC00 && lo <= 0xDFFF) {
                  cp = 0x10000 + ((cp - 0xD800) << 10) + (lo - 0xDC00);
                } else {
                  pos_ = save;  // the next escape is read on its own
                  cp = 0xFFFD;
                }
              } else {
                cp = 0xFFFD;  // lone high surrogate
              }
            } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
              cp = 0xFFFD;  // lone low surrogate
            }
            put_utf8(s, cp);
            break;
          }
          default:
            error_ = "invalid escape";
            return false;
        }
        continue;
      }
      // Unescaped text is copied byte for byte only once utf8_len accepts the whole sequence, so
      // the result is valid UTF-8 like the decoded escapes.
      size_t n = utf8_len();
      if (n == 0) {
        error_ = "invalid UTF-8";
        return false;
      }
      s.append(t_.substr(pos_, n));
      pos_ += n;
    }
  }

  std::string_view t_;
  size_t pos_ = 0;
  std::string error_;
};

// ---------------------------------------------------------------- writer

void write_number(std::string& out, double d) {
  // Infinity and NaN have no JSON form; the reader never yields them, so they come only from
  // values built in code.
  if (!std::isfinite(d)) {
    out += "null";
    return;
  }
  if (d == 0) {
    out += '0';
    return;
  }
  // Integral values below 9007199254740992 in magnitude are printed through int64_t, so 1e6 is
  // written "1000000" and 3.0 "3".
  if (std::floor(d) == d && std::fabs(d) < 9007199254740992.0) {
    out += std::to_string(static_cast<int64_t>(d));
    return;
  }
  char buf[32];
  // Other values get to_chars' shortest form that reads back to the same double, e.g. 0.1 as
  // "0.1".
  auto [p, ec] = std::to_chars(buf, buf + sizeof buf, d);
  out.append(buf, p);
}

void write_string(std::string& out, std::string_view s) {
  static const char* kHex = "0123456789abcdef";
  out += '"';
  for (unsigned char c : s) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      default:
        if (c < 0x20) {
          out += "\\u00";
          out += kHex[c >> 4];
          out += kHex[c & 15];
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  out += '"';
}

void write_value(std::string& out, const Value& v, int indent, int level) {
  auto newline = [&](int lvl) {
    // Compact output (indent -1) gets no line breaks or indentation at all.
    if (indent < 0) return;
    out += '\n';
    out.append(static_cast<size_t>(indent * lvl), ' ');
  };
  switch (v.kind()) {
    case Kind::Null: out += "null"; break;
    case Kind::Bool: out += v.as_bool() ? "true" : "false"; break;
    case Kind::Number: write_number(out, v.as_number()); break;
    case Kind::String: write_string(out, v.as_string()); break;
    case Kind::Array: {
      const Array& a = v.as_array();
      out += '[';
      if (a.empty()) { out += ']'; break; }
      bool first = true;
      for (const Value& e : a) {
        if (!first) out += ',';
        first = false;
        // Each member starts on its own line, indented one level deeper, and the closing bracket
        // returns to the caller's level: pretty {"a":[1]} puts 1 four spaces in and its ] two
        // spaces in.
        newline(level + 1);
        write_value(out, e, indent, level + 1);
      }
      newline(level);
      out += ']';
      break;
    }
    case Kind::Object: {
      const Object& o = v.as_object();
      out += '{';
      if (o.empty()) { out += '}'; break; }
      bool first = true;
      for (const auto& [k, e] : o) {
        if (!first) out += ',';
        first = false;
        newline(level + 1);
        write_string(out, k);
        out += indent < 0 ? ":" : ": ";
        write_value(out, e, indent, level + 1);
      }
      newline(level);
      out += '}';
      break;
    }
  }
}

}  // namespace

ParseResult parse(std::string_view text) { return Reader(text).run(); }

std::string write(const Value& v) {
  std::string out;
  write_value(out, v, -1, 0);
  return out;
}

std::string write_pretty(const Value& v) {
  std::string out;
  write_value(out, v, 2, 0);
  return out;
}

std::string quote(std::string_view text) {
  std::string out;
  write_string(out, text);
  return out;
}

}  // namespace qim::json
