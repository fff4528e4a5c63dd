// Asking the operating system whether the person at the computer is its owner, for the privacy
// lock. On macOS the system prompts and answers yes or no; on Linux the window asks for the
// account's own sign-in password and hands it straight to PAM, wiping it after the one call.
#pragma once

#include "core/util/result.h"
#include "core/util/secret_text.h"

#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace kh::platform {

class OwnerAuthenticator {
public:
    virtual ~OwnerAuthenticator() = default;
    // Whether owner authentication can be offered here at all.
    virtual bool available() = 0;
    // Prompts with `reason` and waits for the system's answer: true only when the owner was
    // verified; cancelling or failing is false. An error only when no answer could be had.
    virtual Result<bool> authenticate(const std::string& reason) = 0;

    // Whether the owner proves themselves by typing their account password into the window
    // (PAM) rather than in a prompt of the system's own.
    virtual bool asksForPassword() const { return false; }
    // Checks the typed password; wipes it before returning, whatever the outcome. Where the
    // system prompts by itself the password is not used.
    virtual Result<bool> authenticateWithPassword(const std::string& reason, util::SecretText& password) {
        password.wipe();
        return authenticate(reason);
    }
};

// The system's facility on this platform (macOS: LocalAuthentication; Linux: PAM with the
// service named when the program was built).
std::unique_ptr<OwnerAuthenticator> makeSystemOwnerAuthenticator();

#ifdef __linux__
// PAM with the given service name, for the account the program runs as.
std::unique_ptr<OwnerAuthenticator> makePamOwnerAuthenticator(std::string service);
#endif

// The authenticator the commands use: the system's unless replaced (by tests and previews).
OwnerAuthenticator& ownerAuthenticator();
// Replaces it; nullptr puts the system's back.
void setOwnerAuthenticator(std::shared_ptr<OwnerAuthenticator> authenticator);

// A stand-in for tests of the lock: answers from a script and records every prompt's reason.
class ScriptedOwnerAuthenticator : public OwnerAuthenticator {
public:
    bool isAvailable = true;
    bool withPassword = false;
    std::deque<Result<bool>> answers; // an empty script answers false
    std::vector<std::string> reasons;
    std::vector<std::string> passwords; // what reached the authenticator, for tests only

    bool available() override { return isAvailable; }
    bool asksForPassword() const override { return withPassword; }
    Result<bool> authenticate(const std::string& reason) override {
        reasons.push_back(reason);
        if (answers.empty())
            return false;
        Result<bool> answer = answers.front();
        answers.pop_front();
        return answer;
    }
    Result<bool> authenticateWithPassword(const std::string& reason, util::SecretText& password) override {
        passwords.emplace_back(password.c_str(), password.size());
        password.wipe();
        return authenticate(reason);
    }
};

} // namespace kh::platform
