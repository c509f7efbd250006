// The groups that come with the host itself: app, event, image, menu, path,
// resources, tray, webview and window. Only the event group and the app's
// identity queries do anything here; the page uses no other command of them.
#pragma once

#include <map>
#include <mutex>
#include <vector>

#include "plugin.h"

namespace qim {

// Groups whose allowed commands answer "unsupported command", except the
// app's identity queries.
class CoreGroup final : public Plugin {
 public:
  CoreGroup(std::string_view name, std::span<const std::string_view> allowed) : name_(name), allowed_(allowed) {}
  std::string_view name() const override { return name_; }
  std::span<const std::string_view> allowed() const override { return allowed_; }
  void run(Call call, Reply reply) override;

 private:
  std::string_view name_;
  std::span<const std::string_view> allowed_;
};

// The nine groups, in the order app, event, image, menu, path, resources,
// tray, webview, window.
std::vector<std::unique_ptr<Plugin>> core_groups(class EventHub& hub);

// Subscriptions of the page to host events.
class EventHub {
 public:
  // Answers the subscription id.
  uint32_t listen(std::string event, uint32_t handler);
  void unlisten(std::string_view event, uint32_t id);
  // Drops every subscription: a new page load starts with none (its handler
  // numbers start again, so old ones would reach the wrong functions).
  void clear();
  // The scripts that deliver `payload` to every subscription of `event`.
  std::vector<std::string> delivery_scripts(std::string_view event, const json::Value& payload) const;

 private:
  struct Subscription {
    std::string event;
    uint32_t id, handler;
  };
  mutable std::mutex mutex_;
  std::vector<Subscription> subs_;
  uint32_t next_id_ = 1;
};

class EventPlugin final : public Plugin {
 public:
  EventPlugin(EventHub& hub) : hub_(hub) {}
  std::string_view name() const override { return "event"; }
  std::span<const std::string_view> allowed() const override;
  // emit delivers through the page, so it runs on the main thread.
  Runs runs_on(std::string_view command) const override {
    return command == "emit" ? Runs::Main : Runs::Worker;
  }
  void start(Services& services) override { services_ = &services; }
  void run(Call call, Reply reply) override;

 private:
  EventHub& hub_;
  Services* services_ = nullptr;
};

}  // namespace qim
