#include "app/ui/modal_dialog.h"

#include "app/ui/icons.h"
#include "app/ui/theme.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QScrollArea>
#include <QStyleOption>
#include <QToolButton>
#include <QVBoxLayout>

namespace kh::app {

ModalDialog::ModalDialog(QWidget* host, const QString& title, Width width)
    : QWidget(host)
    , host_(host)
    , width_(width) {
    setObjectName(QStringLiteral("modalBackdrop"));
    setProperty("auditOverlay", true); // covers the window's content on purpose
    setFocusPolicy(Qt::StrongFocus);
    hide();

    card_ = new QFrame(this);
    card_->setObjectName(QStringLiteral("modalDialog"));
    auto* outer = new QVBoxLayout(card_);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    auto* header = new QWidget;
    header->setObjectName(QStringLiteral("modalHeader"));
    header->setAttribute(Qt::WA_StyledBackground);
    auto* headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(22, 16, 14, 14);
    title_ = new QLabel(title);
    title_->setObjectName(QStringLiteral("modalTitle"));
    title_->setWordWrap(true);
    auto* close = new QToolButton;
    close->setObjectName(QStringLiteral("modalClose"));
    close->setText(QStringLiteral("×"));
    close->setAccessibleName(tr("Close"));
    close->setToolTip(tr("Close"));
    const ThemeController* theme = ThemeController::instance();
    close->setIcon(icon(QStringLiteral("x"), (theme ? theme->tokens() : ThemeTokens::light()).textSoft, 18));
    close->setCursor(Qt::PointingHandCursor);
    connect(close, &QToolButton::clicked, this, [this] {
        if (closable_)
            dismiss();
    });
    headerRow->addWidget(title_, 1);
    headerRow->addWidget(close, 0, Qt::AlignTop);
    outer->addWidget(header);

    auto* scroll = scroll_ = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* bodyHost = new QWidget;
    body_ = new QVBoxLayout(bodyHost);
    body_->setContentsMargins(22, 18, 22, 20);
    body_->setSpacing(12);
    scroll->setWidget(bodyHost);
    outer->addWidget(scroll, 1);
    // When the body's content changes while open (a status line or progress bar appears), the card
    // grows or shrinks to fit it instead of scrolling.
    bodyHost->installEventFilter(this);

    if (host_)
        host_->installEventFilter(this);
}

QString ModalDialog::title() const {
    return title_->text();
}

QHBoxLayout* ModalDialog::footer() {
    if (!footer_) {
        footerHost_ = new QWidget;
        footerHost_->setObjectName(QStringLiteral("modalFooter"));
        footerHost_->setAttribute(Qt::WA_StyledBackground);
        footer_ = new QHBoxLayout(footerHost_);
        footer_->setContentsMargins(22, 12, 22, 12);
        footer_->setSpacing(10);
        footer_->addStretch();
        static_cast<QVBoxLayout*>(card_->layout())->addWidget(footerHost_);
    }
    return footer_;
}

void ModalDialog::open() {
    place();
    captureBackdrop();
    show();
    raise();
    // Focus goes to the first field of the body, else to the dialog so Escape reaches it.
    QWidget* first = nullptr;
    for (QWidget* w : card_->findChildren<QWidget*>()) {
        if (w->focusPolicy() & Qt::TabFocus && w->objectName() != u"modalClose" && w->isVisibleTo(card_) &&
            w->isEnabled() && (qobject_cast<QLineEdit*>(w) || qobject_cast<QAbstractButton*>(w))) {
            first = w;
            break;
        }
    }
    if (first && qobject_cast<QLineEdit*>(first))
        first->setFocus(Qt::PopupFocusReason);
    else
        setFocus(Qt::PopupFocusReason);
    // A layer that stays above every dialog (the privacy lock's curtain) keeps its place and the focus.
    for (QWidget* layer : topLayers()) {
        layer->raise();
        layer->setFocus(Qt::OtherFocusReason);
    }
}

QList<QWidget*> ModalDialog::topLayers() const {
    QList<QWidget*> layers;
    if (host_)
        for (QWidget* w : host_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (w != this && w->property("alwaysOnTop").toBool() && w->isVisible())
                layers << w;
    return layers;
}

void ModalDialog::dismiss() {
    if (closing_)
        return;
    closing_ = true;
    hide();
    Q_EMIT closed();
    deleteLater();
}

void ModalDialog::place() {
    if (!host_)
        return;
    setGeometry(host_->rect());
    const int margin = 24;
    const int width = std::min(static_cast<int>(width_), std::max(320, host_->width() - 2 * margin));
    const int maxHeight = static_cast<int>(host_->height() * 0.88);
    card_->setFixedWidth(width);
    card_->setMaximumHeight(maxHeight);
    // The card is as tall as its whole content (a scroll area only hints a small height), up to
    // the maximum, where the body scrolls.
    QWidget* content = scroll_->widget();
    const int contentHeight =
        content->hasHeightForWidth() ? content->heightForWidth(width) : content->sizeHint().height();
    const int wanted = card_->sizeHint().height() - scroll_->sizeHint().height() + contentHeight;
    const int height = std::min(std::max(wanted, 120), maxHeight);
    card_->resize(width, height);
    card_->move((this->width() - width) / 2, std::max(margin / 2, (this->height() - height) / 2));
}

bool ModalDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == scroll_->widget() && event->type() == QEvent::LayoutRequest && isVisible() &&
        !refitQueued_) {
        refitQueued_ = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                refitQueued_ = false;
                if (isVisible() && !closing_)
                    place();
            },
            Qt::QueuedConnection);
    }
    if (watched == host_ && event->type() == QEvent::Resize && isVisible()) {
        place();
        hide(); // the host alone, without this dialog
        captureBackdrop();
        show();
    }
    return QWidget::eventFilter(watched, event);
}

void ModalDialog::mousePressEvent(QMouseEvent* event) {
    // Only presses that start on the backdrop itself arrive here; presses inside the card go to it.
    if (!card_->geometry().contains(event->position().toPoint()) && closable_)
        dismiss();
}

void ModalDialog::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        if (closable_)
            dismiss();
        return;
    }
    QWidget::keyPressEvent(event);
}

void ModalDialog::captureBackdrop() {
    backdrop_ = QPixmap();
    if (!host_ || host_->width() <= 0 || host_->height() <= 0)
        return;
    // A quarter-size copy scaled back up smoothly: a soft blur that costs a few milliseconds. A
    // layer above every dialog is left out, so it does not linger in the picture once it goes.
    const QList<QWidget*> layers = topLayers();
    QWidget* focused = QApplication::focusWidget();
    for (QWidget* layer : layers)
        layer->hide();
    const QImage shot = host_->grab().toImage();
    for (QWidget* layer : layers)
        layer->show();
    if (focused && !layers.isEmpty())
        focused->setFocus(Qt::OtherFocusReason);
    const QImage small = shot.scaled(std::max(1, shot.width() / 4), std::max(1, shot.height() / 4),
                                     Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    backdrop_ =
        QPixmap::fromImage(small.scaled(shot.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    backdrop_.setDevicePixelRatio(shot.devicePixelRatio());
}

void ModalDialog::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (!backdrop_.isNull())
        painter.drawPixmap(0, 0, backdrop_);
    const ThemeController* theme = ThemeController::instance();
    painter.fillRect(rect(), (theme ? theme->tokens() : ThemeTokens::light()).backdrop);
}

} // namespace kh::app
