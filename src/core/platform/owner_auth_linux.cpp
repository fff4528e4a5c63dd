// Owner authentication on Linux: there is no desktop-independent facility that verifies the
// computer's owner (polkit checks administrator rights and needs a running agent), so it is not
// offered, and authenticate never answers true.
#include "core/platform/owner_auth.h"

namespace kh::platform {

namespace {

class UnavailableOwnerAuthenticator : public OwnerAuthenticator {
public:
    bool available() override { return false; }
    Result<bool> authenticate(const std::string&) override { return false; }
};

} // namespace

std::unique_ptr<OwnerAuthenticator> makeSystemOwnerAuthenticator() {
    return std::make_unique<UnavailableOwnerAuthenticator>();
}

} // namespace kh::platform
