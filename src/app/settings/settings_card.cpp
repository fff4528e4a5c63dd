/*
 * Builds the Settings cards' shared behaviour and widgets: the base card keeps the page's
 * ViewContext, and free helpers make labels, tinted boxes, buttons, rows, progress bars and
 * single-notice slots with the object names and properties the style sheets match on. whenSaved
 * delays a step until the store has no unsaved changes. The text helpers build counts, archive
 * file names, typed-word checks and failure messages. answerObject and linkedDocuments read
 * command answers and the document.
 */
#include "app/settings/settings_card.h"

#include "app/context/store_adapter.h"
#include "app/context/view_context.h"
#include "app/ui/notices.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace kh::app {

// Keeps only a reference to the context, so the context must outlive every card.
SettingsCard::SettingsCard(ViewContext& context, const QString& title, QWidget* parent)
    : Card(title, parent)
    , context_(context) {}

QLabel* settingsText(const QString& text, bool rich) {
    auto* label = new QLabel(text);
    label->setWordWrap(true);
    // Plain text unless asked, so names from the document show literally rather than as markup.
    label->setTextFormat(rich ? Qt::RichText : Qt::PlainText);
    return label;
}

QFrame* settingsBox(const char* objectName, const char* tone) {
    auto* box = new QFrame;
    box->setObjectName(QString::fromLatin1(objectName));
    box->setProperty("settingsBox", true);
    // The "tone" property is set only when a tone is given, so an untoned box carries none.
    if (tone)
        box->setProperty("tone", tone);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(14, 12, 14, 12);
    column->setSpacing(8);
    return box;
}

QPushButton* settingsButton(const QString& label, const char* objectName, const char* variant) {
    auto* button = new QPushButton(label);
    button->setObjectName(QString::fromLatin1(objectName));
    if (variant)
        button->setProperty("variant", variant);
    return button;
}

QHBoxLayout* buttonRow() {
    auto* row = new QHBoxLayout;
    // Zero margins keep a row flush with the card body it sits in.
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    return row;
}

QProgressBar* progressBar(const char* objectName) {
    auto* bar = new QProgressBar;
    bar->setObjectName(QString::fromLatin1(objectName));
    bar->setTextVisible(false);
    bar->setFixedHeight(8);
    // The range is in thousandths, filled by showProgress.
    bar->setRange(0, 1000);
    bar->hide();
    return bar;
}

void showProgress(QProgressBar* bar, quint64 done, quint64 total) {
    // Thousandths, so byte counts past the range of an int fit.
    const int value =
        total == 0 ? 0 : static_cast<int>(std::min<double>(1.0, double(done) / double(total)) * 1000);
    // For example, 3 of 4 bytes gives 750, more done than total is capped at 1000, and a zero
    // total shows 0.
    bar->setValue(value);
    bar->show();
}

void setNotice(QVBoxLayout* slot, const QString& text, bool failed) {
    const char* tone = failed ? "danger" : "info";
    // A single notice with the same text and tone is left in place, so repeated calls don't
    // rebuild it.
    if (slot->count() == 1)
        if (auto* shown = qobject_cast<NoticeBar*>(slot->itemAt(0)->widget());
            shown && shown->text() == text && shown->property("tone").toString() == QLatin1String(tone))
            return; // already says it
    // The slot is cleared first so the new notice always stands alone.
    clearLayout(slot);
    if (text.isEmpty())
        return;
    auto* notice = new NoticeBar(failed ? NoticeBar::Tone::Danger : NoticeBar::Tone::Info, text);
    slot->addWidget(notice);
}

void whenSaved(StoreAdapter& store, QObject* receiver, std::function<void()> then) {
    // Nothing is waiting, so `then` runs at once, before this call returns.
    if (!store.hasUnsavedChanges()) {
        then();
        return;
    }
    // Whether or not the save succeeds, the caller goes on: a failed save is the store's to report.
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection =
        QObject::connect(&store, &StoreAdapter::saveFinished, receiver, [&store, connection, then](bool ok) {
            // A successful save with changes still pending keeps the connection and waits for the
            // next saveFinished.
            if (ok && store.hasUnsavedChanges())
                return; // a newer change is on its way
            // Disconnecting first makes `then` run at most once.
            QObject::disconnect(*connection);
            then();
        });
    // The connection is made before flush, so even a saveFinished emitted during flush is caught.
    store.flush();
}

QString counted(qint64 count, const QString& word) {
    // A count of 1 gives "1 file"; 0 and 2 give "0 files" and "2 files".
    return QStringLiteral("%1 %2%3").arg(count).arg(word, count == 1 ? QString() : QStringLiteral("s"));
}

QString archiveFileName(const QString& libraryName, const QString& suffix, const QDate& day) {
    QString name = libraryName.trimmed();
    if (name.isEmpty())
        name = QStringLiteral("kinhaven");
    static const QRegularExpression space(QStringLiteral("\\s+"));
    name.replace(space, QStringLiteral("-"));
    // For example, "  My  Family Tree " with an empty suffix becomes "My-Family-Tree-", then the
    // date and ".zip".
    return name + suffix + u'-' + day.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(".zip");
}

QDate todayUtc() {
    return QDateTime::currentDateTimeUtc().date();
}

bool typedWord(const QString& typed, const QString& word) {
    // `word` must be given in capitals; typing " delete " matches "DELETE".
    return typed.trimmed().toUpper() == word;
}

QString failureText(const library::Answer& answer) {
    // A successful answer, or a failure with empty text, gives the generic message.
    if (!answer.ok() && !answer.error().empty())
        return QString::fromStdString(answer.error());
    return QObject::tr("Something went wrong.");
}

std::optional<Json> answerObject(const library::Answer& answer) {
    if (!answer.ok())
        return std::nullopt;
    // A string answer is parsed with exceptions off, so bad JSON gives a discarded value rather
    // than a throw.
    Json value = answer->is_string() ? Json::parse(answer->get<std::string>(), nullptr, false) : *answer;
    if (value.is_discarded() || !value.is_object())
        return std::nullopt;
    return value;
}

QList<const Json*> linkedDocuments(const Json& document) {
    QList<const Json*> out;
    for (const Json& record : listOf(document, "documents"))
        if (textOf(record, "storageMode") == u"link")
            out.append(&record);
    return out;
}

} // namespace kh::app
