// Puts the dashboard and About Myself in place of the plain pages of their routes.
#pragma once

namespace kh::app {

void registerHomeViews();

} // namespace kh::app
