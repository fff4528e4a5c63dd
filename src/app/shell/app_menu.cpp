/*
 * Builds the menu bar's application, Edit and Window menus, and sends Edit actions to whichever
 * text widget has focus. `connectLibraryUndo` looks up the Undo and Redo actions and the Edit menu
 * by the object names set in `installAppMenu`, so it only takes effect after that. It replaces
 * their triggered connections: each press acts on the focused field when that field has typing to
 * undo or redo, and otherwise on the library store. It also refreshes their text, tooltip and
 * enabled state when the menu opens, when the store changes and when focus moves.
 */
#include "app/shell/app_menu.h"

#include "app/context/store_adapter.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMainWindow>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QTextEdit>

namespace kh::app {

QString aboutVersionText() {
    // The version macro and " Beta" are adjacent string literals, which the compiler joins into
    // one literal.
    return QStringLiteral(KH_VERSION " Beta");
}

QMessageBox* makeAboutPanel(QWidget* parent) {
    auto* box = new QMessageBox(parent);
    // The box deletes itself when closed, so the caller can open it and forget it.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowTitle(QObject::tr("About Kinhaven"));
    box->setIconPixmap(QApplication::windowIcon().pixmap(64, 64));
    box->setTextFormat(Qt::RichText);
    box->setText(QStringLiteral("<h3>%1</h3><p>%2</p>")
                     .arg(QStringLiteral("Kinhaven"), QObject::tr("Version %1").arg(aboutVersionText())));
    box->setInformativeText(
        QObject::tr("The Kinhaven app is an offline space to help gather your family tree, "
                    "timeline, research, documents, and notes."));
    box->setStandardButtons(QMessageBox::Ok);
    return box;
}

namespace {

// Each action calls the editor's slot of the same name; the result is always true, so
// `applyEditAction` reports it as handled.
template <class Editor> bool applyToTextEditor(EditAction action, Editor* editor) {
    switch (action) {
    case EditAction::Undo:
        editor->undo();
        break;
    case EditAction::Redo:
        editor->redo();
        break;
    case EditAction::Cut:
        editor->cut();
        break;
    case EditAction::Copy:
        editor->copy();
        break;
    case EditAction::Paste:
        editor->paste();
        break;
    case EditAction::SelectAll:
        editor->selectAll();
        break;
    }
    return true;
}

QLineEdit* innerLineEdit(QWidget* widget) {
    // A combo box that is not editable has no line edit, so Edit actions do not apply to it.
    if (auto* combo = qobject_cast<QComboBox*>(widget))
        return combo->isEditable() ? combo->lineEdit() : nullptr;
    if (auto* spin = qobject_cast<QAbstractSpinBox*>(widget))
        return spin->findChild<QLineEdit*>();
    return nullptr;
}

// The text widget that would take an Edit action, or nothing.
QWidget* textTarget(QWidget* focused) {
    if (!focused)
        return nullptr;
    if (qobject_cast<QLineEdit*>(focused) || qobject_cast<QTextEdit*>(focused) ||
        qobject_cast<QPlainTextEdit*>(focused))
        return focused;
    return innerLineEdit(focused);
}

// Whether the focused text field has typing to undo (or redo).
bool fieldCan(EditAction action, QWidget* focused) {
    QWidget* target = textTarget(focused);
    const bool undo = action == EditAction::Undo;
    if (auto* line = qobject_cast<QLineEdit*>(target))
        return !line->isReadOnly() && (undo ? line->isUndoAvailable() : line->isRedoAvailable());
    QTextDocument* document = nullptr;
    if (auto* text = qobject_cast<QTextEdit*>(target); text && !text->isReadOnly())
        document = text->document();
    if (auto* plain = qobject_cast<QPlainTextEdit*>(target); plain && !plain->isReadOnly())
        document = plain->document();
    // The document stays null when the target is not editable text, which gives false.
    return document && (undo ? document->isUndoAvailable() : document->isRedoAvailable());
}

} // namespace

void connectLibraryUndo(QMainWindow& window, StoreAdapter& store) {
    // If either action is missing, the Edit items keep the connections made in `installAppMenu`.
    auto* undo = window.findChild<QAction*>(QStringLiteral("actionUndo"));
    auto* redo = window.findChild<QAction*>(QStringLiteral("actionRedo"));
    if (!undo || !redo)
        return;
    // The lambda holds `store` by reference and runs on signals for as long as the window lives,
    // so the store must outlive the window.
    const auto refresh = [undo, redo, &store] {
        QWidget* focused = QApplication::focusWidget();
        const bool fieldUndo = fieldCan(EditAction::Undo, focused);
        const bool fieldRedo = fieldCan(EditAction::Redo, focused);
        // While the field can undo, the store's label is left out and the item reads plain "Undo";
        // otherwise a label such as "Remove a person" makes it read "Undo Remove a person".
        const QString undoName = fieldUndo ? QString() : store.undoLabel();
        const QString redoName = fieldRedo ? QString() : store.redoLabel();
        undo->setText(undoName.isEmpty() ? QObject::tr("Undo") : QObject::tr("Undo %1").arg(undoName));
        redo->setText(redoName.isEmpty() ? QObject::tr("Redo") : QObject::tr("Redo %1").arg(redoName));
        undo->setToolTip(undo->text());
        redo->setToolTip(redo->text());
        // The item is enabled when either the field or the store has something to undo.
        undo->setEnabled(fieldUndo || store.canUndo());
        redo->setEnabled(fieldRedo || store.canRedo());
    };
    for (auto [action, which] : {std::pair{undo, EditAction::Undo}, std::pair{redo, EditAction::Redo}}) {
        // Removing every triggered connection also drops the one made in `installAppMenu`, so a
        // single press does not act twice.
        QObject::disconnect(action, &QAction::triggered, nullptr, nullptr);
        QObject::connect(action, &QAction::triggered, &window, [which, &store, refresh] {
            QWidget* focused = QApplication::focusWidget();
            // The focused field goes first; the store acts only when the field has nothing to undo
            // or redo.
            if (fieldCan(which, focused))
                applyEditAction(which, focused);
            else if (which == EditAction::Undo)
                store.undo();
            else
                store.redo();
            // Undoing changes what can be undone next, so the text and enabled state are refreshed
            // at once.
            refresh();
        });
    }
    // Refreshing when the menu opens picks up typing in a field, which raises neither a store
    // signal nor a focus change.
    if (QMenu* edit = window.findChild<QMenu*>(QStringLiteral("menuEdit")))
        QObject::connect(edit, &QMenu::aboutToShow, &window, refresh);
    QObject::connect(&store, &StoreAdapter::changed, &window, refresh);
    // Moving focus can switch the target between a field and the store.
    QObject::connect(qApp, &QApplication::focusChanged, &window, refresh);
    refresh();
}

bool applyEditAction(EditAction action, QWidget* focused) {
    if (!focused)
        return false;
    if (auto* line = qobject_cast<QLineEdit*>(focused))
        return applyToTextEditor(action, line);
    if (auto* text = qobject_cast<QTextEdit*>(focused))
        return applyToTextEditor(action, text);
    if (auto* plain = qobject_cast<QPlainTextEdit*>(focused))
        return applyToTextEditor(action, plain);
    // The inner editor of a spin box or combo box is tried last, after the direct text widgets.
    if (auto* inner = innerLineEdit(focused))
        return applyToTextEditor(action, inner);
    return false;
}

bool installAppMenu(QMainWindow& window) {
    QMenuBar* bar = window.menuBar();
    // Without a menu bar no menus are built.
    if (!bar)
        return false;

    // On macOS Qt moves About and Quit into the application menu by their roles and adds
    // Services, Hide, Hide Others and Show All there itself.
    QMenu* appMenu = bar->addMenu(QStringLiteral("Kinhaven"));
    appMenu->setObjectName(QStringLiteral("menuKinhaven"));
    QAction* about = appMenu->addAction(QObject::tr("About Kinhaven"));
    about->setObjectName(QStringLiteral("actionAbout"));
    about->setMenuRole(QAction::AboutRole);
    // The about panel opens window-modally and deletes itself when closed.
    QObject::connect(about, &QAction::triggered, &window, [&window] { makeAboutPanel(&window)->open(); });
#ifndef Q_OS_MACOS
    // On other platforms the same items are built by hand: Services and Hide Others stay disabled,
    // Hide minimizes, and Show All restores.
    appMenu->addSeparator();
    QMenu* services = appMenu->addMenu(QObject::tr("Services"));
    services->setObjectName(QStringLiteral("menuServices"));
    services->setEnabled(false); // a macOS facility; other desktops have none to list
    appMenu->addSeparator();
    QAction* hide = appMenu->addAction(QObject::tr("Hide Kinhaven"));
    hide->setObjectName(QStringLiteral("actionHide"));
    hide->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_H));
    QObject::connect(hide, &QAction::triggered, &window, &QWidget::showMinimized);
    QAction* hideOthers = appMenu->addAction(QObject::tr("Hide Others"));
    hideOthers->setObjectName(QStringLiteral("actionHideOthers"));
    hideOthers->setEnabled(false); // only the macOS window server can hide other applications
    QAction* showAll = appMenu->addAction(QObject::tr("Show All"));
    showAll->setObjectName(QStringLiteral("actionShowAll"));
    // A minimized window is restored before it is raised and given focus.
    QObject::connect(showAll, &QAction::triggered, &window, [&window] {
        if (window.isMinimized())
            window.showNormal();
        window.raise();
        window.activateWindow();
    });
