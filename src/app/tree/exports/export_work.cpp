/*
 * Helpers shared by the tree exports. copyTree snapshots the profile, people, relationships and
 * chart design from the store document into a const shared TreeCopy, whose request() turns them
 * into a drawing request. The family and generation helpers supply Select options, and busyBar
 * makes the footer progress bar.
 */
#include "app/tree/exports/export_work.h"

#include "app/context/json_read.h"
#include "app/context/store_adapter.h"
#include "core/family/family_json.h"

#include <QCoreApplication>
#include <QProgressBar>

namespace kh::app::exports {

draw::DrawingRequest TreeCopy::request() const {
    draw::DrawingRequest r(profile, people, links);
    // The design is kept as its stored text and only mapped to a chart design when a request is
    // made.
    r.design = family::chartDesign(design);
    return r;
}

std::shared_ptr<const TreeCopy> copyTree(const StoreAdapter& store) {
    // Shared as const, so workers can hold it without copying while the store moves on.
    auto copy = std::make_shared<TreeCopy>();
    const Json& doc = store.document();
    copy->profile = objectOf(doc, "profile");
    copy->people = listOf(doc, "people");
    copy->links = listOf(doc, "relationships");
    copy->design = family::text(objectOf(doc, "settings"), "treeDesign");
    return copy;
}

QString familyLabel(const QString& side) {
    if (side == QLatin1String("birth"))
        return QObject::tr("Birth family");
    if (side == QLatin1String("adoptive"))
        return QObject::tr("Adoptive family");
    if (side == QLatin1String("foster"))
        return QObject::tr("Foster family");
    // Any other side, "both" included, gets the combined label.
    return QObject::tr("All families (combined)");
}

QList<QPair<QString, QString>> familyChoices(const QStringList& sides) {
    QList<QPair<QString, QString>> out;
    for (const QString& side : sides)
        out.append({side, familyLabel(side)});
    // The combined choice needs two or more sides, e.g. birth and foster give three entries, and
    // no sides give an empty list.
    if (sides.size() > 1)
        out.append({QStringLiteral("both"), familyLabel(QStringLiteral("both"))});
    return out;
}

QString initialSide(const QStringList& sides, const QString& shown) {
    if (sides.contains(shown))
        return shown;
    return sides.isEmpty() ? QStringLiteral("birth") : sides.first();
}

QList<QPair<QString, QString>> generationChoices() {
    // "99" stands for no limit; the picture dialog treats 99 and up as everyone.
    return {{QStringLiteral("1"), QObject::tr("1 generation (parents)")},
            {QStringLiteral("2"), QObject::tr("2 generations (grandparents)")},
            {QStringLiteral("3"), QObject::tr("3 generations")},
            {QStringLiteral("4"), QObject::tr("4 generations")},
            {QStringLiteral("99"), QObject::tr("Everyone (largest)")}};
}

QProgressBar* busyBar() {
    auto* bar = new QProgressBar;
    bar->setObjectName(QStringLiteral("exportProgress"));
    bar->setRange(0, 0); // busy: rendering reports no steps
    bar->setTextVisible(false);
    bar->hide();
    return bar;
}

} // namespace kh::app::exports
