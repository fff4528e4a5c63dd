// Owner authentication on macOS with LocalAuthentication: Touch ID, a paired watch or the
// account password (policy LAPolicyDeviceOwnerAuthentication).
#include "core/platform/owner_auth.h"

#import <Foundation/Foundation.h>
#import <LocalAuthentication/LocalAuthentication.h>

#include <condition_variable>
#include <mutex>
#include <optional>

namespace kh::platform {

namespace {

// A one-message channel: the reply block owns the sending end; when the block is destroyed
// without having sent, the channel closes and the waiting side learns that no answer will come.
struct Channel {
    std::mutex mutex;
    std::condition_variable changed;
    std::optional<bool> message;
    bool closed = false;
};

class Sender {
public:
    explicit Sender(std::shared_ptr<Channel> channel)
        : channel_(std::move(channel)) {}
    ~Sender() {
        std::lock_guard lock(channel_->mutex);
        channel_->closed = true;
        channel_->changed.notify_all();
    }
    void send(bool verified) const {
        std::lock_guard lock(channel_->mutex);
        if (!channel_->message)
            channel_->message = verified;
        channel_->changed.notify_all();
    }

private:
    std::shared_ptr<Channel> channel_;
};

class LocalAuthenticator : public OwnerAuthenticator {
public:
    // The policy can always fall back to the account password.
    bool available() override { return true; }

    Result<bool> authenticate(const std::string& reason) override {
        auto channel = std::make_shared<Channel>();
        LAContext* context = [LAContext new];
        {
            NSString* text = [[NSString alloc] initWithBytes:reason.data()
                                                      length:reason.size()
                                                    encoding:NSUTF8StringEncoding];
            auto sender = std::make_shared<Sender>(channel);
            void (^reply)(BOOL, NSError*) = [^(BOOL success, NSError* error) {
              // Every failure kind (failed, cancelled by user, system or app, no passcode,
              // biometry unavailable, not enrolled, locked out, invalid context, not
              // interactive, other) means "not verified".
              (void)error;
              sender->send(success == YES);
            } copy];
            sender.reset(); // the block now holds the only sending end
            [context evaluatePolicy:LAPolicyDeviceOwnerAuthentication localizedReason:text reply:reply];
#if !__has_feature(objc_arc)
            [text release];
            [reply release];
#endif
        }
        std::optional<bool> message;
        {
            std::unique_lock lock(channel->mutex);
            channel->changed.wait(lock, [&] { return channel->message.has_value() || channel->closed; });
            message = channel->message;
        }
#if !__has_feature(objc_arc)
        [context release];
#endif
        if (message)
            return *message;
        return fail("failed to receive message from authentication callback");
    }
};

} // namespace

std::unique_ptr<OwnerAuthenticator> makeSystemOwnerAuthenticator() {
    return std::make_unique<LocalAuthenticator>();
}

} // namespace kh::platform
