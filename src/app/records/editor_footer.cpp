/*
 * Adds Cancel and a primary save button to a dialog's footer and returns the save button. Cancel
 * dismisses; save runs the callback first, then dismisses.
 */
#include "app/records/editor_footer.h"

#include "app/ui/modal_dialog.h"

#include <QHBoxLayout>
#include <QPushButton>

namespace kh::app {

QPushButton* addCancelAndSave(ModalDialog& dialog, const QString& saveLabel, const QString& saveName,
                              std::function<void()> onSave) {
    auto* cancel = new QPushButton(ModalDialog::tr("Cancel"));
    auto* save = new QPushButton(saveLabel);
    save->setObjectName(saveName);
    save->setProperty("variant", "primary");
    dialog.footer()->addWidget(cancel);
    dialog.footer()->addWidget(save);
    QObject::connect(cancel, &QPushButton::clicked, &dialog, &ModalDialog::dismiss);
    // onSave runs before dismiss, so the dialog is still open while saving.
    QObject::connect(save, &QPushButton::clicked, &dialog, [&dialog, onSave = std::move(onSave)] {
        onSave();
        dialog.dismiss();
    });
    return save;
}

} // namespace kh::app
