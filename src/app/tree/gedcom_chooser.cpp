/*
 * Builds the "Which person is you?" dialog: a list model filters the candidates of a shared GEDCOM
 * reading by name, a delegate paints each row, and the chooser wires the search, list, profile box
 * and buttons together. The chooser owns the chosen tag and pushes it into the model, which
 * repaints only the rows that gain or lose the chosen mark. Every search resets the model, so the
 * chooser marks the chosen row again and scrolls to it afterwards. Accepting emits chosen once,
 * after the dialog is dismissed; any other close emits cancelled.
 */
#include "app/tree/gedcom_chooser.h"

#include "app/ui/notices.h"
#include "app/ui/theme.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace kh::app {

namespace {

// Rows are a fixed height, so the full list shows about seven rows; fitToHost may shrink it to
// three rows (132 px), taking at most 188 px from it.
constexpr int kRowHeight = 44;
constexpr int kListHeight = 320;

// One candidate drawn as a button: the name in bold, "b. YEAR" when known, and a green "Adopted"
// pill; the chosen one outlined. Painted rather than made of widgets so that a search over a big
// file redraws at once.
class CandidateDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The width follows the view and the height is constant, which matches the list's uniform item
    // sizes.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override {
        return {option.rect.width(), kRowHeight};
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        const ThemeTokens& t = tokens();
        const bool chosen = index.data(CandidateListModel::ChosenRole).toBool();
        const bool hover = option.state & QStyle::State_MouseOver;
        const bool focus = option.state & QStyle::State_HasFocus;
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        // The inset keeps the 2 px chosen outline inside the row, and the half-pixel offsets put 1
        // px strokes on whole pixels.
        const QRectF box = QRectF(option.rect).adjusted(1.5, 2.5, -1.5, -2.5);
        QPainterPath shape;
        shape.addRoundedRect(box, t.radiusSm, t.radiusSm);
        // Chosen wins over hover, and for the outline chosen wins over focus.
        painter->fillPath(shape, chosen ? t.choiceFill : hover ? t.surface2 : t.surface);
        const QColor edge = chosen ? t.choiceLine : focus ? t.accent : t.border;
        painter->setPen(QPen(edge, chosen ? 2.0 : 1.0));
        painter->drawPath(shape);

        QRect text = option.rect.adjusted(14, 0, -12, 0);
        QFont nameFont = option.font;
        nameFont.setPixelSize(13);
        nameFont.setBold(true);
        QFont smallFont = option.font;
        smallFont.setPixelSize(12);

        // The right edge of the room left for the name and year; the pill, when drawn, takes its
        // space from the right first.
        int right = text.right();
        if (index.data(CandidateListModel::AdopteeRole).toBool()) {
            QFont pillFont = option.font;
            pillFont.setPixelSize(11);
            pillFont.setWeight(QFont::DemiBold);
            const QString pill = QObject::tr("Adopted");
            // The pill is its text plus 8 px on each side, 19 px tall and centred on the row; the
            // name then stops 10 px short of it.
            const int width = QFontMetrics(pillFont).horizontalAdvance(pill) + 16;
            const QRectF pillBox(right - width, option.rect.center().y() - 9.5, width, 19);
            QColor fill = t.ok;
            fill.setAlphaF(t.dark ? 0.18 : 0.12);
            QPainterPath pillShape;
            pillShape.addRoundedRect(pillBox, 9.5, 9.5);
            painter->fillPath(pillShape, fill);
            painter->setPen(t.ok);
            painter->setFont(pillFont);
            painter->drawText(pillBox, Qt::AlignCenter, pill);
            right = static_cast<int>(pillBox.left()) - 10;
        }