#endif
    appMenu->addSeparator();
    QAction* quit = appMenu->addAction(QObject::tr("Quit Kinhaven"));
    quit->setObjectName(QStringLiteral("actionQuit"));
    quit->setMenuRole(QAction::QuitRole);
    quit->setShortcut(QKeySequence::Quit);
    // Closing the window lets it save and warn, exactly as the close button does.
    QObject::connect(quit, &QAction::triggered, &window, &QWidget::close);

    QMenu* edit = bar->addMenu(QObject::tr("Edit"));
    edit->setObjectName(QStringLiteral("menuEdit"));
    struct EditItem {
        const char* text;
        const char* name;
        QKeySequence::StandardKey key;
        EditAction action;
        bool separatorBefore;
    };
    // `separatorBefore` puts the only separator before Cut. The texts are only marked for
    // translation here and are translated in the loop under the same "Menu" context.
    const EditItem items[] = {
        {QT_TRANSLATE_NOOP("Menu", "Undo"), "actionUndo", QKeySequence::Undo, EditAction::Undo, false},
        {QT_TRANSLATE_NOOP("Menu", "Redo"), "actionRedo", QKeySequence::Redo, EditAction::Redo, false},
        {QT_TRANSLATE_NOOP("Menu", "Cut"), "actionCut", QKeySequence::Cut, EditAction::Cut, true},
        {QT_TRANSLATE_NOOP("Menu", "Copy"), "actionCopy", QKeySequence::Copy, EditAction::Copy, false},
        {QT_TRANSLATE_NOOP("Menu", "Paste"), "actionPaste", QKeySequence::Paste, EditAction::Paste, false},
        {QT_TRANSLATE_NOOP("Menu", "Select All"), "actionSelectAll", QKeySequence::SelectAll,
         EditAction::SelectAll, false},
    };
    for (const auto& item : items) {
        if (item.separatorBefore)
            edit->addSeparator();
        QAction* action = edit->addAction(QCoreApplication::translate("Menu", item.text));
        action->setObjectName(QString::fromLatin1(item.name));
        action->setShortcut(item.key);
        // NoRole stops Qt's text-based role guessing from moving these items into the macOS
        // application menu.
        action->setMenuRole(QAction::NoRole);
        const EditAction which = item.action;
        // The Undo and Redo connections made here are replaced later by `connectLibraryUndo`.
        QObject::connect(action, &QAction::triggered, &window,
                         [which] { applyEditAction(which, QApplication::focusWidget()); });
    }

    QMenu* windowMenu = bar->addMenu(QObject::tr("Window"));
    windowMenu->setObjectName(QStringLiteral("menuWindow"));
    QAction* minimize = windowMenu->addAction(QObject::tr("Minimize"));
    minimize->setObjectName(QStringLiteral("actionMinimize"));
    minimize->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_M));
    QObject::connect(minimize, &QAction::triggered, &window, &QWidget::showMinimized);
    QAction* fullScreen = windowMenu->addAction(QObject::tr("Toggle Full Screen"));
    fullScreen->setObjectName(QStringLiteral("actionFullScreen"));
    fullScreen->setShortcut(QKeySequence::FullScreen);
    // XOR toggles only the full-screen flag and keeps the other window-state flags as they are.
    QObject::connect(fullScreen, &QAction::triggered, &window,
                     [&window] { window.setWindowState(window.windowState() ^ Qt::WindowFullScreen); });
    return true;
}

} // namespace kh::app
