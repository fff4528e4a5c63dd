// The "Privacy & locking" card: whether and when the app locks, offered only when this computer
// can confirm its owner.
#pragma once

#include "app/settings/settings_card.h"

namespace kh::app {

class Select;
class ToggleRow;

class PrivacyCard : public SettingsCard {
    Q_OBJECT
public:
    explicit PrivacyCard(ViewContext& context);
    void refresh() override;
    void shown() override;

    // The privacy settings as stored, with the defaults filled in for what is absent.
    static Json privacyOf(const Json& settings);

private:
    void write(const char* key, const Json& value);
    void setAvailable(std::optional<bool> available);

    QWidget* rows_;
    QLabel* unavailable_;
    ToggleRow* requireAuth_;
    ToggleRow* lockOnStart_;
    ToggleRow* inactivity_;
    QWidget* timeoutField_; // the timeout select, shown while the inactivity lock is on
    Select* timeout_;
    ToggleRow* lockOnSleep_;
};

} // namespace kh::app