        const QString year = index.data(CandidateListModel::BirthYearRole).toString();
        const QString born = year.isEmpty() ? QString() : QObject::tr("b. %1").arg(year);
        const QFontMetrics nameMetrics(nameFont);
        const QFontMetrics smallMetrics(smallFont);
        // The year's width includes its 10 px gap. For example, with right at 300, the text
        // starting at 14 and a 50 px year, the name gets 236 px. The clamp to zero elides the name
        // away in rows too narrow for it.
        const int bornWidth = born.isEmpty() ? 0 : smallMetrics.horizontalAdvance(born) + 10;
        const int nameRoom = std::max(0, right - text.left() - bornWidth);
        const QString name = nameMetrics.elidedText(index.data(CandidateListModel::NameRole).toString(),
                                                    Qt::ElideRight, nameRoom);
        painter->setFont(nameFont);
        painter->setPen(t.text);
        // The box is as wide as the elided name, so the year follows the name directly rather than
        // sitting in a fixed column.
        const QRect nameBox(text.left(), text.top(), nameMetrics.horizontalAdvance(name), text.height());
        painter->drawText(nameBox, Qt::AlignVCenter | Qt::AlignLeft, name);
        if (!born.isEmpty()) {
            painter->setFont(smallFont);
            painter->setPen(t.textSoft);
            painter->drawText(QRect(nameBox.right() + 10, text.top(), bornWidth, text.height()),
                              Qt::AlignVCenter | Qt::AlignLeft, born);
        }
        painter->restore();
    }
};

// Only exactly one takes the singular; zero reads "0 people".
QString peopleCount(int count) {
    return count == 1 ? QObject::tr("1 person") : QObject::tr("%1 people").arg(count);
}

} // namespace

CandidateListModel::CandidateListModel(std::shared_ptr<const GedcomReading> reading, QObject* parent)
    : QAbstractListModel(parent)
    , reading_(std::move(reading)) {
    // An empty filter fills the rows with the first kMaxListed candidates.
    setFilter(QString());
}

// Rows keep file order, and the loop stops at kMaxListed matches, so a large file never lists more
// than that. Names are read at the same position as their candidate. The reset repaints every row,
// so the chosen mark survives a search.
void CandidateListModel::setFilter(const QString& text) {
    const QString needle = text.trimmed();
    beginResetModel();
    rows_.clear();
    const int count = static_cast<int>(reading_->candidates.size());
    for (int i = 0; i < count && static_cast<int>(rows_.size()) < kMaxListed; ++i)
        if (needle.isEmpty() || reading_->names.at(i).contains(needle, Qt::CaseInsensitive))
            rows_.push_back(i);
    endResetModel();
}

// Only the row losing the mark and the row gaining it are repainted, and rows filtered out (-1)
// are skipped. When both are the same row, it is repainted twice.
void CandidateListModel::setChosen(const std::optional<std::string>& tag) {
    const int before = chosen_ ? rowOf(*chosen_) : -1;
    chosen_ = tag;
    const int after = chosen_ ? rowOf(*chosen_) : -1;
    for (const int row : {before, after})
        if (row >= 0)
            Q_EMIT dataChanged(index(row), index(row), {ChosenRole});
}

// A linear scan over the listed rows, which are at most kMaxListed.
int CandidateListModel::rowOf(const std::string& tag) const {
    for (std::size_t row = 0; row < rows_.size(); ++row)
        if (reading_->candidates[static_cast<std::size_t>(rows_[row])].tag == tag)
            return static_cast<int>(row);
    return -1;
}

// A flat list: nothing has children.
int CandidateListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

QVariant CandidateListModel::data(const QModelIndex& index, int role) const {
    // Guards against indexes left over from before a reset.
    if (!index.isValid() || index.row() >= static_cast<int>(rows_.size()))
        return {};
    const int position = rows_[static_cast<std::size_t>(index.row())];
    const gedcom::Candidate& candidate = reading_->candidates[static_cast<std::size_t>(position)];
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole: {
        // What a screen reader says for the row: the same facts the row shows.
        QString text = reading_->names.at(position);
        if (!candidate.birthYear.empty())
            text += QStringLiteral(", ") + tr("b. %1").arg(QString::fromStdString(candidate.birthYear));
        if (candidate.adoptee)
            text += QStringLiteral(", ") + tr("Adopted");
        return text;
    }
    case TagRole:
        return QString::fromStdString(candidate.tag);
    case NameRole:
        return reading_->names.at(position);
    case BirthYearRole:
        return QString::fromStdString(candidate.birthYear);
    case AdopteeRole:
        return candidate.adoptee;
    case ChosenRole:
        return chosen_ && *chosen_ == candidate.tag;
    default:
        return {};
    }
}

