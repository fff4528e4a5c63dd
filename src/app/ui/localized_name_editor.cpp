/*
 * Edits a JSON array of per-language name entries, each an object with language, name, givenName,
 * middleName and familyName strings. setNames replaces the array and rebuilds the blocks without
 * emitting. The add button, the field edits, the language select and the remove button each change
 * names_ and then emit namesChanged with the whole array. Each block's lambdas capture the entry's
 * index, so any change to the array's length or to a label is followed by rebuild, which discards
 * every block and makes new ones with fresh indices.
 */
#include "app/ui/localized_name_editor.h"

#include "app/ui/form_field.h"
#include "core/model/vocabulary.h"
#include "core/util/json.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace kh::app {

namespace {

// Returns the string stored under key, or an empty QString when the key is absent or holds a
// non-string value such as a number or null, so the conversion only runs on strings.
QString textOf(const kh::Json& entry, const char* key) {
    auto it = entry.find(key);
    return it != entry.end() && it->is_string() ? QString::fromStdString(it->get<std::string>()) : QString();
}

} // namespace

const QStringList& LocalizedNameEditor::languages() {
    // Built once, on the first call, from model::languages(), and kept for the program's life, so
    // the returned reference stays valid.
    static const QStringList list = [] {
        QStringList out;
        for (std::string_view language : model::languages())
            out << QString::fromUtf8(language.data(), static_cast<qsizetype>(language.size()));
        return out;
    }();
    return list;
}

bool LocalizedNameEditor::usesPatronymic(const QString& language) {
    return model::allowsPatronymic(language.toStdString());
}

// For example, givenName " Anna ", an empty middleName and familyName "Petrova" give "Anna
// Petrova"; skipping empty parts avoids double blanks, and three empty parts give "".
QString LocalizedNameEditor::joinedName(const Json& entry) {
    QStringList parts;
    for (const char* key : {"givenName", "middleName", "familyName"}) {
        const QString part = textOf(entry, key).trimmed();
        if (!part.isEmpty())
            parts << part;
    }
    return parts.join(u' ');
}

LocalizedNameEditor::LocalizedNameEditor(bool patronymics, const QString& label, const QString& addLabel,
                                         QWidget* parent)
    : QWidget(parent)
    , patronymics_(patronymics) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    // An empty label or addLabel falls back to the translated default text.
    auto* title = new QLabel(label.isEmpty() ? tr("Name in another language") : label);
    title->setProperty("role", "fieldLabel");
    column->addWidget(title);
    blocks_ = new QVBoxLayout;
    blocks_->setSpacing(8);
    column->addLayout(blocks_);
    add_ = new QPushButton(addLabel.isEmpty() ? tr("Add a language") : addLabel);
    add_->setProperty("variant", "secondary");
    column->addWidget(add_, 0, Qt::AlignLeft);
    // A new entry starts as Russian with every name part empty. Rebuild runs at once here because
    // add_ lies outside blocks_, and then the full array is emitted.
    connect(add_, &QPushButton::clicked, this, [this] {
        names_.push_back(Json{{"language", "Russian"},
                              {"name", ""},
                              {"givenName", ""},
                              {"middleName", ""},
                              {"familyName", ""}});
        rebuild();
        Q_EMIT namesChanged(names_);
    });
}

void LocalizedNameEditor::setNames(const Json& names) {
    // A non-array input becomes an empty array, so names_ is always an array that makeBlock can
    // index.
    names_ = names.is_array() ? names : Json::array();
    rebuild();
}

void LocalizedNameEditor::rebuild() {
    // takeAt(0) until it returns null empties the layout. The widgets go through deleteLater, so
    // they are destroyed only once control returns to the event loop.
    while (QLayoutItem* item = blocks_->takeAt(0)) {
        if (QWidget* w = item->widget())
            w->deleteLater();
        delete item;
    }
    for (int i = 0; i < static_cast<int>(names_.size()); ++i)
        blocks_->addWidget(makeBlock(i));
}

QWidget* LocalizedNameEditor::makeBlock(int index) {
    // The reference is only read while the block is built; the lambdas below capture index rather
    // than this reference.
    const Json& entry = names_[static_cast<std::size_t>(index)];
    auto* block = new QWidget;
    block->setObjectName(QStringLiteral("localizedNameBlock"));
    block->setAttribute(Qt::WA_StyledBackground);
    auto* grid = new QGridLayout(block);
    grid->setContentsMargins(12, 12, 12, 12);
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(8);

    Select::Options options;
    for (const QString& language : languages())
        options.append({language, language});
    auto* language = new Select(options);
    language->setAccessibleName(tr("Language"));
    // The value is set before valueChanged is connected below, so loading the stored language
    // neither writes back nor emits.
    language->setValue(textOf(entry, "language"));
    auto* remove = new QPushButton(tr("Remove"));
    remove->setProperty("variant", "ghost");
    grid->addWidget(language, 0, 0, 1, 2);
    grid->addWidget(remove, 0, 2, Qt::AlignRight);

    const QString lang = textOf(entry, "language");
    // The patronymic label appears only when the editor was built with patronymics and
    // allowsPatronymic accepts the entry's language; otherwise the label reads plain "Middle
    // name".
    const QString middleLabel =
        patronymics_ && usesPatronymic(lang) ? tr("Middle name / Patronymic") : tr("Middle name");
    const struct {
        const char* key;
        QString label;
    } parts[] = {
        {"givenName", tr("First name")}, {"middleName", middleLabel}, {"familyName", tr("Last name")}};
    // Row 1 holds the three fields in columns 0, 1 and 2, in given, middle, family order, under
    // the language select (columns 0–1) and the remove button (column 2).
    int column = 0;
    for (const auto& part : parts) {
        auto* edit = new QLineEdit(textOf(entry, part.key));
        edit->setObjectName(QString::fromLatin1(part.key));
        grid->addWidget(new FormField(part.label, edit), 1, column++);
        // key points at a string literal, which has static storage, so the captured pointer stays
        // valid for as long as the connection exists.
        const char* key = part.key;
        connect(edit, &QLineEdit::textEdited, this,
                [this, index, key](const QString& v) { edited(index, key, v); });
    }
    // Writes the new language into the entry and emits, then queues a rebuild so the middle-name
    // label follows the language.
    connect(language, &Select::valueChanged, this, [this, index](const QString& value) {
        names_[static_cast<std::size_t>(index)]["language"] = value.toStdString();
        Q_EMIT namesChanged(names_);
        // The middle-name label depends on the language; rebuild after this signal returns.
        QTimer::singleShot(0, this, [this] { rebuild(); });
    });
    // Erasing shifts every later entry down by one, so the other blocks' captured indices are
    // stale until the queued rebuild replaces all the blocks.
    connect(remove, &QPushButton::clicked, this, [this, index] {
        names_.erase(static_cast<std::size_t>(index));
        Q_EMIT namesChanged(names_);
        QTimer::singleShot(0, this, [this] { rebuild(); });
    });
    return block;
}

// Stores the edited part and recomputes name from all three parts, overwriting any earlier name.
// For example, familyName set to "Ivanova" with givenName "Olga" gives name "Olga Ivanova".
void LocalizedNameEditor::edited(int index, const char* key, const QString& value) {
    Json& entry = names_[static_cast<std::size_t>(index)];
    entry[key] = value.toStdString();
    entry["name"] = joinedName(entry).toStdString();
    Q_EMIT namesChanged(names_);
}

} // namespace kh::app
