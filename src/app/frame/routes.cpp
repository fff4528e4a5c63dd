/*
 * A fixed table of the app's navigation routes, each with an id, a translated label, an icon name
 * and an optional extra text that only "about" sets. The table is a function-local static, built
 * and translated on the first call to routes() and then returned by reference; findRoute searches
 * it by id.
 */
#include "app/frame/routes.h"

#include <QCoreApplication>

namespace kh::app {

const QList<Route>& routes() {
    // Entry order is kept exactly as written, so any list built from routes() shows the entries in
    // this order.
    static const QList<Route> list = {
        {"dashboard", QCoreApplication::translate("Routes", "Dashboard"), "layout-dashboard", {}},
        {"self", QCoreApplication::translate("Routes", "About Myself"), "user-round", {}},
        {"family", QCoreApplication::translate("Routes", "Family Tree"), "network", {}},
        {"information", QCoreApplication::translate("Routes", "My Research"), "search", {}},
        {"notes", QCoreApplication::translate("Routes", "Notes"), "notebook-pen", {}},
        {"gallery", QCoreApplication::translate("Routes", "My Gallery"), "images", {}},
        {"timeline", QCoreApplication::translate("Routes", "Timeline"), "history", {}},
        {"documents", QCoreApplication::translate("Routes", "Documents"), "file-text", {}},
        {"locations", QCoreApplication::translate("Routes", "Locations"), "map", {}},
        {"about", QCoreApplication::translate("Routes", "About"), "compass",
         QCoreApplication::translate("Routes", "Welcome to our app for our community.")},
        {"settings", QCoreApplication::translate("Routes", "Settings"), "settings", {}},
    };
    return list;
}

// A linear search by exact id; it returns a pointer into the static table, which stays valid for
// the rest of the program, or nullptr for an unknown id.
const Route* findRoute(const QString& id) {
    for (const Route& route : routes())
        if (route.id == id)
            return &route;
    return nullptr;
}

} // namespace kh::app
