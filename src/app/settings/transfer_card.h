// The "Move to another computer" card: the whole library written to one archive, and an archive
// brought in as a new library, after a typed confirmation when this app already holds a profile.
#pragma once

#include "app/settings/settings_card.h"

class QLineEdit;
class QVBoxLayout;

namespace kh::app {

class LibraryActions;

class TransferCard : public SettingsCard {
    Q_OBJECT
public:
    TransferCard(ViewContext& context, LibraryActions& actions);
    void refresh() override;
    void reset() override;

    static bool isOwnAction(const QString& action);

private:
    // Asks where to write the archive and writes it; `done` runs after a written archive.
    void exportArchive(const QString& action, std::function<void()> done);
    void startImport();
    void chooseArchive();
    void showArchive();
    void importTo(const QString& destParent);
    void closeConfirmation();
    void showState();

    LibraryActions& actions_;
    QString archivePath_;
    std::optional<Json> preview_;

    QPushButton* exportButton_;
    QPushButton* importButton_;
    QVBoxLayout* messageSlot_;
    QProgressBar* progress_;

    QFrame* confirmBox_;
    QPushButton* backupButton_;
    QLineEdit* confirmEdit_;
    QPushButton* chooseButton_;

    QFrame* archiveBox_;
    QLabel* previewLine_;
    QLabel* sameName_;
    QPushButton* toDocuments_;
    QPushButton* toFolder_;
};

} // namespace kh::app
