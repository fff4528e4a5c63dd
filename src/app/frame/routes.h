// The destinations of the sidebar, in order, with their labels and icons.
#pragma once

#include <QList>
#include <QString>

namespace kh::app {

struct Route {
    QString id;
    QString label;
    QString icon;     // file in :/icons/ui
    QString subtitle; // the view header's line under the title
};

const QList<Route>& routes();
const Route* findRoute(const QString& id);

} // namespace kh::app
