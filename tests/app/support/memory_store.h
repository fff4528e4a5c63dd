// An AppStore over an in-memory document, for widget tests of the frame's rules.
#pragma once

#include "app/frame/app_store.h"

namespace kh::test {

// Tests set `ready`, `state` or `doc` directly and call emitChanged to tell listeners, since plain
// field writes emit nothing.
class MemoryStore final : public app::AppStore {
public:
    bool ready = true;
    QString state = QStringLiteral("ok");
    Json doc = Json{{"profile", {{"displayName", "Ana"}, {"givenName", "Ana"}}},
                    {"people", Json::array()},
                    {"documents", Json::array()},
                    {"settings", {{"theme", "light"}, {"researchEnabled", true}, {"onboarded", true}}}};
    int settingsUpdates = 0;

    bool isReady() const override { return ready; }
    QString libraryState() const override { return state; }
    const Json& document() const override { return doc; }
    // Replaces each top-level key of the patch inside doc["settings"] whole, without merging
    // nested objects, counts the call in settingsUpdates and always emits changed with the single
    // key "settings", whatever the patch held.
    void updateSettings(const Json& patch) override {
        ++settingsUpdates;
        for (auto it = patch.begin(); it != patch.end(); ++it)
            doc["settings"][it.key()] = it.value();
        Q_EMIT changed({QStringLiteral("settings")});
    }
    void emitChanged(const QStringList& keys = {}) { Q_EMIT changed(keys); }
};

} // namespace kh::test
