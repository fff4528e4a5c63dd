// The "Your library" card: where the library is and what it is called, renaming and moving it,
// the health check, copying linked files in, and the Recycle Bin.
#pragma once

#include "app/settings/settings_card.h"

#include <memory>

class QLineEdit;
class QVBoxLayout;

namespace kh::app {

class LibraryActions;

class LibraryCard : public SettingsCard {
    Q_OBJECT
public:
    LibraryCard(ViewContext& context, LibraryActions& actions);
    void refresh() override;
    void shown() override;
    void reset() override;

    // The actions whose messages and progress this card shows.
    static bool isOwnAction(const QString& action);

private:
    void readLibrary(); // library_info and recycle_bin_info, then the card shows them
    void showState();
    void toggleRenameRow();
    void rename();
    void move();
    void verify();
    void showHealth(const Json& report, int linked, int missing);
    struct OrganiseJob;
    void organise();
    void organiseNext(const std::shared_ptr<OrganiseJob>& job);
    void emptyBin();
    // Ends a running action with a failed command's text.
    void fail(const QString& action, const library::Answer& answer);

    LibraryActions& actions_;
    std::optional<Json> info_; // nothing: not read yet, or no library
    std::optional<Json> bin_;
    int reads_ = 0; // answers of older reads are ignored

    QLabel* noLibrary_;
    QWidget* present_;
    QLabel* name_;
    QLabel* path_;
    QLabel* storage_;
    QVBoxLayout* messageSlot_;
    QPushButton* openFolder_;
    QPushButton* renameButton_;
    QPushButton* moveButton_;
    QPushButton* verifyButton_;
    QProgressBar* progress_;
    QWidget* renameRow_;
    QLineEdit* renameEdit_;
    QPushButton* saveName_;
    QFrame* health_;
    QFrame* organiseBox_;
    QLabel* organiseText_;
    QPushButton* organiseButton_;
    QLabel* binText_;
    QPushButton* emptyButton_;
};

} // namespace kh::app
