/*
 * Builds the static About page once, in the constructor: a gradient banner with the logo, title
 * and lead text, then a nested beta notice with a version badge, then a Privacy card. Nothing is
 * refreshed later, and the view keeps no state beyond the widgets it adds to the page content.
 * Their look is left to object names and the "role" and "tone" dynamic properties, not to inline
 * styling.
 */
#include "app/home/about_view.h"

#include "app/ui/card.h"
#include "app/ui/gradient.h"
#include "app/ui/icons.h"
#include "app/ui/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace kh::app {

namespace {

// Returns a wrapping label tagged with a "role" property and no parent; the layout it is later
// added to reparents it.
QLabel* bannerText(const QString& text, const char* role) {
    auto* label = new QLabel(text);
    label->setWordWrap(true);
    label->setProperty("role", role);
    return label;
}

} // namespace

AboutView::AboutView(ViewContext& context)
    : ViewPage(context, QStringLiteral("about"), tr("About"), tr("Welcome to our app for our community.")) {
    setNarrow(true);

    auto* banner = new GradientBanner(QString::fromLatin1(brand::kBannerGradient));
    banner->setObjectName(QStringLiteral("aboutBanner"));
    // The column layout is installed on the banner itself, so everything added to it, including
    // the beta frame, sits on top of the gradient.
    auto* column = new QVBoxLayout(banner);
    column->setContentsMargins(32, 30, 32, 30);
    column->setSpacing(14);
    auto* top = new QHBoxLayout;
    top->setSpacing(14);
    // The label shows only a pixmap, so it gets an accessible name for assistive tools.
    auto* logo = new QLabel;
    logo->setPixmap(logoPixmap(56));
    logo->setAccessibleName(QStringLiteral("Kinhaven"));
    top->addWidget(logo);
    // Stretch factor 1 gives the title all the width left beside the logo.
    top->addWidget(bannerText(QStringLiteral("Kinhaven"), "bannerTitle"), 1);
    column->addLayout(top);
    column->addWidget(bannerText(tr("Every story is different. The Kinhaven App gives you a private place to "
                                    "organise your information and keep everything together in one place."),
                                 "bannerLead"));

    // The beta notice is a frame of its own inside the banner column, holding a compact badge row
    // above the explanatory paragraph.
    auto* beta = new QFrame;
    beta->setObjectName(QStringLiteral("betaNotice"));
    auto* betaColumn = new QVBoxLayout(beta);
    betaColumn->setContentsMargins(16, 14, 16, 14);
    betaColumn->setSpacing(8);
    auto* badge = new QFrame;
    badge->setObjectName(QStringLiteral("betaBadge"));
    auto* badgeRow = new QHBoxLayout(badge);
    badgeRow->setContentsMargins(9, 3, 11, 3);
    badgeRow->setSpacing(6);
    auto* shield = new QLabel;
    shield->setPixmap(iconPixmap(QStringLiteral("shield-check"), brand::kNavy, 14));
    badgeRow->addWidget(shield);
    // The translated prefix ends with a space so that the version macro does not run into it.
    badgeRow->addWidget(bannerText(tr("Beta Version ") + QStringLiteral(KH_VERSION), "badgeText"));
    // Qt::AlignLeft keeps the badge at its natural width instead of stretching it across the
    // notice.
    betaColumn->addWidget(badge, 0, Qt::AlignLeft);
    betaColumn->addWidget(bannerText(tr("You're using a beta version of the Kinhaven App. As we continue "
                                        "improving the app, we'll send you "
                                        "updated versions which will keep your profile and library intact. "
                                        "There still will be bugs. Lots of "
                                        "improvements to do!"),
                                     "bannerText"));
    column->addWidget(beta);
    // The banner is added first, so the privacy card lands below it.
    content()->addWidget(banner);

    auto* privacy = new Card(tr("Privacy"));
    privacy->setObjectName(QStringLiteral("privacyCard"));
    QVBoxLayout* privacyColumn = privacy->body();
    // The card's own body layout is used directly, so its margins and spacing are overridden here.
    privacyColumn->setContentsMargins(24, 20, 24, 22);
    privacyColumn->setSpacing(8);
    auto* text =
        new QLabel(tr("The Kinhaven App is designed to work completely offline. Your profile, family tree, "
                      "research, notes and timelines stay on your own computer, giving you the freedom to "
                      "work privately, wherever you are."));
    text->setWordWrap(true);
    text->setProperty("tone", "soft");
    privacyColumn->addWidget(text);
    content()->addWidget(privacy);
}

} // namespace kh::app
