// About Myself: a summary of the user's profile, with the profile editor one click away, and the
// private notes about their own beginnings.
#pragma once

#include "app/ui/view_page.h"

#include "core/util/json.h"

#include <QStringList>

class QGridLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace kh::app {
class SaveStatus;
}

namespace kh::app {

class AboutMyselfView : public ViewPage {
    Q_OBJECT
public:
    explicit AboutMyselfView(ViewContext& context);

    // The summary rows for a profile: label and value, only those with a value.
    static QList<QPair<QString, QString>> summaryRows(const kh::Json& profile);

    QLineEdit* orphanageEdit() const { return orphanage_; }
    QPlainTextEdit* notesEdit() const { return notes_; }
    QPushButton* saveNotesButton() const { return saveTop_; }
    QPushButton* saveChangesButton() const { return saveBottom_; }
    QString savedText() const;

protected:
    void refresh(const model::StoreChange& change) override;
    void showEvent(QShowEvent* event) override;

private:
    void refreshSummary();
    void loadNotes();
    void save();

    SaveStatus* saved_;
    QPushButton* saveTop_;
    QPushButton* saveBottom_;
    QLabel* heading_;
    QGridLayout* rows_;
    QLabel* empty_;
    QLineEdit* orphanage_;
    QPlainTextEdit* notes_;
};

} // namespace kh::app
