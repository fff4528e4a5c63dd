// "Which person is you?": the people of a GEDCOM file, best guess first, with a search, the
// "Update my profile" box and "Import as this person".
#pragma once

#include "app/tree/gedcom_reading.h"
#include "app/ui/modal_dialog.h"

#include <QAbstractListModel>

#include <memory>
#include <optional>
#include <string>
#include <vector>

class QCheckBox;
class QLineEdit;
class QListView;
class QPushButton;

namespace kh::app {

// The candidates that match the search, at most kMaxListed of them, in display order.
class CandidateListModel final : public QAbstractListModel {
    Q_OBJECT
public:
    static constexpr int kMaxListed = 200;
    enum Role { TagRole = Qt::UserRole + 1, NameRole, BirthYearRole, AdopteeRole, ChosenRole };

    explicit CandidateListModel(std::shared_ptr<const GedcomReading> reading, QObject* parent = nullptr);

    // Keeps the candidates whose name contains `text` (trimmed, any case); empty keeps everyone.
    void setFilter(const QString& text);
    void setChosen(const std::optional<std::string>& tag);
    int rowOf(const std::string& tag) const; // -1 when not listed

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    std::shared_ptr<const GedcomReading> reading_;
    std::vector<int> rows_; // positions in reading_->candidates
    std::optional<std::string> chosen_;
};

class GedcomChooser final : public ModalDialog {
    Q_OBJECT
public:
    GedcomChooser(QWidget* host, std::shared_ptr<const GedcomReading> reading, int peopleInTree,
                  bool updateProfileTicked);

    QLineEdit* searchField() const { return search_; }
    QListView* list() const { return list_; }
    CandidateListModel* model() const { return model_; }
    QCheckBox* profileBox() const { return profileBox_; }
    QPushButton* importButton() const { return import_; }
    QPushButton* cancelButton() const { return cancel_; }
    const std::optional<std::string>& chosenTag() const { return chosen_; }
    void choose(const std::string& tag);

Q_SIGNALS:
    void chosen(const QString& tag, bool updateProfile);
    void cancelled();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void accept();
    void showChosenInList();
    void fitToHost();

    std::shared_ptr<const GedcomReading> reading_;
    CandidateListModel* model_;
    QLineEdit* search_;
    QListView* list_;
    QCheckBox* profileBox_;
    QPushButton* import_;
    QPushButton* cancel_;
    std::optional<std::string> chosen_;
    bool accepted_ = false;
    bool showing_ = false; // moving the list's cursor to the chosen row, not choosing
};

} // namespace kh::app
