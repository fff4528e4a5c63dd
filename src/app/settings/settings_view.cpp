/*
 * Builds the Settings page as one column of cards under a dismissable page message, and relays
 * page events to every card. It sends each document change to the cards' refresh, the page's own
 * showing to shown, and its hiding to reset, after clearing the message and the shared
 * LibraryActions. LibraryCard and TransferCard share that one LibraryActions.
 */
#include "app/settings/settings_view.h"

#include "app/context/store_adapter.h"
#include "app/settings/library_actions.h"
#include "app/settings/library_card.h"
#include "app/settings/preference_cards.h"
#include "app/settings/privacy_card.h"
#include "app/settings/reset_cards.h"
#include "app/settings/transfer_card.h"
#include "app/settings/updates_card.h"
#include "app/ui/notices.h"

#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace kh::app {

SettingsView::SettingsView(ViewContext& context)
    : ViewPage(context, QStringLiteral("settings"), tr("Settings"),
               tr("Preferences and data controls. Everything stays on this computer."),
               {Collection::Settings, Collection::Profile, Collection::People, Collection::Relationships,
                Collection::Documents}) {
    // The page message slot comes first, so messages sit above all cards.
    setNarrow(true);
    actions_ = new LibraryActions(this);
    messageSlot_ = new QVBoxLayout;
    messageSlot_->setContentsMargins(0, 0, 0, 0);
    content()->addLayout(messageSlot_);

    // The null entry marks where the updates card goes in the column.
    cards_ = {new AppearanceCard(context),
              nullptr, // software updates
              new FamilyTreeCard(context),
              new ResearchCard(context),
              new StorageCard(context),
              new PrivacyCard(context),
              new LibraryCard(context, *actions_),
              new TransferCard(context, *actions_),
              new DeleteTreeCard(context),
              new StartFreshCard(context)};
    for (SettingsCard* card : std::as_const(cards_)) {
        if (!card) {
            // The updates card is placed but kept out of cards_ and left unconnected, so it gets
            // no refresh, shown or reset calls and sends no page messages.
            content()->addWidget(new UpdatesCard(context));
            continue;
        }
        content()->addWidget(card);
        connect(card, &SettingsCard::pageMessage, this, &SettingsView::setPageMessage);
    }
    // After this, cards_ holds the nine cards that receive the page's calls.
    cards_.removeAll(nullptr);
    content()->addStretch();
}

void SettingsView::setPageMessage(const QString& text) {
    message_ = text;
    clearLayout(messageSlot_);
    if (text.isEmpty())
        return;
    auto* notice = new NoticeBar(NoticeBar::Tone::Info, text);
    QPushButton* dismiss = notice->addButton(tr("Dismiss"));
    dismiss->setObjectName(QStringLiteral("dismissPageMessage"));
    // Dismissing goes through the same setter, so message_ empties too.
    connect(dismiss, &QPushButton::clicked, this, [this] { setPageMessage(QString()); });
    messageSlot_->addWidget(notice);
}

void SettingsView::refresh(const model::StoreChange&) {
    for (SettingsCard* card : std::as_const(cards_))
        card->refresh();
}

void SettingsView::showEvent(QShowEvent* event) {
    ViewPage::showEvent(event);
    // Events from the window system, such as un-minimising, are skipped, so cards read from the
    // library only when the page itself is shown.
    if (event->spontaneous())
        return;
    for (SettingsCard* card : std::as_const(cards_))
        card->shown();
}

// What was typed, chosen or said lives only while the page is shown.
void SettingsView::hideEvent(QHideEvent* event) {
    ViewPage::hideEvent(event);
    if (event->spontaneous())
        return;
    // Message and actions are cleared before the cards reset, so no card redraws a finished
    // action's text.
    setPageMessage(QString());
    actions_->clear();
    for (SettingsCard* card : std::as_const(cards_))
        card->reset();
}

} // namespace kh::app
