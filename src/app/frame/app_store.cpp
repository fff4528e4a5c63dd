/*
 * Read helpers over the store's JSON document: each looks up a key and falls back to a default, or
 * to zero, whenever the key is missing or holds another JSON type.
 */
#include "app/frame/app_store.h"

namespace kh::app {

QString AppStore::setting(const char* key, const QString& fallback) const {
    const Json& doc = document();
    auto settings = doc.find("settings");
    if (settings == doc.end() || !settings->is_object())
        return fallback;
    auto it = settings->find(key);
    // A setting that is present but not a string, such as a number, yields the fallback rather
    // than a converted text.
    return it != settings->end() && it->is_string() ? QString::fromStdString(it->get<std::string>())
                                                    : fallback;
}

bool AppStore::settingFlag(const char* key, bool fallback) const {
    const Json& doc = document();
    auto settings = doc.find("settings");
    if (settings == doc.end() || !settings->is_object())
        return fallback;
    auto it = settings->find(key);
    return it != settings->end() && it->is_boolean() ? it->get<bool>() : fallback;
}

int AppStore::count(const char* collection) const {
    const Json& doc = document();
    auto it = doc.find(collection);
    return it != doc.end() && it->is_array() ? static_cast<int>(it->size()) : 0;
}

int AppStore::documentCount() const {
    const Json& doc = document();
    auto it = doc.find("documents");
    if (it == doc.end() || !it->is_array())
        return 0;
    int n = 0;
    for (const Json& record : *it) {
        auto gallery = record.is_object() ? record.find("gallery") : record.end();
        // Counts every record except objects whose gallery flag is true; for
        // [{"gallery":true},{"gallery":false},{}] it returns 2.
        if (!(record.is_object() && gallery != record.end() && gallery->is_boolean() && gallery->get<bool>()))
            ++n;
    }
    return n;
}

} // namespace kh::app
