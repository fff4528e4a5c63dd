/*
 * Covers the host window with a gradient sheet and an unlock form whenever PrivacyLock says it is
 * showing. An application-wide event filter does the rest. While the curtain shows, it swallows
 * input aimed at any widget of this window outside the curtain; while it is hidden, it reports
 * each such input to the lock as activity. refresh redraws the title, error, button and focus from
 * the lock and the profile, and shows or hides the curtain. submit hands the typed password, or an
 * empty secret when there is no field, to PrivacyLock::unlock.
 */
#include "app/settings/lock_curtain.h"

#include "app/context/json_read.h"
#include "app/context/store_adapter.h"
#include "app/context/view_context.h"
#include "app/settings/privacy_lock.h"
#include "app/ui/gradient.h"
#include "app/ui/icons.h"
#include "app/ui/theme.h"
#include "core/util/secret_text.h"

#include <QApplication>
#include <QFrame>
#include <QGraphicsOpacityEffect>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWindow>

namespace kh::app {

namespace {

// "Sam" for "Sam Lee": the text before the first space of the display name, else the given name.
QString firstName(const Json& profile) {
    QString name = textOf(profile, "displayName").trimmed();
    if (name.isEmpty())
        name = textOf(profile, "givenName").trimmed();
    return name.section(u' ', 0, 0);
}

// Event types that count as user input, both for reporting activity and for blocking while locked.
bool isInput(QEvent::Type type) {
    switch (type) {
    case QEvent::MouseMove:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Wheel:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::ContextMenu:
    case QEvent::Drop:
    case QEvent::DragEnter:
        return true;
    default:
        return false;
    }
}

} // namespace

LockCurtain::LockCurtain(QWidget* host, ViewContext& context, PrivacyLock& lock)
    : QWidget(host)
    , host_(host)
    , context_(context)
    , lock_(lock) {
    setObjectName(QStringLiteral("lockCurtain"));
    setProperty("alwaysOnTop", true);
    setProperty("auditOverlay", true); // covers the window's content on purpose
    setAttribute(Qt::WA_StyledBackground, false);
    setFocusPolicy(Qt::StrongFocus);

    auto* outer = new QVBoxLayout(this);
    outer->addStretch();
    auto* column = new QWidget;
    column->setFixedWidth(360); // the window is never narrower (980 at least)
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);

    auto* iconBox = new QFrame;
    iconBox->setObjectName(QStringLiteral("lockIcon"));
    iconBox->setFixedSize(60, 60);
    auto* iconLayout = new QVBoxLayout(iconBox);
    iconLayout->setContentsMargins(0, 0, 0, 0);
    auto* iconLabel = new QLabel;
    iconLabel->setPixmap(iconPixmap(QStringLiteral("lock"), Qt::white, 26));
    iconLabel->setAlignment(Qt::AlignCenter);
    iconLayout->addWidget(iconLabel);
    layout->addWidget(iconBox, 0, Qt::AlignHCenter);
    layout->addSpacing(6);

    title_ = new QLabel;
    title_->setProperty("role", "lockTitle");
    title_->setAlignment(Qt::AlignCenter);
    title_->setWordWrap(true);
    layout->addWidget(title_);

    // Decided once at construction: without a password prompt password_ stays null, and every
    // later use checks it.
    const bool typed = lock_.asksForPassword();
    auto* text = new QLabel(typed ? tr("Enter the password you use to sign in to this computer to continue.")
                                  : tr("Confirm it's you to continue."));
    text->setProperty("role", "lockText");
    text->setAlignment(Qt::AlignCenter);
    text->setWordWrap(true);
    layout->addWidget(text);

    error_ = new QLabel;
    error_->setProperty("role", "lockError");
    error_->setAlignment(Qt::AlignCenter);
    error_->setWordWrap(true);
    error_->hide();
    layout->addWidget(error_);
    layout->addSpacing(6);

    if (typed) {
        password_ = new QLineEdit;
        password_->setObjectName(QStringLiteral("lockPassword"));
        password_->setEchoMode(QLineEdit::Password);
        password_->setPlaceholderText(tr("Password"));
        password_->setAccessibleName(tr("Password"));
        connect(password_, &QLineEdit::returnPressed, this, &LockCurtain::submit);
        layout->addWidget(password_);
    }

    button_ = new QPushButton(iconPixmap(QStringLiteral("lock"), brand::kInk, 16),
                              typed ? tr("Unlock") : tr("Unlock with Touch ID"));
    button_->setObjectName(QStringLiteral("lockButton"));
    button_->setCursor(Qt::PointingHandCursor);
    connect(button_, &QPushButton::clicked, this, &LockCurtain::submit);
    layout->addWidget(button_);

    outer->addWidget(column, 0, Qt::AlignHCenter);
    outer->addStretch();
    // Focus given to the curtain goes to the password field, or to the button when there is none.
    setFocusProxy(password_ ? static_cast<QWidget*>(password_) : button_);

