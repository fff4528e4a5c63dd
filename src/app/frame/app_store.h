// What the window needs of the data store: the library's state, the document, the settings
// action, and one change signal naming the top-level collections that changed.
#pragma once

#include <nlohmann/json.hpp>

#include <QObject>
#include <QStringList>

#include <optional>

namespace kh::model {
class Store;
}

namespace kh::app {

class CommandClient;

class AppStore : public QObject {
    Q_OBJECT
public:
    using Json = nlohmann::ordered_json;
    using QObject::QObject;

    virtual bool isReady() const = 0;
    // "loading", "ok", "missing" or "none".
    virtual QString libraryState() const = 0;
    virtual const Json& document() const = 0;
    // Merges `patch` into settings (the store's updateSettings action).
    virtual void updateSettings(const Json& patch) = 0;

    // A message the user must see once (a library file that could not be read was kept aside).
    virtual std::optional<QString> takeNotice() { return std::nullopt; }

    // The full store and the command client behind it, for screens that change the document or
    // reach the library; nothing in stores that only hold a document (widget tests of the frame).
    virtual model::Store* modelStore() { return nullptr; }
    virtual CommandClient* commands() { return nullptr; }

    // Reading helpers over document().
    QString setting(const char* key, const QString& fallback = QString()) const;
    bool settingFlag(const char* key, bool fallback) const;
    int count(const char* collection) const;
    int documentCount() const; // documents that are not gallery photos

Q_SIGNALS:
    // `collections` holds top-level keys ("settings", "people", …); empty means everything.
    void changed(const QStringList& collections);
};

} // namespace kh::app
