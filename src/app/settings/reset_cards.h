// The two cards that clear things: deleting the family tree (after an offered GEDCOM backup) and
// starting the app afresh (after a full archive backup). Both wait for a typed DELETE.
#pragma once

#include "app/settings/settings_card.h"

class QLineEdit;

namespace kh::app {

class DeleteTreeCard : public SettingsCard {
    Q_OBJECT
public:
    explicit DeleteTreeCard(ViewContext& context);
    void refresh() override;
    void reset() override;

    // The name offered for the GEDCOM backup.
    static QString backupFileName(const Json& profile);

private:
    void exportBackup();
    void deleteTree();

    QLabel* text_;
    QLineEdit* confirm_;
    QPushButton* delete_;
};

class StartFreshCard : public SettingsCard {
    Q_OBJECT
public:
    explicit StartFreshCard(ViewContext& context);
    void refresh() override;
    void reset() override;

private:
    void startFresh();
    void showState();

    bool busy_ = false;
    QLabel* path_;
    QLabel* linkedNote_;
    QLabel* error_;
    QLineEdit* confirm_;
    QPushButton* reset_;
};

} // namespace kh::app
