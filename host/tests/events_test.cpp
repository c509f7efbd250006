/*
 * Checks EventHub: delivery_scripts builds one script per listener of the named event, each
 * calling the page's deliver hook with that listener's handler number and a JSON body of event,
 * listen id and payload; unlisten needs the matching event name, and clear removes every listener.
 */
#include <gtest/gtest.h>

#include "plugins/core.h"

namespace qim {
namespace {

TEST(Events, DeliveryReachesEachSubscriptionOfTheEventOnly) {
  EventHub hub;
  uint32_t a = hub.listen("oauth-redirect", 5);
  uint32_t b = hub.listen("oauth-redirect", 9);
  hub.listen("other", 11);
  // The payload holds a double quote, so the expected script shows it escaped inside the JSON
  // string.
  auto scripts = hub.delivery_scripts("oauth-redirect", json::Value("code=4%2F0&state=x\"y"));
  ASSERT_EQ(scripts.size(), 2u);
  EXPECT_EQ(scripts[0], "window.__QIM_HOST__&&window.__QIM_HOST__.deliver(5,{\"event\":\"oauth-redirect\",\"id\":" +
                            std::to_string(a) + ",\"payload\":\"code=4%2F0&state=x\\\"y\"});");
  EXPECT_NE(scripts[1].find("deliver(9,"), std::string::npos);

  hub.unlisten("oauth-redirect", a);
  hub.unlisten("other", b);  // another event's name does not end it
  scripts = hub.delivery_scripts("oauth-redirect", json::Value());
  ASSERT_EQ(scripts.size(), 1u);
  EXPECT_NE(scripts[0].find("deliver(9,"), std::string::npos);

  hub.clear();
  EXPECT_TRUE(hub.delivery_scripts("oauth-redirect", json::Value()).empty());
  EXPECT_TRUE(hub.delivery_scripts("other", json::Value()).empty());
}

}  // namespace
}  // namespace qim
