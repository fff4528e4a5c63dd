// Linking two people already in the tree: the link dialog (search for the other person, with an
// optional spouse or partner preset) and the dialog shown when one card is dropped on another.
#pragma once

#include "app/ui/modal_dialog.h"

#include "core/util/json.h"

#include <QListWidget>
#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace kh::app {

class Select;

// A person's name as the linking dialogs show it: the full name, or "this person".
QString linkName(const kh::Json& person);

class LinkDialog : public ModalDialog {
    Q_OBJECT
public:
    using Json = kh::Json;
    static constexpr int kMaxListed = 200;

    // `people`: the self person first, then everyone. `married`: the spouse (true) or partner
    // (false) preset, or nothing. `done` receives the link to store.
    LinkDialog(QWidget* host, const Json& anchor, const Json& people, std::optional<bool> married,
               std::function<void(const Json&)> done);

    QLineEdit* searchEdit() const { return search_; }
    QListWidget* list() const { return list_; }
    QLabel* emptyLabel() const { return empty_; }
    Select* choiceSelect() const { return choice_; } // null with a preset
    QPushButton* createButton() const { return create_; }
    // The ids listed now, in order.
    QStringList listedIds() const;
    void choose(const QString& personId);
    QString chosen() const { return chosen_; }
    // The link the dialog would store now (empty while nobody is chosen).
    Json result() const;

private:
    void filter(const QString& text);
    void finish();

    Json anchor_;
    Json people_;
    std::optional<bool> married_;
    std::function<void(const Json&)> done_;
    QString chosen_;
    Select* choice_ = nullptr;
    QLineEdit* search_;
    QListWidget* list_;
    QLabel* empty_;
    QPushButton* create_;
};

class DropLinkDialog : public ModalDialog {
    Q_OBJECT
public:
    using Json = kh::Json;
    DropLinkDialog(QWidget* host, const Json& dragged, const Json& target,
                   std::function<void(const Json&)> done);

    Select* choiceSelect() const { return choice_; }
    QPushButton* createButton() const { return create_; }
    Json result() const;

private:
    Json dragged_, target_;
    std::function<void(const Json&)> done_;
    Select* choice_;
    QPushButton* create_;
};

} // namespace kh::app
