/*
 * Keeps JSON key-value stores in files under the data folder. load maps each file to a resource
 * id, reusing the id when the file is already loaded. Every other command finds the Store by that
 * id and works on its entries under the store's own mutex. Entries start as the defaults overlaid
 * by the file's content, and unsaved tracks whether the disk may differ from memory. save first
 * keeps aside a file whose content could not be read, then replaces the file; write_at_exit saves
 * every store still unsaved.
 */
#include "plugins/store.h"

#include "files.h"
#include "services.h"

namespace qim {

namespace {

constexpr std::string_view kCommands[] = {"clear", "delete", "entries", "get",   "get_store", "has",    "keys",
                                          "length", "load",   "reload",  "reset", "save",      "set",    "values"};

// A store file name: a relative path that stays inside the folder.
bool valid_store_path(std::string_view p) {
  // Empty, absolute and NUL-containing names are refused outright.
  if (p.empty() || p.front() == '/' || p.find('\0') != std::string_view::npos) return false;
  size_t i = 0;
  // i runs up to size, so a trailing slash yields an empty last part: "a/", "a//b" and "a/../b"
  // are refused, while "a/b.json" passes.
  while (i <= p.size()) {
    size_t j = p.find('/', i);
    if (j == std::string_view::npos) j = p.size();
    std::string_view part = p.substr(i, j - i);
    if (part.empty() || part == "." || part == "..") return false;
    i = j + 1;
  }
  return true;
}

// Reads a store file: its entries, or an empty store when the file is
// missing, unreadable or not a JSON object. `keep` says whether the file held
// something that a save must not destroy, `read` whether it was read whole.
json::Object read_store(const std::string& file, bool* keep, bool* read) {
  ReadError error;
  auto text = read_whole_file(file, &error);
  *keep = false;
  *read = false;
  // keep is set when the read fails for a reason other than a missing file.
  if (!text) {
    *keep = !error.missing;
    return {};
  }
  // An object gives read true. Other non-empty text gives keep true, and an empty file gives
  // neither.
  auto parsed = json::parse(*text);
  if (parsed.value && parsed.value->is_object()) {
    *read = true;
    return parsed.value->as_object();
  }
  *keep = !text->empty();
  return {};
}

}  // namespace

std::span<const std::string_view> StorePlugin::allowed() const { return kCommands; }

void StorePlugin::start(Services& services) {
  // A folder given to the constructor wins over the data folder.
  if (folder_.empty()) folder_ = services.folders().data;
}

std::shared_ptr<StorePlugin::Store> StorePlugin::find(const json::Value& args, std::string* error) {
  const json::Value* rid = args.find("rid");
  // A missing or non-number rid is a missing-argument error.
  if (!rid || !rid->is_number()) {
    *error = missing_arg("store", "rid");
    return nullptr;
  }
  auto id = whole_number(rid, 0, UINT32_MAX);
  std::lock_guard lock(mutex_);
  // A number that whole_number refuses is reported as not found, quoting the rid as sent.
  auto it = id ? stores_.find(static_cast<uint32_t>(*id)) : stores_.end();
  if (it == stores_.end()) {
    *error = "store not found: resource id " + json::write(*rid);
    return nullptr;
  }
  return it->second;
}

void StorePlugin::Store::read_file() {
  bool read = false;
  // File entries override defaults: defaults {a:1,b:2} with file {b:3} give {a:1,b:3}, and unsaved
  // is true because defaults is non-empty.
  entries = defaults;
  for (auto& [k, v] : read_store(file, &keep_old_file, &read)) entries.insert_or_assign(k, v);
  // The file holds exactly what memory holds only when it was read whole and
  // no default was added to it.
  unsaved = !read || !defaults.empty();
}

std::optional<std::string> StorePlugin::save(Store& s) {
  // The old content is kept aside once, before the first replacement; if that fails nothing is
  // replaced.
  if (s.keep_old_file) {
    Kept kept = keep_beside(s.file);
    if (!kept.path) {
      return "cannot keep the unreadable store file " + s.file + " before replacing it: " + kept.error;
    }
    s.keep_old_file = false;
  }
  auto error = replace_file(s.file, json::write_pretty(json::Value(s.entries)));
  // unsaved is cleared only when the file was written.
  if (!error) s.unsaved = false;
  return error;
}

Answer StorePlugin::load(const Call& call) {
  const json::Value* path = call.args.find("path");
  if (!path || !path->is_string()) return Answer::error(missing_arg("load", "path"));
  if (!valid_store_path(path->as_string())) return Answer::error("invalid store path: " + path->as_string());
  if (folder_.empty()) return Answer::error("no data folder (no usable home folder): the store is not kept");
  std::string file = folder_ + "/" + path->as_string();

  std::lock_guard lock(mutex_);
  // A file already loaded answers its existing rid, and this call's options are ignored.
  if (auto it = by_file_.find(file); it != by_file_.end()) return Answer::value(json::Value(it->second));

  auto store = std::make_shared<Store>();
  store->file = file;
  if (const json::Value* options = call.args.find("options")) {
    if (const json::Value* d = options->find("defaults"); d && d->is_object()) store->defaults = d->as_object();
    if (const json::Value* a = options->find("autoSave")) {
      // A true value or a positive number turns on a save after each change.
      store->auto_save = a->as_bool() || (a->is_number() && a->as_number() > 0);
    }
  }
  // Copies left by a save that never finished hold the store's secrets too.
  remove_stale_temporaries(file);
  store->read_file();

  uint32_t rid = next_rid_++;
  stores_.emplace(rid, store);
  by_file_.emplace(file, rid);
  return Answer::value(json::Value(rid));
}

Answer StorePlugin::answer(const Call& call) {
  const std::string& c = call.command;
  if (c == "load") return load(call);
  if (c == "get_store") {
    const json::Value* path = call.args.find("path");
    if (!path || !path->is_string()) return Answer::error(missing_arg(c, "path"));
    std::lock_guard lock(mutex_);
    // Answers null when that path has not been loaded.
    auto it = by_file_.find(folder_ + "/" + path->as_string());
    return Answer::value(it == by_file_.end() ? json::Value() : json::Value(it->second));
  }

  std::string error;
  auto store = find(call.args, &error);
  if (!store) return Answer::error(error);
  // find releases the plugin lock on return, so a slow save holds only this store.
  std::lock_guard lock(store->mutex);
  auto& entries = store->entries;
  auto key = [&]() -> const json::Value* {
    const json::Value* k = call.args.find("key");
    return k && k->is_string() ? k : nullptr;
  };
  bool changed = false;
  Answer out = Answer::value(json::Value());

  if (c == "get" || c == "has") {
    const json::Value* k = key();
    if (!k) return Answer::error(missing_arg(c, "key"));
    auto it = entries.find(k->as_string());
    bool exists = it != entries.end();
    if (c == "has") return Answer::value(json::Value(exists));
    // get answers [value, exists], with a null value when the key is absent.
    return Answer::value(json::Array{exists ? it->second : json::Value(), json::Value(exists)});
  } else if (c == "set") {
    const json::Value* k = key();
    if (!k) return Answer::error(missing_arg(c, "key"));
    const json::Value* v = call.args.find("value");
    entries.insert_or_assign(k->as_string(), v ? *v : json::Value());
    changed = true;
  } else if (c == "delete") {
    const json::Value* k = key();
    if (!k) return Answer::error(missing_arg(c, "key"));
    // Answers whether the key existed; only then does the store count as changed.
    changed = entries.erase(k->as_string()) > 0;
    out = Answer::value(json::Value(changed));
  } else if (c == "save") {
    if (auto err = save(*store)) return Answer::error("cannot save store " + store->file + ": " + *err);
    return out;
  } else if (c == "keys" || c == "values" || c == "entries") {
    json::Array list;
    for (const auto& [k, v] : entries) {
      if (c == "keys") list.emplace_back(k);
      else if (c == "values") list.push_back(v);
      else list.emplace_back(json::Array{json::Value(k), v});
    }
    return Answer::value(json::Value(std::move(list)));
  } else if (c == "length") {
    return Answer::value(json::Value(static_cast<uint64_t>(entries.size())));
  } else if (c == "clear") {
    // Clearing an empty store changes nothing, so nothing is saved.
    changed = !entries.empty();
    entries.clear();
  } else if (c == "reset") {
    entries = store->defaults;
    changed = true;
  } else if (c == "reload") {
    // Re-reads the file, dropping changes not yet saved, and sets unsaved anew.
    store->read_file();
    return out;
  } else {
    return unsupported(c);
  }
  if (changed) store->unsaved = true;
  if (changed && store->auto_save) {
    if (auto err = save(*store)) return Answer::error("cannot save store " + store->file + ": " + *err);
  }
  return out;
}

void StorePlugin::write_at_exit() {
  // The pointers are copied so that mutex_ is not held while files are written.
  std::vector<std::shared_ptr<Store>> open;
  {
    std::lock_guard lock(mutex_);
    for (auto& [rid, store] : stores_) open.push_back(store);
  }
  // Each store after the save under way on it, if any; only what that save
  // has not put on disk is written.
  for (auto& store : open) {
    std::lock_guard store_lock(store->mutex);
    if (store->unsaved) (void)save(*store);
  }
}

}  // namespace qim
