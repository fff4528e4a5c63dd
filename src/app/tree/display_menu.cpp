/*
 * Builds the display settings menu from the held side and label settings, as radio groups and one
 * checkbox laid into the menu body. Every choice writes straight into labels_ through a setter
 * lambda. apply() then emits labelsChanged with the whole settings and queues a rebuild, so the
 * options on show follow the latest values. setState replaces both side and settings and rebuilds
 * at once.
 */
#include "app/tree/display_menu.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

namespace kh::app {

DisplayMenu::DisplayMenu(QWidget* parent)
    : TreeMenu(tr("Display settings"), kWidth, parent) {
    // Builds with the default side, birth, and default-constructed settings until setState is
    // called.
    rebuild();
}

void DisplayMenu::setState(const QString& side, const family::LabelSettings& labels) {
    side_ = side;
    labels_ = labels;
    rebuild();
}

void DisplayMenu::apply() {
    Q_EMIT labelsChanged(labels_);
    // The choices on show depend on each other (a casual style offers the mother spelling), and
    // the button pressed is still being handled: rebuild once control is back in the event loop.
    QMetaObject::invokeMethod(
        this,
        [this] {
            rebuild();
            adjustSize();
        },
        Qt::QueuedConnection);
}

void DisplayMenu::addSectionTitle(const QString& title) {
    auto* label = new QLabel(title);
    label->setProperty("role", "menuSection");
    body()->addWidget(label);
}

void DisplayMenu::addChoice(const QString& title, const Options& options, const std::string& current,
                            std::function<void(const std::string&)> choose) {
    auto* heading = new QLabel(title);
    heading->setProperty("role", "fieldLabel");
    heading->setWordWrap(true);
    body()->addWidget(heading);
    // The group keeps the buttons mutually exclusive and is parented to the heading, so it goes
    // when rebuild deletes the heading.
    auto* group = new QButtonGroup(heading);
    for (const auto& [value, label] : options) {
        auto* option = new QRadioButton(label);
        option->setAccessibleName(title + QStringLiteral(": ") + label);
        option->setToolTip(label);
        option->setChecked(current == value);
        group->addButton(option);
        body()->addWidget(option);
        connect(option, &QRadioButton::clicked, this, [this, current, value, choose] {
            // current is the value at build time, and the menu is rebuilt after every change, so
            // clicking the already checked option emits nothing.
            if (current == value)
                return;
            choose(value);
            apply();
        });
    }
}

void DisplayMenu::rebuild() {
    // Empties the body before building again; widgets are hidden at once so they leave the menu
    // now, and are deleted through the event loop rather than on the spot.
    while (QLayoutItem* item = body()->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
    // The setter lambdas below capture references into labels_ itself, so they stay valid after
    // rebuild returns and change the member that the next apply() emits.
    family::LabelSettings& s = labels_;
    // Casual parent labels follow the chosen spelling: "mom" gives Mom, any other value Mum.
    const QString mum = s.momSpelling == "mom" ? tr("Mom") : tr("Mum");
    // Turns a tag flag into the option value addChoice compares with: true checks "everyone",
    // false checks "parents".
    const auto flag = [](bool on) {
        return std::string(on ? "everyone" : "parents");
    };
    bool casual = false;
    // Adoptive and foster share one layout and differ only in words and fields; any other side
    // gets the birth family options.
    if (side_ == u"adoptive" || side_ == u"foster") {
        const bool adoptive = side_ == u"adoptive";
        const QString word = adoptive ? tr("Adoptive") : tr("Foster");
        std::string& parents = adoptive ? s.adoptiveParents : s.fosterParents;
        bool& tagOthers = adoptive ? s.adoptiveTagOthers : s.fosterTagOthers;
        addSectionTitle(adoptive ? tr("Adoptive family") : tr("Foster family"));
        addChoice(tr("Parents display"),
                  {{"tagged", word}, {"formal", tr("Father / Mother")}, {"casual", tr("Dad / ") + mum}},
                  parents, [&parents](const std::string& v) { parents = v; });
        addChoice(tr("Show “%1” tag on").arg(word),
                  {{"parents", tr("Parents only")}, {"everyone", tr("Everyone")}}, flag(tagOthers),
                  [&tagOthers](const std::string& v) { tagOthers = v == "everyone"; });
        // Decides below whether the mother spelling choice appears; picking casual rebuilds the
        // menu with it.
        casual = parents == "casual";
    } else {
        // The chosen birth word prefixes the parent and tag labels, e.g. "Biological Dad / Mum".
        const QString word = s.birthWord == "biological" ? tr("Biological") : tr("Birth");
        addSectionTitle(tr("Birth family"));
        addChoice(tr("Birth word"), {{"birth", tr("Birth")}, {"biological", tr("Biological")}}, s.birthWord,
                  [&s](const std::string& v) { s.birthWord = v; });
        addChoice(tr("Parents display"),
                  {{"formal", word + tr(" Father / Mother")}, {"casual", word + tr(" Dad / ") + mum}},
                  s.birthParents, [&s](const std::string& v) { s.birthParents = v; });
        addChoice(tr("Show “%1” tag on").arg(word),
                  {{"parents", tr("%1 parents only").arg(word)}, {"everyone", tr("Everyone")}},
                  flag(s.birthTagOthers), [&s](const std::string& v) { s.birthTagOthers = v == "everyone"; });
        casual = s.birthParents == "casual";
    }
    if (casual)
        addChoice(tr("Spell “mother” as"), {{"mum", tr("Mum (UK)")}, {"mom", tr("Mom (US)")}}, s.momSpelling,
                  [&s](const std::string& v) { s.momSpelling = v; });
    auto* shorten = new QCheckBox(tr("Shorten distant ancestors"));
    shorten->setObjectName(QStringLiteral("shortenAncestors"));
    shorten->setAccessibleName(tr("Shorten distant ancestors"));
    shorten->setToolTip(tr("e.g. “5× Great-Grandfather”."));
    shorten->setChecked(s.shortenAncestors);
    // Unlike the radio choices, the checkbox writes labels_ directly and needs no setter.
    connect(shorten, &QCheckBox::toggled, this, [this](bool on) {
        labels_.shortenAncestors = on;
        apply();
    });
    body()->addWidget(shorten);
    auto* remark = new QLabel(tr("e.g. “5× Great-Grandfather”."));
    remark->setProperty("role", "hint");
    body()->addWidget(remark);
}

} // namespace kh::app
