/*
 * The Privacy & locking card edits the settings.privacy object: require the owner check, lock on
 * start, lock after inactivity and lock on sleep. Every control writes through write(). write()
 * reads the whole privacy object with defaults filled in, changes one key and sends the object
 * back as one patch, so the other keys are kept. Each time the card is shown it asks whether the
 * owner check is available. Until the answer arrives the rows are disabled; a negative answer
 * replaces them with a note.
 */
#include "app/settings/privacy_card.h"

#include "app/context/command_client.h"
#include "app/context/store_adapter.h"
#include "app/settings/owner_check_text.h"
#include "app/ui/form_field.h"
#include "app/ui/toggle_row.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace kh::app {

PrivacyCard::PrivacyCard(ViewContext& context)
    : SettingsCard(context, tr("Privacy & locking")) {
    body()->addWidget(settingsText(tr(
        "Lock the app when you step away, using your computer's normal sign\u2011in. Your library itself is "
        "never encrypted, so you can always reach it from its folder or your backups.")));

    // The "unavailable" note starts hidden; setAvailable(false) is the only path that shows it.
    unavailable_ = settingsText(ownerCheckText().settingsUnavailable);
    unavailable_->setObjectName(QStringLiteral("lockUnavailable"));
    unavailable_->setProperty("tone", "soft");
    unavailable_->hide();
    body()->addWidget(unavailable_);

    rows_ = new QWidget;
    rows_->setObjectName(QStringLiteral("lockRows"));
    auto* column = new QVBoxLayout(rows_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    requireAuth_ = new ToggleRow(ownerCheckText().requireTitle, ownerCheckText().settingsDescription);
    requireAuth_->setObjectName(QStringLiteral("requireAuth"));
    lockOnStart_ = new ToggleRow(tr("Lock the app when it starts"));
    lockOnStart_->setObjectName(QStringLiteral("lockOnStart"));
    inactivity_ = new ToggleRow(tr("Lock after a period of inactivity"));
    inactivity_->setObjectName(QStringLiteral("lockAfterInactivity"));
    timeout_ = new Select({{QStringLiteral("5m"), tr("After 5 minutes")},
                           {QStringLiteral("10m"), tr("After 10 minutes (recommended)")},
                           {QStringLiteral("30m"), tr("After 30 minutes")},
                           {QStringLiteral("1h"), tr("After 1 hour")}});
    timeout_->setObjectName(QStringLiteral("lockTimeout"));
    timeoutField_ = new QWidget;
    auto* timeoutRow = new QHBoxLayout(timeoutField_);
    timeoutRow->setContentsMargins(0, 8, 0, 8);
    timeoutRow->addWidget(timeout_);
    timeoutRow->addStretch();
    lockOnSleep_ = new ToggleRow(tr("Lock when my computer sleeps"));
    lockOnSleep_->setObjectName(QStringLiteral("lockOnSleep"));
    column->addWidget(requireAuth_);
    column->addWidget(lockOnStart_);
    column->addWidget(inactivity_);
    column->addWidget(timeoutField_);
    column->addWidget(lockOnSleep_);
    body()->addWidget(rows_);

    connect(requireAuth_, &ToggleRow::toggled, this, [this](bool on) { write("requireAuth", on); });
    connect(lockOnStart_, &ToggleRow::toggled, this, [this](bool on) { write("lockOnStart", on); });
    // The inactivity toggle has no stored flag of its own. Turning it on writes the "10m" timeout,
    // and turning it off writes "never". refresh() derives the toggle's state back from the
    // timeout.
    connect(inactivity_, &ToggleRow::toggled, this,
            [this](bool on) { write("lockTimeout", on ? "10m" : "never"); });
    connect(timeout_, &Select::valueChanged, this, [this](const QString& value) {
        // An empty value is never written, so a select with no choice cannot erase the stored
        // timeout.
        if (!value.isEmpty())
            write("lockTimeout", utf8(value));
    });
    connect(lockOnSleep_, &ToggleRow::toggled, this, [this](bool on) { write("lockOnSleep", on); });
    // The card starts in the waiting state: rows visible but disabled, note hidden. This holds
    // until shown() gets an answer.
    setAvailable(std::nullopt);
    refresh();
}

// Starts from the defaults, then overlays every key stored under settings.privacy, including keys
// this card doesn't know, so write() passes them back unchanged. For example, a stored
// {"lockOnStart":true} gives requireAuth false, lockOnStart true, lockTimeout "never" and
// lockOnSleep false.
Json PrivacyCard::privacyOf(const Json& settings) {
    Json privacy{
        {"requireAuth", false}, {"lockOnStart", false}, {"lockTimeout", "never"}, {"lockOnSleep", false}};
    const Json& stored = objectOf(settings, "privacy");
    for (auto it = stored.begin(); it != stored.end(); ++it)
        privacy[it.key()] = it.value();
    return privacy;
}

void PrivacyCard::write(const char* key, const Json& value) {
    // Reads the stored settings rather than the widgets, so a change made elsewhere since the last
    // refresh survives this write.
    Json privacy = privacyOf(context().store().settings());
    privacy[key] = value;
    context().store().updateSettings(Json{{"privacy", privacy}});
}

void PrivacyCard::refresh() {
    const Json privacy = privacyOf(context().store().settings());
    requireAuth_->setOn(flagOf(privacy, "requireAuth"));
    lockOnStart_->setOn(flagOf(privacy, "lockOnStart"));
    const QString timeout = textOf(privacy, "lockTimeout");
    // An empty timeout or "never" means no inactivity lock. Any other text, including one the
    // select doesn't list, turns the toggle on and shows the select.
    const bool inactivity = !timeout.isEmpty() && timeout != u"never";
    inactivity_->setOn(inactivity);
    timeout_->setValue(timeout);
    timeoutField_->setVisible(inactivity);
    lockOnSleep_->setOn(flagOf(privacy, "lockOnSleep"));
}

void PrivacyCard::shown() {
    // The rows wait, disabled, for the answer; a failure counts as "not available".
    setAvailable(std::nullopt);
    context().commands().call("os_auth_available", Json::object(), this,
                              [this](const library::Answer& answer) {
                                  // The rows are enabled only by a successful answer that holds
                                  // the boolean true. An error, a non-boolean or false all go to
                                  // the "unavailable" state.
                                  setAvailable(answer.ok() && answer->is_boolean() && answer->get<bool>());
                              });
}

void PrivacyCard::setAvailable(std::optional<bool> available) {
    // Three states. nullopt (waiting) shows the rows but disables them. false hides the rows and
    // shows the note. true shows the rows enabled.
    const bool no = available.has_value() && !*available;
    unavailable_->setVisible(no);
    rows_->setVisible(!no);
    const bool usable = available.value_or(false);
    for (ToggleRow* row : {requireAuth_, lockOnStart_, inactivity_, lockOnSleep_})
        row->setRowEnabled(usable);
    // timeout_ is a Select, not a ToggleRow, so it is disabled separately from the loop above.
    timeout_->setEnabled(usable);
}

} // namespace kh::app
