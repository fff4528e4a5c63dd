// The "Software updates" card of Settings: the running version, checking by hand, and
// downloading and installing a found update with its progress.
#pragma once

#include "app/ui/card.h"

namespace kh::app {

class ViewContext;

class UpdatesCard : public Card {
    Q_OBJECT
public:
    explicit UpdatesCard(ViewContext& context, QWidget* parent = nullptr);

private:
    ViewContext& context_;
};

} // namespace kh::app
