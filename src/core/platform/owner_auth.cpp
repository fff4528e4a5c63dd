// The replaceable owner authenticator shared by every platform.
#include "core/platform/owner_auth.h"

#include <mutex>

namespace kh::platform {

namespace {

// One mutex serialises both the lazy creation in ownerAuthenticator and the replacement in
// setOwnerAuthenticator.
std::mutex& guard() {
    static std::mutex mutex;
    return mutex;
}

std::shared_ptr<OwnerAuthenticator>& current() {
    static std::shared_ptr<OwnerAuthenticator> authenticator;
    return authenticator;
}

} // namespace

// When nothing is installed (the first call, or after setOwnerAuthenticator(nullptr)), creates the
// system authenticator before returning it.
OwnerAuthenticator& ownerAuthenticator() {
    std::lock_guard lock(guard());
    if (!current())
        current() = makeSystemOwnerAuthenticator();
    return *current();
}

void setOwnerAuthenticator(std::shared_ptr<OwnerAuthenticator> authenticator) {
    std::lock_guard lock(guard());
    current() = std::move(authenticator);
}

} // namespace kh::platform
