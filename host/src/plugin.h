// The shape every plugin shares: a group name, the list of its commands that
// the page may call (the single source of the permission check), and one
// entry point that answers a call exactly once.
#pragma once

#include <cmath>
#include <cstdint>
#include <optional>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "json.h"

namespace qim {

class Services;

// One call from the page.
struct Call {
  std::string command;         // bare command name, "load" in "plugin:store|load"
  json::Value args;            // the JSON arguments (an object), or the parameters sent beside raw bytes
  std::vector<uint8_t> bytes;  // raw body when the page sent a byte array
  bool has_bytes = false;
};

// The answer to a call: success with a body (JSON, text or raw bytes), or a
// readable error text.
struct Answer {
  enum class Body { Json, Text, Bytes };
  bool ok = true;
  Body body = Body::Json;
  json::Value json;
  std::string text;
  std::vector<uint8_t> bytes;

  static Answer value(json::Value v) { return Answer{true, Body::Json, std::move(v), {}, {}}; }
  static Answer plain(std::string t) { return Answer{true, Body::Text, {}, std::move(t), {}}; }
  static Answer raw(std::vector<uint8_t> b) { return Answer{true, Body::Bytes, {}, {}, std::move(b)}; }
  static Answer error(std::string t) { return Answer{false, Body::Text, {}, std::move(t), {}}; }
};

// Delivers the answer; may be called on any thread.
using Reply = std::function<void(Answer)>;

enum class Runs { Worker, Main };

class Plugin {
 public:
  Plugin() = default;
  Plugin(const Plugin&) = delete;
  Plugin& operator=(const Plugin&) = delete;
  virtual ~Plugin() = default;

  // The group, as in "plugin:" + name + "|" + command.
  virtual std::string_view name() const = 0;
  // The commands window "main" may call. Nothing else of this plugin passes.
  virtual std::span<const std::string_view> allowed() const = 0;
  // Where a command runs: the worker pool (default) or the main thread.
  virtual Runs runs_on(std::string_view /*command*/) const { return Runs::Worker; }
  // Runs an allowed command. Commands the plugin does not implement answer
  // unsupported(). Must call `reply` exactly once.
  virtual void run(Call call, Reply reply) = 0;

  // When the application is built (main thread).
  virtual void start(Services& /*services*/) {}
  // When the application exits, on the main thread: the quick work that needs
  // it (taking the window's state, stopping requests under way). Nothing here
  // waits on a file.
  virtual void exit() {}
  // Then, on a thread of its own: the plugin's writes at exit, which may wait
  // on a folder that does not answer; failures are ignored.
  virtual void write_at_exit() {}

  Answer unsupported(std::string_view command) const {
    return Answer::error("unsupported command: plugin:" + std::string(name()) + "|" + std::string(command));
  }
};

// A number the page sent, when it is a whole number within [lo, hi] (checked
// before any conversion: NaN, infinities and fractions answer nothing).
[[nodiscard]] inline std::optional<int64_t> whole_number(const json::Value* v, int64_t lo, int64_t hi) {
  if (!v || !v->is_number()) return std::nullopt;
  double d = v->as_number();
  if (!(d >= static_cast<double>(lo) && d <= static_cast<double>(hi)) || d != std::floor(d)) return std::nullopt;
  return static_cast<int64_t>(d);
}

// The error text for a missing or mistyped argument.
[[nodiscard]] inline std::string missing_arg(std::string_view command, std::string_view arg) {
  return "invalid args `" + std::string(arg) + "` for command `" + std::string(command) +
         "`: missing or of the wrong type";
}

}  // namespace qim
