// Owner authentication on Linux through PAM: the account's own sign-in password, typed into the
// window, is checked by the PAM service named at build time (a service without its own file falls
// back to the system's "other" stack, which on Debian is the common sign-in stack). The password
// is handed to PAM only inside its conversation and wiped when the one call ends.
#include "core/platform/owner_auth.h"

#include <security/pam_appl.h>

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#ifndef KH_PAM_SERVICE
#define KH_PAM_SERVICE "kinhaven"
#endif

namespace kh::platform {

namespace {

std::string accountName() {
    std::string name;
    const long hint = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::string buffer(hint > 0 ? static_cast<std::size_t>(hint) : 16384, '\0');
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_name)
        name = found->pw_name;
    return name;
}

struct Conversation {
    const util::SecretText* password = nullptr;
    const std::string* user = nullptr;
};

// Answers the password prompt with the typed password and a name prompt with the account's name;
// messages need no answer. PAM frees (and its modules overwrite) the answers it is given.
int converse(int count, const pam_message** messages, pam_response** responses, void* data) {
    if (count <= 0 || count > PAM_MAX_NUM_MSG)
        return PAM_CONV_ERR;
    const auto* conversation = static_cast<const Conversation*>(data);
    auto* answers =
        static_cast<pam_response*>(std::calloc(static_cast<std::size_t>(count), sizeof(pam_response)));
    if (!answers)
        return PAM_BUF_ERR;
    for (int i = 0; i < count; ++i) {
        const char* text = nullptr;
        switch (messages[i]->msg_style) {
        case PAM_PROMPT_ECHO_OFF:
            text = conversation->password ? conversation->password->c_str() : "";
            break;
        case PAM_PROMPT_ECHO_ON:
            text = conversation->user->c_str();
            break;
        default:
            continue;
        }
        answers[i].resp = strdup(text);
        if (!answers[i].resp) {
            for (int j = 0; j < i; ++j)
                if (answers[j].resp) {
                    util::wipeMemory(answers[j].resp, std::strlen(answers[j].resp));
                    std::free(answers[j].resp);
                }
            std::free(answers);
            return PAM_BUF_ERR;
        }
    }
    *responses = answers;
    return PAM_SUCCESS;
}

class PamOwnerAuthenticator : public OwnerAuthenticator {
public:
    explicit PamOwnerAuthenticator(std::string service)
        : service_(std::move(service)) {}

    // Usable when the account has a name and PAM can open a transaction for it with the service.
    bool available() override {
        const std::string user = accountName();
        if (user.empty())
            return false;
        Conversation conversation{nullptr, &user};
        const pam_conv conv{converse, &conversation};
        pam_handle_t* handle = nullptr;
        const int started = pam_start(service_.c_str(), user.c_str(), &conv, &handle);
        if (handle)
            pam_end(handle, started);
        return started == PAM_SUCCESS;
    }

    bool asksForPassword() const override { return true; }

    // Without a typed password nothing can be verified here.
    Result<bool> authenticate(const std::string&) override { return false; }

    Result<bool> authenticateWithPassword(const std::string&, util::SecretText& password) override {
        const std::string user = accountName();
        if (user.empty()) {
            password.wipe();
            return false;
        }
        Conversation conversation{&password, &user};
        const pam_conv conv{converse, &conversation};
        pam_handle_t* handle = nullptr;
        int status = pam_start(service_.c_str(), user.c_str(), &conv, &handle);
        if (status == PAM_SUCCESS)
            status = pam_authenticate(handle, PAM_DISALLOW_NULL_AUTHTOK);
        if (handle)
            pam_end(handle, status);
        password.wipe();
        return status == PAM_SUCCESS;
    }

private:
    std::string service_;
};

} // namespace

std::unique_ptr<OwnerAuthenticator> makePamOwnerAuthenticator(std::string service) {
    return std::make_unique<PamOwnerAuthenticator>(std::move(service));
}

std::unique_ptr<OwnerAuthenticator> makeSystemOwnerAuthenticator() {
    return makePamOwnerAuthenticator(KH_PAM_SERVICE);
}

} // namespace kh::platform
