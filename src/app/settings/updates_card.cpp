#include "app/settings/updates_card.h"

#include "app/context/shell_services.h"
#include "app/context/view_context.h"

#include <QLabel>
#include <QVBoxLayout>

namespace kh::app {

// For now the card names the running version; checking and installing come with the updater.
UpdatesCard::UpdatesCard(ViewContext& context, QWidget* parent)
    : Card(tr("Software updates"), parent)
    , context_(context) {
    auto* text =
        new QLabel(tr("You're on version <b>%1</b>.").arg(ShellServices::version().toHtmlEscaped()), this);
    text->setWordWrap(true);
    body()->addWidget(text);
}

} // namespace kh::app
