#pragma once

#include <QString>

namespace kh::app {

// How the lock's settings speak of the computer's owner check, in this platform's words: Touch ID,
// Face ID or Windows Hello where the system offers them, the sign-in password on Linux.
struct OwnerCheckText {
    QString requireTitle;          // the "require" toggle's title
    QString settingsDescription;   // its description in Settings
    QString onboardingDescription; // its description while setting up
    QString settingsUnavailable;   // Settings, when the check is not available
    QString onboardingUnavailable; // setting up, when the check is not available (rich text)
};

const OwnerCheckText& ownerCheckText();

} // namespace kh::app
