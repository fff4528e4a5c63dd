/*
 * Maps each family side key to its translated texts and reads the tree's side settings. Unknown
 * and repeated names are filtered out, so the list readers return a non-empty list: enabledSides
 * falls back to all three sides, and orderedSides to birth.
 */
#include "app/tree/tree_sides.h"

#include "app/context/json_read.h"

#include <QCoreApplication>

namespace kh::app::tree {

namespace {
// Translations are looked up under the TreeSides context.
QString tr(const char* text) {
    return QCoreApplication::translate("TreeSides", text);
}
} // namespace

const QStringList& allSides() {
    static const QStringList sides = {QStringLiteral("birth"), QStringLiteral("adoptive"),
                                      QStringLiteral("foster")};
    return sides;
}

// Any value other than adoptive or foster, including an empty or unknown one, falls through to the
// birth text, here and in the two functions below.
QString sideLabel(const QString& side) {
    if (side == u"adoptive")
        return tr("Adoptive family");
    if (side == u"foster")
        return tr("Foster family");
    return tr("Birth / biological family");
}

QString sideHint(const QString& side) {
    if (side == u"adoptive")
        return tr("The family who adopted you and their relatives.");
    if (side == u"foster")
        return tr("Foster carers and their relatives.");
    return tr("Your birth parents and their relatives.");
}

QString sideTabLabel(const QString& side) {
    if (side == u"adoptive")
        return tr("Adoptive Family");
    if (side == u"foster")
        return tr("Foster Family");
    return tr("Birth Family");
}

QStringList enabledSides(const Json& settings) {
    QStringList sides;
    // find is only called on an object; any other settings value leaves list at end().
    auto list = settings.is_object() ? settings.find("enabledTreeSides") : settings.end();
    // Non-string entries, unknown names and repeats are skipped, and entry order is kept:
    // ["foster", 3, "birth", "foster"] gives foster, birth.
    if (settings.is_object() && list != settings.end() && list->is_array())
        for (const Json& entry : *list)
            if (entry.is_string())
                if (const QString side = QString::fromStdString(entry.get<std::string>());
                    allSides().contains(side) && !sides.contains(side))
                    sides << side;
    // An empty result means nothing usable was named, so all three sides are offered.
    return sides.isEmpty() ? allSides() : sides;
}

QString defaultSide(const Json& settings) {
    const QStringList sides = enabledSides(settings);
    const QString preferred = textOf(settings, "defaultTreeView");
    if (sides.contains(preferred))
        return preferred;
    // enabledSides never returns an empty list, so this picks the first enabled side; the birth
    // fallback only covers the empty case.
    return sides.isEmpty() ? QStringLiteral("birth") : sides.first();
}

QStringList orderedSides(const QStringList& chosen) {
    QStringList sides;
    // Walking allSides rather than chosen fixes the order and drops unknown names: ["foster",
    // "birth"] gives birth, foster.
    for (const QString& side : allSides())
        if (chosen.contains(side))
            sides << side;
    return sides.isEmpty() ? QStringList{QStringLiteral("birth")} : sides;
}

QString generationsText(int maxGenerations, bool showCousins) {
    // Any value of 5 or more reads as all generations; 3 gives "3 generations" and 1 the singular
    // form.
    QString text = maxGenerations >= 5 ? tr("All generations")
                                       : (maxGenerations == 1 ? tr("1 generation")
                                                              : tr("%1 generations").arg(maxGenerations));
    if (!showCousins)
        text += tr(" · no cousins");
    return text;
}

} // namespace kh::app::tree
