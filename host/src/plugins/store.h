// Key-value stores kept as JSON files in the application's data folder.
#pragma once

#include <map>
#include <memory>
#include <mutex>

#include "plugin.h"

namespace qim {

class StorePlugin final : public Plugin {
 public:
  // `folder`: where store files live (the data folder); may be set later by start().
  explicit StorePlugin(std::string folder = {}) : folder_(std::move(folder)) {}

  std::string_view name() const override { return "store"; }
  std::span<const std::string_view> allowed() const override;
  void run(Call call, Reply reply) override { reply(answer(call)); }
  void start(Services& services) override;
  // Writes every open store whose memory differs from its file, after the
  // save under way on it; failures are ignored.
  void write_at_exit() override;

  // One call, on the calling thread.
  Answer answer(const Call& call);

 private:
  struct Store {
    std::mutex mutex;
    std::string file;
    json::Object entries;
    json::Object defaults;
    bool auto_save = false;
    // The file existed but could not be read or parsed: it is kept beside the
    // new file before the first save replaces it.
    bool keep_old_file = false;
    // Memory holds what the file does not (yet).
    bool unsaved = true;

    // Entries from the defaults and the file.
    void read_file();
  };

  std::shared_ptr<Store> find(const json::Value& args, std::string* error);
  Answer load(const Call& call);
  static std::optional<std::string> save(Store& store);

  std::string folder_;
  std::mutex mutex_;  // over the set of open stores
  std::map<uint32_t, std::shared_ptr<Store>> stores_;
  std::map<std::string, uint32_t> by_file_;
  uint32_t next_rid_ = 1;
};

}  // namespace qim
