/*
 * Builds the welcome card from two boxes. The import box's button forwards straight to
 * importRequested. The create box has one toggle row per side, and each toggle re-runs
 * updateStart, which enables Start and hides the remark only while some row is on. Start sends
 * startRequested with the chosen sides in canonical order. Rows are identified by the object name
 * side_<key>, which chosenSides and sideRow read back.
 */
#include "app/tree/tree_welcome.h"

#include "app/tree/tree_sides.h"
#include "app/ui/toggle_row.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace kh::app {

namespace {

// Rich text lets the import paragraph's <b> markup render; the tone property is set only when one
// is given.
QLabel* paragraph(const QString& text, const char* tone = nullptr) {
    auto* label = new QLabel(text);
    label->setWordWrap(true);
    label->setTextFormat(Qt::RichText);
    if (tone)
        label->setProperty("tone", tone);
    return label;
}

// Creates a styled box and hands its inner layout back through body, so callers add content under
// the heading.
QFrame* box(const QString& title, QVBoxLayout*& body) {
    auto* frame = new QFrame;
    frame->setObjectName(QStringLiteral("welcomeBox"));
    body = new QVBoxLayout(frame);
    body->setContentsMargins(18, 16, 18, 18);
    body->setSpacing(8);
    auto* heading = new QLabel(title);
    heading->setProperty("role", "section");
    heading->setWordWrap(true);
    body->addWidget(heading);
    return frame;
}

} // namespace

TreeWelcome::TreeWelcome(QWidget* parent)
    : Card(QString(), parent) {
    setObjectName(QStringLiteral("treeWelcome"));
    QVBoxLayout* column = body();
    column->setSpacing(14);
    auto* heading = new QLabel(tr("Welcome to your family tree"));
    heading->setProperty("role", "displayName");
    heading->setWordWrap(true);
    column->addWidget(heading);
    column->addWidget(paragraph(tr("Let's begin. You can change any of this later in Settings."), "soft"));

    // box fills importBody before it returns, so it is non-null on the next statement.
    QVBoxLayout* importBody = nullptr;
    column->addWidget(box(tr("Import a family tree"), importBody));
    importBody->addWidget(paragraph(
        tr("Already have a tree on Ancestry, MyHeritage, FamilySearch or another site? Bring it home — "
           "export a "
           "<b>GEDCOM (.ged)</b> file from there and import it here, where it stays private to you."),
        "soft"));
    importBody->addWidget(paragraph(
        tr("You may need to tidy a few links after importing — that's normal, and the tree makes it easy."),
        "faint"));
    import_ = new QPushButton(tr("Import a GEDCOM file"));
    import_->setObjectName(QStringLiteral("welcomeImport"));
    import_->setToolTip(tr("Choose a GEDCOM file to import"));
    import_->setAccessibleName(tr("Import a GEDCOM file"));
    importBody->addWidget(import_, 0, Qt::AlignLeft);

    QVBoxLayout* createBody = nullptr;
    column->addWidget(box(tr("Create a new family tree"), createBody));
    createBody->addWidget(
        paragraph(tr("Which families would you like to map? Choose any that apply."), "soft"));
    for (const QString& side : tree::allSides()) {
        auto* row = new ToggleRow(tree::sideLabel(side), tree::sideHint(side));
        // The object name side_<key> is what chosenSides and sideRow use to map a row back to its
        // side.
        row->setObjectName(QStringLiteral("side_") + side);
        row->setToolTip(tree::sideHint(side));
        createBody->addWidget(row);
        rows_ << row;
        connect(row, &ToggleRow::toggled, this, &TreeWelcome::updateStart);
    }
    start_ = new QPushButton(tr("Start my tree"));
    start_->setObjectName(QStringLiteral("startTree"));
    start_->setProperty("variant", "primary");
    start_->setToolTip(tr("Start a new tree with the families you chose"));
    start_->setAccessibleName(tr("Start my tree"));
    createBody->addSpacing(4);
    createBody->addWidget(start_, 0, Qt::AlignLeft);
    remark_ = new QLabel(tr("Pick at least one family to begin."));
    remark_->setObjectName(QStringLiteral("startRemark"));
    remark_->setProperty("role", "hint");
    remark_->setWordWrap(true);
    createBody->addWidget(remark_);

    connect(import_, &QPushButton::clicked, this, &TreeWelcome::importRequested);
    // Start is disabled while nothing is chosen, but the empty check also keeps a signal with no
    // sides from being sent.
    connect(start_, &QPushButton::clicked, this, [this] {
        const QStringList sides = chosenSides();
        if (!sides.isEmpty())
            Q_EMIT startRequested(tree::orderedSides(sides));
    });
    // reset calls updateStart itself, so Start and the remark match the initial toggles.
    reset();
}

void TreeWelcome::reset() {
    for (ToggleRow* row : std::as_const(rows_))
        row->setOn(row->objectName() == u"side_birth");
    updateStart();
}

QStringList TreeWelcome::chosenSides() const {
    QStringList sides;
    for (ToggleRow* row : rows_)
        if (row->isOn())
            sides << row->objectName().mid(5);
    return sides;
}

ToggleRow* TreeWelcome::sideRow(const QString& side) const {
    for (ToggleRow* row : rows_)
        if (row->objectName() == QStringLiteral("side_") + side)
            return row;
    // A key with no row gives null.
    return nullptr;
}

// Called on every toggle and from reset.
void TreeWelcome::updateStart() {
    const bool any = !chosenSides().isEmpty();
    start_->setEnabled(any);
    remark_->setVisible(!any);
}

} // namespace kh::app
