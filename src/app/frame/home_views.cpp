/*
 * Registers the builders for the dashboard and self routes with Frame.
 */
#include "app/frame/home_views.h"

#include "app/frame/dashboard_view.h"
#include "app/frame/frame.h"
#include "app/tree/about_myself_view.h"

namespace kh::app {

void registerHomeViews() {
    Frame::registerView(QStringLiteral("dashboard"), [](Frame& frame) { return new DashboardView(frame); });
    Frame::registerView(QStringLiteral("self"), [](Frame& frame) { return new AboutMyselfView(frame); });
}

} // namespace kh::app
