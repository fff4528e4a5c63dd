/*
 * Builds the modal working-state dialog of a GEDCOM import: a spinner beside the current stage and
 * the file name, a hint, and a Cancel button that dismisses the dialog. setStage changes what the
 * user reads. setCancellable switches the Cancel button, the hint, Escape and mouse presses
 * together, so while it is off Cancel is disabled and the dialog ignores Escape and mouse presses.
 */
#include "app/tree/gedcom_progress.h"

#include "app/ui/spinner.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace kh::app {

GedcomProgress::GedcomProgress(QWidget* host, const QString& fileName)
    : ModalDialog(host, tr("Importing a GEDCOM file")) {
    auto* row = new QHBoxLayout;
    row->setSpacing(14);
    row->addWidget(new Spinner(28), 0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    stage_ = new QLabel;
    stage_->setProperty("role", "strong");
    stage_->setWordWrap(true);
    auto* file = new QLabel(fileName);
    file->setProperty("tone", "soft");
    file->setWordWrap(true);
    texts->addWidget(stage_);
    texts->addWidget(file);
    row->addLayout(texts, 1);
    body()->addLayout(row);
    // The hint shows only while the dialog is cancellable, because setCancellable hides it for the
    // last step.
    hint_ = new QLabel(tr("Nothing is added to your library until you pick yourself and confirm."));
    hint_->setProperty("role", "hint");
    hint_->setWordWrap(true);
    body()->addWidget(hint_);

    cancel_ = new QPushButton(tr("Cancel"));
    footer()->addWidget(cancel_);
    connect(cancel_, &QPushButton::clicked, this, &ModalDialog::dismiss);
}

void GedcomProgress::setStage(const QString& text) {
    stage_->setText(text);
    // The accessible name follows the label, so assistive tools announce each new stage.
    stage_->setAccessibleName(text);
}

QString GedcomProgress::stage() const {
    return stage_->text();
}

void GedcomProgress::setCancellable(bool cancellable) {
    cancellable_ = cancellable;
    cancel_->setEnabled(cancellable);
    hint_->setVisible(cancellable);
}

// Escape is swallowed only while not cancellable; every other key still reaches ModalDialog.
void GedcomProgress::keyPressEvent(QKeyEvent* event) {
    if (!cancellable_ && event->key() == Qt::Key_Escape)
        return;
    ModalDialog::keyPressEvent(event);
}

// Presses reach ModalDialog only while cancellable, so none of its press handling runs during the
// last step.
void GedcomProgress::mousePressEvent(QMouseEvent* event) {
    if (cancellable_)
        ModalDialog::mousePressEvent(event);
}

} // namespace kh::app
