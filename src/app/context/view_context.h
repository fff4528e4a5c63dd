// What every view and screen receives: the store (typed reads, actions, change events), the
// command client, the shell's services and navigation. References only, none of them null.
#pragma once

#include <QObject>
#include <QString>

namespace kh::app {

class CommandClient;
class ShellServices;
class StoreAdapter;

// Asks the window to show a route, with an optional argument for the view there (the person to
// select, the research item or note to open, the person to filter the gallery by).
class Navigator : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    void navigate(const QString& route, const QString& argument = QString()) {
        Q_EMIT requested(route, argument);
    }
Q_SIGNALS:
    void requested(const QString& route, const QString& argument);
};

class ViewContext {
public:
    ViewContext(StoreAdapter& store, CommandClient& commands, ShellServices& shell)
        : store_(store)
        , commands_(commands)
        , shell_(shell) {}
    ViewContext(const ViewContext&) = delete;
    ViewContext& operator=(const ViewContext&) = delete;

    StoreAdapter& store() const { return store_; }
    CommandClient& commands() const { return commands_; }
    ShellServices& shell() const { return shell_; }
    Navigator& navigator() const { return navigator_; }
    void navigate(const QString& route, const QString& argument = QString()) const {
        navigator_.navigate(route, argument);
    }

private:
    StoreAdapter& store_;
    CommandClient& commands_;
    ShellServices& shell_;
    mutable Navigator navigator_;
};

} // namespace kh::app
