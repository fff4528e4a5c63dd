/*
 * Shows in a label the state of the last save the user asked for, read from the store's pending
 * changes and last error. track starts the display, each saveFinished refreshes it, and reset
 * hides it until track is called again.
 */
#include "app/ui/save_status.h"

#include "app/context/store_adapter.h"
#include "app/ui/theme.h"

#include <QLocale>

namespace kh::app {

SaveStatus::SaveStatus(StoreAdapter& store, QWidget* parent)
    : QLabel(parent)
    , store_(store) {
    setObjectName(QStringLiteral("saveStatus"));
    hide();
    connect(&store_, &StoreAdapter::saveFinished, this, [this](bool ok) {
        // The time is only set when the save succeeded and nothing new is waiting; otherwise the
        // label keeps "Saving…".
        if (ok && !store_.hasUnsavedChanges())
            savedAt_ = QTime::currentTime();
        showState();
    });
}

void SaveStatus::track() {
    tracking_ = true;
    savedAt_ = QTime();
    if (!store_.hasUnsavedChanges())
        savedAt_ = QTime::currentTime(); // nothing was waiting: it is on disk already
    showState();
}

void SaveStatus::reset() {
    tracking_ = false;
    hide();
}

void SaveStatus::showState() {
    if (!tracking_)
        return;
    QString tone = QStringLiteral("soft");
    if (!store_.hasUnsavedChanges() && savedAt_.isValid()) {
        setText(tr("Saved %1").arg(QLocale().toString(savedAt_, QLocale::ShortFormat)));
        setToolTip(QString());
    } else if (const auto error = store_.lastSaveError()) {
        // The change is kept in the window and saved again by itself once the library is back.
        const QString first = error->section(u'.', 0, 0).trimmed();
        setText(tr("Not saved yet. %1.").arg(first.isEmpty() ? tr("The library can't be written") : first));
        setToolTip(*error + u' ' +
                   tr("Your change is kept and will be saved as soon as the library is back."));
        tone = QStringLiteral("danger");
    } else {
        setText(tr("Saving…"));
        setToolTip(QString());
    }
    // repolish makes the style sheet's QLabel[tone] rules see the new property value.
    setProperty("tone", tone);
    repolish(this);
    show();
}

} // namespace kh::app
