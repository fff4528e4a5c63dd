// Owner authentication through the commands: the system's answer on this platform and the
// scripted stand-in the lock's tests use.
#include "core/library/commands.h"
#include "core/platform/owner_auth.h"

#include <gtest/gtest.h>

namespace {

using kh::library::Json;

// On Linux the owner proves themselves with their sign-in password, typed into the lock's own
// field; the command that has no password to give never verifies anyone.
TEST(OwnerAuth, LinuxNeverVerifiesWithoutAPassword) {
#ifdef __APPLE__
    GTEST_SKIP() << "macOS asks LocalAuthentication, which needs a person at the computer";
#else
    kh::platform::setOwnerAuthenticator(nullptr);
    auto table = kh::library::makeCommandTable();
    EXPECT_TRUE(table->call("os_auth_available", Json::object())->is_boolean());
    EXPECT_EQ(*table->call("os_authenticate", {{"reason", "unlock Kinhaven"}}), Json(false));
#endif
}

TEST(OwnerAuth, ScriptedAnswersReachTheCommands) {
    auto scripted = std::make_shared<kh::platform::ScriptedOwnerAuthenticator>();
    scripted->answers = {true, false, kh::fail("failed to receive message from authentication callback")};
    kh::platform::setOwnerAuthenticator(scripted);
    auto table = kh::library::makeCommandTable();
    EXPECT_EQ(*table->call("os_auth_available", Json::object()), Json(true));
    EXPECT_EQ(*table->call("os_authenticate", {{"reason", "unlock Kinhaven"}}), Json(true));
    EXPECT_EQ(*table->call("os_authenticate", {{"reason", "unlock Kinhaven"}}), Json(false));
    auto closed = table->call("os_authenticate", {{"reason", "unlock Kinhaven"}});
    ASSERT_FALSE(closed.ok());
    EXPECT_EQ(closed.error(), "failed to receive message from authentication callback");
    EXPECT_EQ(scripted->reasons, std::vector<std::string>(3, "unlock Kinhaven"));
    kh::platform::setOwnerAuthenticator(nullptr);
}

} // namespace
