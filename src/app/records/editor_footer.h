// The footer of the records' editor dialogs: "Cancel", and a primary save button that reports the
// save and closes the dialog.
#pragma once

#include <QString>

#include <functional>

class QPushButton;

namespace kh::app {

class ModalDialog;

QPushButton* addCancelAndSave(ModalDialog& dialog, const QString& saveLabel, const QString& saveName,
                              std::function<void()> onSave);

} // namespace kh::app
