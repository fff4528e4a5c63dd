// What every card of the Settings page shares: hooks the page calls as the document changes, as
// the page comes into view and as it is left, and the small pieces the cards are built from.
#pragma once

#include "app/context/json_read.h"
#include "app/context/view_context.h"
#include "app/ui/card.h"
#include "app/ui/clear_layout.h"
#include "core/library/command_table.h"

#include <QDate>

#include <functional>

class QFrame;
class QHBoxLayout;
class QLabel;
class QProgressBar;
class QPushButton;
class QVBoxLayout;

namespace kh::app {

class StoreAdapter;

class SettingsCard : public Card {
    Q_OBJECT
public:
    SettingsCard(ViewContext& context, const QString& title, QWidget* parent = nullptr);

    // The document changed: show what it holds now.
    virtual void refresh() {}
    // The page came into view: read what the card shows from the library.
    virtual void shown() {}
    // The page was left: forget what was typed, chosen or said.
    virtual void reset() {}

Q_SIGNALS:
    // A message for the top of the page (empty clears it).
    void pageMessage(const QString& text);

protected:
    ViewContext& context() const { return context_; }

private:
    ViewContext& context_;
};

// ---- Pieces the cards are made of

QLabel* settingsText(const QString& text, bool rich = false);
// A tinted box inside a card; `tone` "warn" gives it the warning colours.
QFrame* settingsBox(const char* objectName, const char* tone = nullptr);
QPushButton* settingsButton(const QString& label, const char* objectName, const char* variant = nullptr);
QHBoxLayout* buttonRow();
// A thin progress bar, hidden until a long command reports how far it is.
QProgressBar* progressBar(const char* objectName);
void showProgress(QProgressBar* bar, quint64 done, quint64 total);
// Puts a notice with `text` (danger colours when `failed`) alone into `slot`; empty text empties it.
void setNotice(QVBoxLayout* slot, const QString& text, bool failed);

// Runs `then` once every change of the document has reached the library (at once when nothing
// waits), so an archive written next holds the newest edits. Nothing runs when `receiver` is gone.
void whenSaved(StoreAdapter& store, QObject* receiver, std::function<void()> then);

// ---- Texts

// "1 file" / "3 files": `count` and the word, with an "s" unless one.
QString counted(qint64 count, const QString& word);
// The name a library archive is offered under: the library name (or "kinhaven") with every run of
// white space as "-", then `suffix`, a hyphen, the date as YYYY-MM-DD and ".zip".
QString archiveFileName(const QString& libraryName, const QString& suffix, const QDate& day);
// Today's date in UTC, for file names.
QDate todayUtc();
// Whether the typed confirmation, trimmed and in capitals, is `word`.
bool typedWord(const QString& typed, const QString& word);
// The text of a failed command, or "Something went wrong." when it has none.
QString failureText(const library::Answer& answer);
// An answer holding JSON text, read as an object; nothing when it is not one.
std::optional<Json> answerObject(const library::Answer& answer);

// The documents kept by reference in place (`storageMode` "link").
QList<const Json*> linkedDocuments(const Json& document);

} // namespace kh::app
