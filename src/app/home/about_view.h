// The About view: the banner with the beta notice and the privacy card.
#pragma once

#include "app/ui/view_page.h"

namespace kh::app {

class AboutView : public ViewPage {
    Q_OBJECT
public:
    explicit AboutView(ViewContext& context);
};

} // namespace kh::app