// The intro counts every candidate in the file, not only the ones the list can show.
GedcomChooser::GedcomChooser(QWidget* host, std::shared_ptr<const GedcomReading> reading, int peopleInTree,
                             bool updateProfileTicked)
    : ModalDialog(host, tr("Which person is you?"))
    , reading_(std::move(reading)) {
    auto* intro =
        new QLabel(tr("We found %1 people in this file. Pick yourself so everyone is placed correctly. "
                      "Anyone marked Adopted is usually you.")
                       .arg(reading_->candidates.size()));
    intro->setWordWrap(true);
    intro->setProperty("tone", "soft");
    body()->addWidget(intro);

    // The duplicate warning appears only when the tree already holds people.
    if (peopleInTree > 0) {
        auto* caution = new NoticeBar(
            NoticeBar::Tone::Warn,
            tr("Heads up: you already have %1 in your tree. Importing adds everyone from this file as new "
               "people \u2014 it doesn't merge with what's there, so you may see duplicates to link up "
               "afterwards. You can always Undo import if it's not what you expected.")
                .arg(peopleCount(peopleInTree)));
        body()->addWidget(caution);
    }

    search_ = new QLineEdit;
    search_->setPlaceholderText(tr("Search by name\u2026"));
    search_->setAccessibleName(tr("Search by name"));
    search_->setClearButtonEnabled(true);
    body()->addWidget(search_);

    model_ = new CandidateListModel(reading_, this);
    list_ = new QListView;
    list_->setObjectName(QStringLiteral("candidateList"));
    list_->setAccessibleName(tr("People in the file"));
    list_->setModel(model_);
    list_->setItemDelegate(new CandidateDelegate(list_));
    list_->setUniformItemSizes(true);
    list_->setFixedHeight(kListHeight);
    list_->setFrameShape(QFrame::NoFrame);
    list_->setSelectionMode(QAbstractItemView::NoSelection);
    list_->setMouseTracking(true);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    list_->viewport()->setAutoFillBackground(false);
    body()->addWidget(list_);

    profileBox_ = new QCheckBox(tr("Update my profile (name, sex, birth) from this person"));
    profileBox_->setChecked(updateProfileTicked);
    body()->addWidget(profileBox_);

    cancel_ = new QPushButton(tr("Cancel"));
    import_ = new QPushButton(tr("Import as this person"));
    import_->setProperty("variant", "primary");
    import_->setDefault(true);
    footer()->addWidget(cancel_);
    footer()->addWidget(import_);

    connect(search_, &QLineEdit::textChanged, this, [this](const QString& text) {
        model_->setFilter(text);
        showChosenInList(); // the search narrows the list; it never changes who is chosen
    });
    // The selection mode is NoSelection, but the current index still moves with clicks and arrow
    // keys, and that is what chooses. showing_ keeps the cursor moves made by showChosenInList
    // from choosing again.
    connect(list_->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& index) {
                if (index.isValid() && !showing_)
                    choose(index.data(CandidateListModel::TagRole).toString().toStdString());
            });
    // Enter in the search field imports the current choice without leaving the field.
    connect(search_, &QLineEdit::returnPressed, this, &GedcomChooser::accept);
    connect(cancel_, &QPushButton::clicked, this, &ModalDialog::dismiss);
    connect(import_, &QPushButton::clicked, this, &GedcomChooser::accept);
    // closed fires on every close, including the one accept() makes; accepted_ tells the two
    // apart.
    connect(this, &ModalDialog::closed, this, [this] {
        if (!accepted_)
            Q_EMIT cancelled();
    });
    // The filters catch Enter in the list and Down in the search field.
    search_->installEventFilter(this);
    list_->installEventFilter(this);

    const auto guess = gedcom::bestGuess(reading_->candidates);
    // Without a best guess, nothing is chosen and Import stays disabled until the user picks a
    // row.
    if (guess)
        choose(*guess);
    else
        import_->setEnabled(false);
    showChosenInList();
    fitToHost(); // ModalDialog already watches the host's size; eventFilter() refits on a resize
}

