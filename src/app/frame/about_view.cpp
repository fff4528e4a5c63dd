/*
 * Builds the About page: a rounded banner painted from a CSS gradient text, holding the logo, the
 * app name, a welcome line and a beta notice with a version badge, followed by a privacy card.
 * GradientBanner keeps the gradient text and turns it into a brush on every paint, so setGradient
 * only has to store the text and ask for a repaint. All other widgets are laid out once in the
 * AboutView constructor and styled with inline style sheets or the theme's card properties.
 */
#include "app/frame/about_view.h"

#include "app/frame/gradient.h"
#include "app/frame/icons.h"
#include "app/frame/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace kh::app {

namespace {

// Parsed by cssLinearGradient at paint time; its first colour is also the solid fill used when
// parsing yields nothing.
const char* const kBannerGradient = "linear-gradient(135deg, #13284A 0%, #0F2140 55%, #0B1830 100%)";

// A wrapping label styled inline, used for every text on the dark banner so each one can carry its
// own colour and size.
QLabel* bannerText(const QString& text, const QString& css) {
    auto* label = new QLabel(text);
    label->setWordWrap(true);
    label->setStyleSheet(css);
    return label;
}

} // namespace

GradientBanner::GradientBanner(const QString& css, QWidget* parent)
    : QWidget(parent)
    , css_(css) {}

void GradientBanner::setGradient(const QString& css) {
    css_ = css;
    update();
}

void GradientBanner::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), 14, 14);
    // The gradient is rebuilt for the current rect on each paint, so a resize moves its stops with
    // the widget; when the text gives no gradient, the same rounded shape is filled with a solid
    // colour instead.
    const auto gradient = cssLinearGradient(css_, QRectF(rect()));
    p.fillPath(path, gradient ? QBrush(*gradient) : QBrush(QColor("#13284A")));
}

AboutView::AboutView(QWidget* parent)
    : ViewPage(QStringLiteral("about"), tr("About"), tr("Welcome to our app for our community."), parent) {
    setNarrow(true);

    auto* banner = new GradientBanner(QString::fromLatin1(kBannerGradient));
    banner->setObjectName(QStringLiteral("aboutBanner"));
    auto* column = new QVBoxLayout(banner);
    column->setContentsMargins(32, 30, 32, 30);
    column->setSpacing(14);
    auto* top = new QHBoxLayout;
    top->setSpacing(14);
    auto* logo = new QLabel;
    logo->setPixmap(logoPixmap(56));
    logo->setAccessibleName(QStringLiteral("Kinhaven"));
    top->addWidget(logo);
    top->addWidget(bannerText(QStringLiteral("Kinhaven"),
                              QStringLiteral("color: #ffffff; font-size: 26px; font-weight: 700;")),
                   1);
    column->addLayout(top);
    column->addWidget(bannerText(tr("Every story is different. The Kinhaven App gives you a private place to "
                                    "organise your information and keep everything together in one place."),
                                 QStringLiteral("color: rgba(255, 255, 255, 0.86); font-size: 14.5px;")));

    // The beta notice is a translucent framed box inside the banner; the object-name selector
    // keeps its style from reaching the labels inside it, which are QFrames too.
    auto* beta = new QFrame;
    beta->setObjectName(QStringLiteral("betaNotice"));
    beta->setStyleSheet(
        QStringLiteral("QFrame#betaNotice { background: rgba(255, 255, 255, 0.07);"
                       " border: 1px solid rgba(211, 178, 106, 0.45); border-radius: 10px; }"));
    auto* betaColumn = new QVBoxLayout(beta);
    betaColumn->setContentsMargins(16, 14, 16, 14);
    betaColumn->setSpacing(8);
    auto* badge = new QFrame;
    badge->setObjectName(QStringLiteral("betaBadge"));
    badge->setStyleSheet(QStringLiteral("QFrame#betaBadge { background: #D3B26A; border-radius: 11px; }"));
    auto* badgeRow = new QHBoxLayout(badge);
    badgeRow->setContentsMargins(9, 3, 11, 3);
    badgeRow->setSpacing(6);
    auto* shield = new QLabel;
    shield->setPixmap(iconPixmap(QStringLiteral("shield-check"), QColor("#13284A"), 14));
    badgeRow->addWidget(shield);
    // KH_VERSION must expand to a string literal, as QStringLiteral accepts only literals; the
    // badge reads the translated prefix followed by it.
    badgeRow->addWidget(bannerText(tr("Beta Version ") + QStringLiteral(KH_VERSION),
                                   QStringLiteral("color: #13284A; font-weight: 700; font-size: 12px;")));
    betaColumn->addWidget(badge, 0, Qt::AlignLeft);
    betaColumn->addWidget(bannerText(tr("You're using a beta version of the Kinhaven App. As we continue "
                                        "improving the app, we'll send you "
                                        "updated versions which will keep your profile and library intact. "
                                        "There still will be bugs. Lots of "
                                        "improvements to do!"),
                                     QStringLiteral("color: rgba(255, 255, 255, 0.8); font-size: 13px;")));
    column->addWidget(beta);
    content()->addWidget(banner);

    auto* privacy = new QFrame;
    privacy->setObjectName(QStringLiteral("privacyCard"));
    // The card property here, and the role and tone properties on its labels, are left to the
    // theme's style sheet to style.
    privacy->setProperty("card", true);
    auto* privacyColumn = new QVBoxLayout(privacy);
    privacyColumn->setContentsMargins(24, 20, 24, 22);
    privacyColumn->setSpacing(8);
    auto* heading = new QLabel(tr("Privacy"));
    heading->setProperty("role", "cardTitle");
    auto* text =
        new QLabel(tr("The Kinhaven App is designed to work completely offline. Your profile, family tree, "
                      "research, notes and timelines stay on your own computer, giving you the freedom to "
                      "work privately, wherever you are."));
    text->setWordWrap(true);
    text->setProperty("tone", "soft");
    privacyColumn->addWidget(heading);
    privacyColumn->addWidget(text);
    content()->addWidget(privacy);
}

} // namespace kh::app
