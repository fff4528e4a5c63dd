// The one table of views: which page each route shows.
#pragma once

#include <QString>

namespace kh::app {

class ViewContext;
class ViewPage;

// The page of a route; a route whose view is not built yet gets a page with just its header.
ViewPage* makeView(const QString& route, ViewContext& context);

} // namespace kh::app
