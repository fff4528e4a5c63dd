// Asking the operating system whether the person at the computer is its owner, for the privacy
// lock. No credential passes through the program: the system prompts and answers yes or no.
#pragma once

#include "core/util/result.h"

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
};

// The system's facility on this platform (macOS: LocalAuthentication; elsewhere none).
std::unique_ptr<OwnerAuthenticator> makeSystemOwnerAuthenticator();

// The authenticator the commands use: the system's unless replaced (by tests and previews).
OwnerAuthenticator& ownerAuthenticator();
// Replaces it; nullptr puts the system's back.
void setOwnerAuthenticator(std::shared_ptr<OwnerAuthenticator> authenticator);

// A stand-in for tests of the lock: answers from a script and records every prompt's reason.
class ScriptedOwnerAuthenticator : public OwnerAuthenticator {
public:
    bool isAvailable = true;
    std::deque<Result<bool>> answers; // an empty script answers false
    std::vector<std::string> reasons;

    bool available() override { return isAvailable; }
    Result<bool> authenticate(const std::string& reason) override {
        reasons.push_back(reason);
        if (answers.empty())
            return false;
        Result<bool> answer = answers.front();
        answers.pop_front();
        return answer;
    }
};

} // namespace kh::platform
