/*
 * Builds the platform's wording for the owner check, once per process, for the lock's Settings
 * card and for setup. On Linux the check is the sign-in password; elsewhere it is Touch ID, Face
 * ID or Windows Hello. The platform branch is chosen at compile time, and the strings are
 * translated when ownerCheckText() is first called.
 */
#include "app/settings/owner_check_text.h"

#include <QCoreApplication>

namespace kh::app {

namespace {

// Every string here is translated in the fixed "OwnerCheckText" context, whichever class asks for
// the text.
QString tr(const char* text) {
    return QCoreApplication::translate("OwnerCheckText", text);
}

OwnerCheckText make() {
#ifdef Q_OS_LINUX
    return {
        tr("Require your sign\u2011in password to unlock"),
        tr("The password you use to sign in to this computer. The app never keeps it."),
        tr("The password you use to sign in to this computer. The app never keeps it."),
        tr("App locking needs this computer's sign\u2011in password check, and it isn't available to the "
           "app here \u2014 so locking is turned off. The app never uses a separate password."),
        tr("The privacy lock uses <b>the password you sign in to this computer with</b>, and the app "
           "can't check it here \u2014 so there's nothing to lock and unlock with. Your data still stays "
           "entirely on this computer. If the check becomes available later, you can turn the lock on any "
           "time from <b>Settings</b>.")};
#else
    return {
        tr("Require Touch ID / Windows Hello / Face ID to unlock"),
        tr("Falls back to your computer's normal sign\u2011in if biometrics aren't available."),
        tr("If biometrics aren't available, your computer's normal sign\u2011in is used instead."),
        tr("App locking needs Touch ID, Face ID or Windows Hello, and this computer doesn't have a supported "
           "method available \u2014 so locking is turned off. The app never uses a separate password."),
        tr("The privacy lock uses <b>Touch ID, Windows Hello or Face ID</b>, and this device doesn't have "
           "one of those set up \u2014 so there's nothing to lock and unlock with here. Your data still "
           "stays entirely on this computer. If you set up Windows Hello (or Touch ID) later, you can turn "
           "the lock on any time from <b>Settings</b>.")};
#endif
}

} // namespace

const OwnerCheckText& ownerCheckText() {
    // The function-local static is built on the first call, which also runs the translation. A
    // translator installed after that first call does not change these texts.
    static const OwnerCheckText text = make();
    return text;
}

} // namespace kh::app
