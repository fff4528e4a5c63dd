// Settings: the user's preferences and every operation on the library as a whole, as a column
// of cards under an optional page message.
#pragma once

#include "app/ui/view_page.h"

class QVBoxLayout;

namespace kh::app {

class LibraryActions;
class SettingsCard;

class SettingsView : public ViewPage {
    Q_OBJECT
public:
    explicit SettingsView(ViewContext& context);

    QString pageMessage() const { return message_; }
    void setPageMessage(const QString& text);

protected:
    void refresh(const model::StoreChange& change) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    LibraryActions* actions_;
    QList<SettingsCard*> cards_;
    QVBoxLayout* messageSlot_;
    QString message_;
};

} // namespace kh::app
