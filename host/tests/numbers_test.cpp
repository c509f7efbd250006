// Numbers the page sends are checked before they are converted: ids,
// handlers and flags must be whole numbers within range.
#include <gtest/gtest.h>

#include <limits>

#include "plugins/core.h"
#include "plugins/services_plugins.h"
#include "plugins/store.h"
#include "support.h"

namespace qim {
namespace {

// Numbers that no id, handler or mask may be.
const double kBad[] = {-1, 0.5, -0.5, 4294967296.0, 1e300, -1e300, std::numeric_limits<double>::max()};

// Builds a Call, runs it and returns the Answer passed to the callback. The callback writes into a
// local captured by reference, so only an answer given before p.run returns is seen. Otherwise a
// default Answer comes back.
Answer run(Plugin& p, std::string command, json::Object args) {
  Call c;
  c.command = std::move(command);
  c.args = json::Value(std::move(args));
  Answer out;
  p.run(std::move(c), [&](Answer a) { out = std::move(a); });
  return out;
}

// whole_number takes a pointer and an inclusive range. UINT32_MAX (4294967295) itself passes,
// while 4294967296.0 in kBad is one past it and fails. A string or a null pointer yields an empty
// result rather than a conversion.
TEST(Numbers, WholeNumberTakesOnlyWholeNumbersInRange) {
  const json::Value good(42.0), low(0.0), high(4294967295.0), text("42");
  EXPECT_EQ(whole_number(&good, 0, UINT32_MAX), 42);
  EXPECT_EQ(whole_number(&low, 0, UINT32_MAX), 0);
  EXPECT_EQ(whole_number(&high, 0, UINT32_MAX), 4294967295);
  EXPECT_FALSE(whole_number(&text, 0, UINT32_MAX));
  EXPECT_FALSE(whole_number(nullptr, 0, UINT32_MAX));
  for (double d : kBad) {
    json::Value v(d);
    EXPECT_FALSE(whole_number(&v, 0, UINT32_MAX)) << d;
  }
}

TEST(Numbers, StoreResourceIds) {
  test::TempDir dir;
  StorePlugin store{dir.path()};
  // The id comes from a real load. The final keys call with that id succeeds, which shows the
  // rejections in the loop come from the number check and not from a missing store.
  Answer rid = run(store, "load", {{"path", json::Value("qim.json")}});
  ASSERT_TRUE(rid.ok);
  for (double d : kBad) {
    Answer a = run(store, "keys", {{"rid", json::Value(d)}});
    EXPECT_FALSE(a.ok) << d;
    // rfind(prefix, 0) == 0 is a prefix test: the text must start with the resource-id message,
    // whatever number follows.
    EXPECT_EQ(a.text.rfind("store not found: resource id ", 0), 0u) << a.text;
  }
  EXPECT_TRUE(run(store, "keys", {{"rid", rid.json}}).ok);
}

TEST(Numbers, EventHandlersAndSubscriptionIds) {
  EventHub hub;
  EventPlugin events(hub);
  for (double d : kBad) {
    Answer listen = run(events, "listen", {{"event", json::Value("e")}, {"handler", json::Value(d)}});
    EXPECT_EQ(listen.text, "invalid args `handler` for command `listen`: missing or of the wrong type") << d;
    Answer unlisten = run(events, "unlisten", {{"event", json::Value("e")}, {"id", json::Value(d)}});
    EXPECT_EQ(unlisten.text, "invalid args `id` for command `unlisten`: missing or of the wrong type") << d;
  }
  // None of the rejected listen calls may have registered anything. A valid handler 7 then yields
  // exactly one delivery script for "e".
  EXPECT_TRUE(hub.delivery_scripts("e", json::Value()).empty());
  EXPECT_TRUE(run(events, "listen", {{"event", json::Value("e")}, {"handler", json::Value(7)}}).ok);
  EXPECT_EQ(hub.delivery_scripts("e", json::Value()).size(), 1u);
}

TEST(Numbers, WindowStateFlags) {
  test::TempDir dir;
  test::FakeServices services(dir.path());
  test::InlineExecutor writes;
  WindowStatePlugin plugin(writes, dir / "config");
  plugin.start(services);
  for (double d : kBad) {
    Answer a = run(plugin, "restore_state", {{"label", json::Value("main")}, {"flags", json::Value(d)}});
    EXPECT_FALSE(a.ok) << d;
  }
  // The same label with flags 1 succeeds, so the failures in the loop come from the flag value
  // alone, not from the label or the setup.
  EXPECT_TRUE(run(plugin, "restore_state", {{"label", json::Value("main")}, {"flags", json::Value(1)}}).ok);
}

}  // namespace
}  // namespace qim