    connect(&lock_, &PrivacyLock::changed, this, &LockCurtain::refresh);
    // Redraws on a state change or a profile edit, which may change the greeting's first name.
    connect(&context_.store(), &StoreAdapter::changed, this, [this](const model::StoreChange& change) {
        if (change.state || change.touches(Collection::Profile))
            refresh();
    });
    host_->installEventFilter(this);
    // Installed on the whole application, so input passes through eventFilter before reaching the
    // widget it is aimed at, including widgets beneath the curtain.
    qApp->installEventFilter(this);
    // Starts hidden so the refresh below takes the show branch when the lock is already showing.
    hide();
    refresh();
}

LockCurtain::~LockCurtain() {
    qApp->removeEventFilter(this);
}

QString LockCurtain::titleText() const {
    return title_->text();
}

void LockCurtain::refresh() {
    const QString name = firstName(context_.store().profile());
    title_->setText(name.isEmpty() ? tr("Locked for your privacy") : tr("Welcome back, %1").arg(name));
    error_->setText(lock_.error());
    error_->setVisible(!lock_.error().isEmpty());
    const bool verifying = lock_.verifying();
    button_->setText(verifying                 ? tr("Verifying…")
                     : lock_.asksForPassword() ? tr("Unlock")
                                               : tr("Unlock with Touch ID"));
    button_->setEnabled(!verifying);
    // A fresh opacity effect is made on each refresh while verifying; setting another effect or
    // nullptr makes the widget delete the previous one.
    if (verifying) {
        auto* dim = new QGraphicsOpacityEffect(button_);
        dim->setOpacity(0.7);
        button_->setGraphicsEffect(dim);
    } else {
        button_->setGraphicsEffect(nullptr);
    }
    if (password_)
        password_->setEnabled(!verifying);

    const bool show = lock_.showing();
    // The menu's library steps (undo, redo) stay out of reach while the library is hidden.
    if (auto* main = qobject_cast<QMainWindow*>(window()); main && main->menuWidget())
        main->menuWidget()->setEnabled(!show);
    // Already in the wanted state, so only the password focus is restored, for example after a
    // failed attempt re-enables the field.
    if (show == !isHidden()) { // isHidden, not isVisible: the window itself may not show yet
        if (show && !verifying && password_ && !password_->hasFocus())
            password_->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (show) {
        // Sized to the host here and on each host resize in eventFilter, then raised above its
        // sibling widgets.
        setGeometry(host_->rect());
        QWidget::show();
        raise();
        if (password_)
            password_->setFocus(Qt::OtherFocusReason);
        else
            button_->setFocus(Qt::OtherFocusReason);
    } else {
        hide();
        // Hiding clears the field so a typed password does not stay in it.
        if (password_)
            password_->clear();
    }
}

void LockCurtain::submit() {
    // Ignored while a check is in progress, so Enter and the button cannot send two at once.
    if (lock_.verifying())
        return;
    if (!password_) {
        // With no field, unlock receives an empty SecretText.
        lock_.unlock(util::SecretText());
        return;
    }
    QString typed = password_->text();
    QByteArray bytes = typed.toUtf8();
    util::SecretText secret(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    // Once the secret is built, the UTF-8 bytes and the local string are overwritten, and the
    // field is cleared before unlocking.
    util::wipeMemory(bytes.data(), static_cast<std::size_t>(bytes.size()));
    util::wipeMemory(typed.data(), static_cast<std::size_t>(typed.size()) * sizeof(QChar));
    password_->clear();
    lock_.unlock(std::move(secret));
}

bool LockCurtain::insideCurtain(QObject* object) const {
    // Walks the parent chain, so a child at any depth counts as inside.
    for (QObject* o = object; o; o = o->parent())
        if (o == this)
            return true;
    return false;
}

bool LockCurtain::eventFilter(QObject* watched, QEvent* event) {
    if (watched == host_ && event->type() == QEvent::Resize)
        setGeometry(host_->rect());
    if (!isInput(event->type()))
        return false;
    // The window itself hears every pointer move, even over widgets that do not track the mouse.
    if (!watched->isWidgetType()) {
        // Input on other windows' handles, or while the curtain shows, is not counted as activity.
        if (isHidden() && window()->windowHandle() && watched == window()->windowHandle())
            lock_.activity();
        return false;
    }
    auto* widget = static_cast<QWidget*>(watched);
    // Widgets of other top-level windows, such as dialogs, are neither blocked nor counted.
    if (widget->window() != window())
        return false;
    // Returning true drops the event before it reaches its target.
    if (!isHidden())
        return !insideCurtain(widget); // nothing beneath the curtain hears the input
    lock_.activity();
    return false;
}

void LockCurtain::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QRectF box = rect();
    const auto gradient = cssLinearGradient(QString::fromLatin1(brand::kLockGradient), box);
    // Falls back to a solid ink fill when the gradient text cannot be turned into a gradient.
    p.fillRect(box, gradient ? QBrush(*gradient) : QBrush(brand::kInk));
}

// Tab moves between the curtain's own controls only.
bool LockCurtain::focusNextPrevChild(bool next) {
    // Returning true without moving focus keeps Tab from leaving the curtain when it holds only
    // the button.
    if (!password_)
        return true;
    (password_->hasFocus() == next ? static_cast<QWidget*>(button_) : password_)
        ->setFocus(Qt::TabFocusReason);
    return true;
}

} // namespace kh::app
