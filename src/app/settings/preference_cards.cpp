/*
 * Four Settings cards, each showing part of the store's settings and writing each change back as
 * one updateSettings patch. Each constructor builds its widgets, connects their signals to store
 * writes, then calls refresh() to load the current values. refresh() is also how later store
 * changes reach the widgets. Where refresh() sets a Select, that Select's signals are blocked, so
 * loading a value is not mistaken for a user edit and written back.
 */
#include "app/settings/preference_cards.h"

#include "app/context/store_adapter.h"
#include "app/ui/form_field.h"
#include "app/ui/toggle_row.h"

#include <QLabel>
#include <QVBoxLayout>

namespace kh::app {

namespace {

// Turns a string list into a JSON array of UTF-8 strings in the same order. For example,
// {"birth","foster"} becomes ["birth","foster"], and an empty list gives [].
Json textList(const QStringList& values) {
    Json out = Json::array();
    for (const QString& value : values)
        out.push_back(utf8(value));
    return out;
}

} // namespace

AppearanceCard::AppearanceCard(ViewContext& context)
    : SettingsCard(context, tr("Appearance")) {
    theme_ = new Select({{QStringLiteral("system"), tr("Match my system")},
                         {QStringLiteral("light"), tr("Light")},
                         {QStringLiteral("dark"), tr("Dark")}});
    theme_->setObjectName(QStringLiteral("themeSelect"));
    body()->addWidget(new FormField(tr("Theme"), theme_));
    connect(theme_, &Select::valueChanged, this, [this](const QString& value) {
        // The handler writes only when the chosen value differs from the stored theme (taken as
        // "light" when unset), so picking the current value again sends no update.
        if (value != this->context().store().setting("theme", QStringLiteral("light")))
            this->context().store().updateSettings(Json{{"theme", utf8(value)}});
    });
    refresh();
}

void AppearanceCard::refresh() {
    // While the blocker lives, theme_ emits no valueChanged, so setting the stored value does not
    // run the write handler.
    const QSignalBlocker quiet(theme_);
    theme_->setValue(context().store().setting("theme", QStringLiteral("light")));
}

// The list is built on the first call, which is when the labels and descriptions are translated;
// its order is the order used by every card and list below.
const QList<FamilySide>& familySides() {
    static const QList<FamilySide> sides = {
        {QStringLiteral("birth"), QObject::tr("Birth / biological family"),
         QObject::tr("Your birth parents and their relatives.")},
        {QStringLiteral("adoptive"), QObject::tr("Adoptive family"),
         QObject::tr("The family who adopted you and their relatives.")},
        {QStringLiteral("foster"), QObject::tr("Foster family"),
         QObject::tr("Foster carers and their relatives.")},
    };
    return sides;
}

FamilyTreeCard::FamilyTreeCard(ViewContext& context)
    : SettingsCard(context, tr("Family tree")) {
    body()->addWidget(settingsText(
        tr("Choose which families you want to map. Each one gets its own tree you can switch between.")));
    auto* rows = new QVBoxLayout;
    rows->setSpacing(0);
    for (const FamilySide& side : familySides()) {
        auto* row = new ToggleRow(side.label, side.description);
        row->setObjectName(QStringLiteral("side-") + side.value);
        // Each lambda captures its own copy of the side's value, so every row toggles its own
        // side.
        connect(row, &ToggleRow::toggled, this, [this, value = side.value](bool on) { setSide(value, on); });
        rows->addWidget(row);
        // rows_ keeps the order of familySides(), and refresh() relies on that to pair row i with
        // side i.
        rows_.append(row);
    }
    body()->addLayout(rows);
    defaultView_ = new Select;
    defaultView_->setObjectName(QStringLiteral("defaultTreeView"));
    body()->addWidget(new FormField(tr("Default tree to view"), defaultView_,
                                    tr("Which family opens first when you visit the Family Tree.")));
    connect(defaultView_, &Select::valueChanged, this, [this](const QString& value) {
        // An empty value is not written, so the stored default view is never cleared from here.
        if (!value.isEmpty())
            this->context().store().updateSettings(Json{{"defaultTreeView", utf8(value)}});
    });
    refresh();
}

// Reads settings.enabledTreeSides. When the key is absent or is not an array, every side is on.
// Otherwise a side is on only if its value is in the array. The result follows the fixed order of
// familySides(), and unknown entries are ignored. For example, ["foster","birth"] gives {birth,
// foster}.
QStringList FamilyTreeCard::enabledSides() const {
    const Json& settings = context().store().settings();
    auto it = settings.find("enabledTreeSides");
    QStringList out;
    for (const FamilySide& side : familySides()) {
        bool on = true; // every side when the list is absent
        if (it != settings.end() && it->is_array())
            on = std::find(it->begin(), it->end(), Json(utf8(side.value))) != it->end();
        if (on)
            out << side.value;
    }
    return out;
}

void FamilyTreeCard::setSide(const QString& value, bool on) {
    const QStringList current = enabledSides();
    QStringList next;
    // Rebuilds the list in the fixed order: the toggled side takes `on`, and every other side
    // keeps its current state.
    for (const FamilySide& side : familySides())
        if (side.value == value ? on : current.contains(side.value))
            next << side.value;
    // Turning off the only enabled side would leave no tree. Nothing is written, and refresh()
    // sets the row back on.
    if (next.isEmpty()) { // the last side stays on
        refresh();
        return;
    }
    Json patch{{"enabledTreeSides", textList(next)}};
    // The default view moves with the sides in the same change, so no reader sees it pointing at
    // a tree that is switched off.
    const QString defaultView = context().store().setting("defaultTreeView");
    // Example: the default is "foster" and foster is switched off, leaving {birth, adoptive}. The
    // patch then also sets defaultTreeView to "birth", the first remaining side in the fixed
    // order.
    if (!next.contains(defaultView))
        patch["defaultTreeView"] = utf8(next.first());
    context().store().updateSettings(patch);
}

void FamilyTreeCard::refresh() {
    const QStringList sides = enabledSides();
    for (int i = 0; i < rows_.size(); ++i) {
        const bool on = sides.contains(familySides()[i].value);
        rows_[i]->setOn(on);
        // When exactly one side is on, its row is disabled so it cannot be switched off. With two
        // or more sides on, every row stays enabled.
        rows_[i]->setRowEnabled(!(on && sides.size() == 1));
    }
    // The default-view choices are only the enabled sides, in the fixed order.
    Select::Options options;
    for (const FamilySide& side : familySides())
        if (sides.contains(side.value))
            options.append({side.value, side.label});
    const QSignalBlocker quiet(defaultView_);
    defaultView_->setOptions(options);
    // Falls back to "birth" when defaultTreeView is unset.
    defaultView_->setValue(context().store().setting("defaultTreeView", QStringLiteral("birth")));
}

ResearchCard::ResearchCard(ViewContext& context)
    : SettingsCard(context, tr("Research")) {
    body()->addWidget(settingsText(
        tr("Not everyone is actively researching. Turning this off hides the My Research workspace and the "
           "\u201CAdd to Research\u201D actions in the family tree. Nothing is deleted \u2014 turn it back "
           "on any "
           "time and it's all there.")));
    row_ = new ToggleRow(tr("Show the Research workspace"));
    row_->setObjectName(QStringLiteral("researchEnabled"));
    body()->addWidget(row_);
    connect(row_, &ToggleRow::toggled, this, [this](bool on) {
        // Each toggle writes the flag directly; the card compares nothing with the stored value
        // first.
        this->context().store().updateSettings(Json{{"researchEnabled", on}});
    });
    refresh();
}

void ResearchCard::refresh() {
    // researchEnabled counts as on when it is absent.
    row_->setOn(context().store().settingFlag("researchEnabled", true));
}

StorageCard::StorageCard(ViewContext& context)
    : SettingsCard(context, tr("Storage")) {
    body()->addWidget(settingsText(tr("Your profile, family tree, notes and research are always kept in your "
                                      "library. This setting only affects your photos and documents.")));
    mode_ = new Select({{QStringLiteral("managed"), tr("Managed Library \u2014 copy files in")},
                        {QStringLiteral("linked"), tr("Linked files \u2014 reference in place")}});
    mode_->setObjectName(QStringLiteral("storageMode"));
    body()->addWidget(new FormField(tr("How photos & documents are managed"), mode_));
    auto* note = settingsText(tr("Open the library folder, move, export, verify or migrate it in \u201CYour "
                                 "library\u201D below."));
    note->setProperty("role", "hint");
    body()->addWidget(note);
    connect(mode_, &Select::valueChanged, this, [this](const QString& value) {
        // Unlike the theme card, the chosen mode is written even when it equals the stored one.
        this->context().store().updateSettings(Json{{"storageMode", utf8(value)}});
    });
    refresh();
}

void StorageCard::refresh() {
    const QSignalBlocker quiet(mode_);
    // An unset storageMode shows as "managed".
    mode_->setValue(context().store().setting("storageMode", QStringLiteral("managed")));
}

} // namespace kh::app