void GedcomChooser::fitToHost() {
    auto* scroll = card()->findChild<QScrollArea*>();
    const QWidget* host = parentWidget();
    if (!scroll || !host)
        return;
    // The dialog's body scrolls only when the window is too short for it: the list gives up rows
    // first (down to three), so the profile box and the buttons stay in sight.
    list_->setFixedHeight(kListHeight);
    scroll->setMinimumHeight(0);
    // The dialog width is clamped between 320 px and the normal dialog width, leaving 24 px at
    // each side of the host.
    const int width = std::min(static_cast<int>(Width::Normal), std::max(320, host->width() - 48));
    QLayout* bodyLayout = scroll->widget()->layout();
    int bodyHeight = bodyLayout->hasHeightForWidth() ? bodyLayout->totalHeightForWidth(width)
                                                     : bodyLayout->totalSizeHint().height();
    // The card's height beyond the scroll area (title, footer, padding), which must fit within 88%
    // of the host's height along with the body.
    const int chrome = card()->sizeHint().height() - scroll->sizeHint().height();
    const int room = static_cast<int>(host->height() * 0.88) - chrome;
    // For example, with a 900 px body and 700 px of room, the shrink is min(200, 188) = 188, so
    // the list becomes 132 px and the body 712 px. The scroll area is then held at 700 px and
    // scrolls the remaining 12 px.
    if (bodyHeight > room) {
        const int shrink = std::min(bodyHeight - room, kListHeight - 3 * kRowHeight);
        list_->setFixedHeight(kListHeight - shrink);
        bodyHeight -= shrink;
    }
    scroll->setMinimumHeight(std::max(0, std::min(bodyHeight, room)));
}

// Called from the list and from the best guess; it never clears a choice, so Import stays enabled
// from then on.
void GedcomChooser::choose(const std::string& tag) {
    chosen_ = tag;
    model_->setChosen(chosen_);
    import_->setEnabled(true);
}

// After a search reset, the model is told the choice again. When the chosen person is filtered
// out, the list's cursor is left where it was.
void GedcomChooser::showChosenInList() {
    model_->setChosen(chosen_);
    const int row = chosen_ ? model_->rowOf(*chosen_) : -1;
    if (row < 0)
        return;
    showing_ = true;
    list_->setCurrentIndex(model_->index(row));
    showing_ = false;
    list_->scrollTo(model_->index(row));
}

void GedcomChooser::accept() {
    // Guards against accepting with no choice and against a second Enter while the dialog closes.
    if (!chosen_ || accepted_)
        return;
    // accepted_ is set before dismiss() so the closed handler does not emit cancelled, and the tag
    // and box state are read while the widgets still exist.
    accepted_ = true;
    const QString tag = QString::fromStdString(*chosen_);
    const bool update = profileBox_->isChecked();
    dismiss();
    Q_EMIT chosen(tag, update);
}

bool GedcomChooser::eventFilter(QObject* watched, QEvent* event) {
    // The host's resizes reach this filter because ModalDialog watches the host.
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        fitToHost(); // before the dialog places itself on the new size
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        // Enter in the list is consumed here, so the list's own key handling never sees it.
        if (watched == list_ && enter) {
            accept();
            return true;
        }
        // Down from the search goes on into the list, as in any search-and-pick field.
        if (watched == search_ && key->key() == Qt::Key_Down && model_->rowCount() > 0) {
            list_->setFocus(Qt::TabFocusReason);
            // An existing cursor, such as the one on the chosen row, is kept; otherwise the cursor
            // lands on the first row, which also chooses it.
            if (!list_->currentIndex().isValid())
                list_->setCurrentIndex(model_->index(0));
            return true;
        }
    }
    return ModalDialog::eventFilter(watched, event);
}

} // namespace kh::app
