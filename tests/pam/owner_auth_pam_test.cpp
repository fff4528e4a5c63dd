// The privacy lock's PAM check, run under pam_wrapper: the test's own service stack checks the
// password against a small pam_matrix file instead of the machine's real accounts.
#include "core/library/commands.h"
#include "core/platform/owner_auth.h"
#include "core/util/json.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

namespace kh::platform {
namespace {

std::string me() {
    const passwd* entry = getpwuid(geteuid());
    return entry ? entry->pw_name : "";
}

// The wrapped service "kinhaven-test" reads its accounts from PAM_MATRIX_PASSWD.
class PamOwnerAuthTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::getenv("PAM_WRAPPER"))
            GTEST_SKIP() << "run through ctest, which preloads pam_wrapper";
        test::writeFile(dir_ / "passdb", me() + ":correct horse:kinhaven-test\n");
        setenv("PAM_MATRIX_PASSWD", (dir_ / "passdb").c_str(), 1);
    }
    void TearDown() override { setOwnerAuthenticator(nullptr); }
    test::TempDir dir_;
};

Result<bool> check(const std::string& typed) {
    auto auth = makePamOwnerAuthenticator("kinhaven-test");
    util::SecretText password(typed.data(), typed.size());
    auto verified = auth->authenticateWithPassword("unlock Kinhaven", password);
    EXPECT_TRUE(password.empty()) << "the password outlived the call";
    return verified;
}

TEST_F(PamOwnerAuthTest, OnlyTheAccountsOwnPasswordVerifies) {
    auto auth = makePamOwnerAuthenticator("kinhaven-test");
    EXPECT_TRUE(auth->available());
    EXPECT_TRUE(auth->asksForPassword());

    struct Case {
        const char* typed;
        bool verified;
    };
    for (const Case& c : {Case{"correct horse", true}, Case{"correct horse ", false},
                          Case{"Correct horse", false}, Case{"", false}}) {
        auto verified = check(c.typed);
        ASSERT_TRUE(verified.ok()) << verified.error();
        EXPECT_EQ(*verified, c.verified) << '"' << c.typed << '"';
    }
    // Without a typed password nothing is verified, and repeated tries keep working.
    EXPECT_FALSE(*auth->authenticate("unlock Kinhaven"));
    EXPECT_TRUE(*check("correct horse"));
}

TEST_F(PamOwnerAuthTest, AnotherAccountsPasswordDoesNotVerify) {
    test::writeFile(dir_ / "passdb", std::string("someone-else:correct horse:kinhaven-test\n"));
    EXPECT_FALSE(*check("correct horse"));
}

TEST_F(PamOwnerAuthTest, CommandsAnswerThroughPam) {
    setOwnerAuthenticator(makePamOwnerAuthenticator("kinhaven-test"));
    auto table = library::makeCommandTable();
    auto answer = table->call("os_auth_available", kh::Json::object());
    ASSERT_TRUE(answer.ok()) << answer.error();
    EXPECT_EQ(*answer, true);
    // The command carries no password, so on its own it never verifies anyone.
    answer = table->call("os_authenticate", {{"reason", "unlock Kinhaven"}});
    ASSERT_TRUE(answer.ok()) << answer.error();
    EXPECT_EQ(*answer, false);
}

} // namespace
} // namespace kh::platform
