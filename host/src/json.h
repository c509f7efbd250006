// A small JSON value with a strict reader and two writers: compact (for the
// bridge) and pretty with two spaces (for the files the host keeps). Object
// members are kept in ascending byte order of their keys.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qim::json {

class Value;
using Array = std::vector<Value>;
using Object = std::map<std::string, Value>;

enum class Kind { Null, Bool, Number, String, Array, Object };

class Value {
 public:
  Value() = default;
  Value(std::nullptr_t) {}
  Value(bool b) : kind_(Kind::Bool), bool_(b) {}
  Value(double n) : kind_(Kind::Number), number_(n) {}
  Value(int n) : kind_(Kind::Number), number_(n) {}
  Value(unsigned n) : kind_(Kind::Number), number_(n) {}
  Value(int64_t n) : kind_(Kind::Number), number_(static_cast<double>(n)) {}
  Value(uint64_t n) : kind_(Kind::Number), number_(static_cast<double>(n)) {}
  Value(const char* s) : kind_(Kind::String), string_(s) {}
  Value(std::string s) : kind_(Kind::String), string_(std::move(s)) {}
  Value(std::string_view s) : kind_(Kind::String), string_(s) {}
  Value(Array a) : kind_(Kind::Array), array_(std::make_shared<Array>(std::move(a))) {}
  Value(Object o) : kind_(Kind::Object), object_(std::make_shared<Object>(std::move(o))) {}

  Kind kind() const { return kind_; }
  bool is_null() const { return kind_ == Kind::Null; }
  bool is_bool() const { return kind_ == Kind::Bool; }
  bool is_number() const { return kind_ == Kind::Number; }
  bool is_string() const { return kind_ == Kind::String; }
  bool is_array() const { return kind_ == Kind::Array; }
  bool is_object() const { return kind_ == Kind::Object; }

  bool as_bool() const { return kind_ == Kind::Bool && bool_; }
  double as_number() const { return kind_ == Kind::Number ? number_ : 0.0; }
  const std::string& as_string() const;
  const Array& as_array() const;
  const Object& as_object() const;
  Array& mutable_array();
  Object& mutable_object();

  // Member of an object, or nullptr when this is not an object or has no such key.
  const Value* find(std::string_view key) const;
  // Member text when it is a string, else the fallback.
  std::string string_or(std::string_view key, std::string_view fallback) const;

  bool operator==(const Value& other) const;

 private:
  Kind kind_ = Kind::Null;
  bool bool_ = false;
  double number_ = 0;
  std::string string_;
  // Shared so that copies are cheap; writes go through mutable_*, which copy
  // first when the storage is shared.
  std::shared_ptr<Array> array_;
  std::shared_ptr<Object> object_;
};

struct ParseResult {
  std::optional<Value> value;
  std::string error;  // empty when value is set
};

// Reads exactly one JSON value (RFC 8259) surrounded by optional white space.
// Nesting is limited to 512 levels; a repeated key keeps its last value.
[[nodiscard]] ParseResult parse(std::string_view text);

// Compact form, no white space.
[[nodiscard]] std::string write(const Value& v);
// Two-space indentation and ": " between key and value; an empty object or
// array is written as {} or [].
[[nodiscard]] std::string write_pretty(const Value& v);

// A JSON string literal (with quotes) for the UTF-8 text.
[[nodiscard]] std::string quote(std::string_view text);

}  // namespace qim::json
