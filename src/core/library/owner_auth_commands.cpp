// os_auth_available and os_authenticate: the privacy lock's questions to the operating system.
#include "core/library/owner_auth_commands.h"

#include "core/platform/owner_auth.h"

namespace kh::library {

void bindOwnerAuthCommands(CommandTable& table) {
    table.bind("os_auth_available", [](const CommandArgs&, const ProgressSink&) -> Answer {
        return Json(platform::ownerAuthenticator().available());
    });
    table.bind("os_authenticate", [](const CommandArgs& args, const ProgressSink&) -> Answer {
        auto verified = platform::ownerAuthenticator().authenticate(args.text("reason"));
        if (!verified)
            return verified.failure();
        return Json(*verified);
    });
}

} // namespace kh::library
