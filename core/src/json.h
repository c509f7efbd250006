#pragma once
// The core's JSON: the option reader that every generator reads its one
// argument with, and the writer of compact answers.

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace qim {

// ---- Option records ----

// One field of an option record: its name and where its value goes. The
// field's type follows from the target's type: text, flag, list of texts,
// unsigned 32-bit integer, or signed 32-bit integer.
class Field {
 public:
  enum class Kind { text, flag, text_list, u32, i32 };

  Field(std::string_view name, std::string* target) : name_(name), kind_(Kind::text), target_(target) {}
  Field(std::string_view name, bool* target) : name_(name), kind_(Kind::flag), target_(target) {}
  Field(std::string_view name, std::vector<std::string>* target)
      : name_(name), kind_(Kind::text_list), target_(target) {}
  Field(std::string_view name, std::uint32_t* target) : name_(name), kind_(Kind::u32), target_(target) {}
  Field(std::string_view name, std::int32_t* target) : name_(name), kind_(Kind::i32), target_(target) {}

  std::string_view name() const { return name_; }
  Kind kind() const { return kind_; }
  void* target() const { return target_; }

 private:
  std::string_view name_;
  Kind kind_;
  void* target_;
};

// Reads a JSON object (or an array of the fields in declared order) into the
// targets of `fields`, which hold their defaults beforehand. Answers false on
// any error (malformed JSON, wrong type, null, a number out of range or with a
// fraction or exponent, a repeated field, too many array elements, trailing
// text); the targets may then be partly written, and the caller restores the
// whole record's defaults. Unknown fields are skipped whatever they hold.
[[nodiscard]] bool read_fields(std::string_view json, std::span<const Field> fields);

// Reads a record: `Record` is default-constructible with its defaults, and
// `bind(record)` answers the record's fields in declared order. Any error
// gives the defaults, silently.
template <class Record, class Bind>
[[nodiscard]] Record read_record(std::string_view json, Bind bind) {
  Record record{};
  const auto fields = bind(record);
  if (!read_fields(json, std::span<const Field>(fields.data(), fields.size()))) return Record{};
  return record;
}

// A JSON array of strings, or nothing for anything else.
[[nodiscard]] std::optional<std::vector<std::string>> read_text_list(std::string_view json);

// Every generator takes at most 100 values per call, and 0 as 1.
[[nodiscard]] constexpr std::uint32_t clamp_count(std::uint32_t count) {
  return count == 0 ? 1 : (count > 100 ? 100 : count);
}

// ---- Answers ----

// Writes compact JSON: no white space, texts escaped only where JSON must,
// floats in the shortest form that reads back (52.0, 1e+16, null when not
// finite). Commas are placed by the writer.
class JsonWriter {
 public:
  JsonWriter& begin_array();
  JsonWriter& end_array();
  JsonWriter& begin_object();
  JsonWriter& end_object();
  JsonWriter& key(std::string_view name);
  JsonWriter& text(std::string_view value);
  JsonWriter& flag(bool value);
  JsonWriter& integer(std::int64_t value);
  JsonWriter& number(double value);
  JsonWriter& null();

  // A whole array of texts.
  JsonWriter& texts(std::span<const std::string> values);

  const std::string& str() const { return out_; }
  std::string take() { return std::move(out_); }

 private:
  void separate();
  std::string out_;
  bool need_comma_ = false;
};

// The float format on its own (for tests and for writers of plain text).
std::string format_number(double value);

// A JSON array of texts, as one answer.
std::string text_array(std::span<const std::string> values);

}  // namespace qim
