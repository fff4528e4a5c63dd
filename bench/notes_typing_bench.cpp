// Typing into a 200,000-word note in a 50,000-person library, offscreen: the time from a key press
// to the editor's next paint, for each keystroke, while the note's writes and the library's
// autosaves run as they do in the window. `--write-each-key` also writes the note into the
// document inside every keystroke (what the editor would cost without gathering its typing).
//   notes_typing_bench [--people N] [--words N] [--keys N] [--interval MS] [--write-each-key]
#include "tree_cache.h"

#include "app/context/command_client.h"
#include "app/context/shell_services.h"
#include "app/context/store_adapter.h"
#include "app/context/view_context.h"
#include "app/records/note_edit_session.h"
#include "app/records/note_editor.h"
#include "app/records/notes_view.h"
#include "app/ui/theme.h"
#include "core/library/commands.h"
#include "core/util/json.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

using Json = kh::Json;

// Defaults reproduce the scenario in the usage line; each field is replaced only when its flag
// appears on the command line.
struct Options {
    int people = 50000;
    int words = 200000;
    int keys = 400;
    int intervalMs = 60; // a brisk typist: about 17 keys a second
    bool writeEachKey = false;
};

// Flags are read left to right. A flag that takes a number consumes the next argument, so its
// value is never read as a flag itself. A missing or non-numeric value becomes 0 through atoi, and
// any unknown argument is skipped on its own.
Options parse(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string key = argv[i];
        // The value is read ahead of knowing the flag; for `--write-each-key` it is simply unused
        // and `i` is not advanced.
        const int value = i + 1 < argc ? std::atoi(argv[i + 1]) : 0;
        if (key == "--write-each-key")
            o.writeEachKey = true;
        else if (key == "--people")
            o.people = value, ++i;
        else if (key == "--words")
            o.words = value, ++i;
        else if (key == "--keys")
            o.keys = value, ++i;
        else if (key == "--interval")
            o.intervalMs = value, ++i;
    }
    return o;
}

// Builds the same text for the same word count from 16 fixed words; reserving 7 bytes per word
// covers a short word plus its separator, so the string rarely reallocates.
std::string longBody(int words) {
    static const char* const kWords[] = {"the",    "letter", "arrived", "from",  "Bergen", "and",
                                         "my",     "mother", "wrote",   "about", "summer", "harbour",
                                         "memory", "of",     "a",       "ferry"};
    std::string body;
    body.reserve(static_cast<std::size_t>(words) * 7);
    for (int i = 0; i < words; ++i) {
        // The index steps by 7 and shifts by one every 13 words, so neighbouring words differ: i=0
        // gives 0, i=1 gives 7, i=13 gives (91+1)%16=12.
        body += kWords[(i * 7 + i / 13) % 16];
        // Every 90th word (i%90==89) ends a line; other words are followed by a space.
        body += (i % 90 == 89) ? "\n" : (i % 450 == 449) ? "\n\n" : " ";
    }
    return body;
}

// Nearest-rank percentile on a sorted copy (taken by value, so the caller's order is kept). For
// 400 samples and p=0.9, 0.9*399+0.5=359.6 gives index 359; p=1.0 gives the largest sample, and an
// empty list gives 0.
double percentile(std::vector<double> v, double p) {
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<std::size_t>(p * double(v.size() - 1) + 0.5))];
}

// Counts the paints of a widget.
class PaintCounter : public QObject {
public:
    int paints = 0;
    // Returning false lets the paint reach the widget; the filter only counts.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

// Turns the event loop for `ms` of wall time so timers and queued work, such as note writes and
// autosaves, run as they would in the window. Each call waits at most for the time that is left.
void runEvents(int ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, ms - int(t.elapsed()));
}

} // namespace

int main(int argc, char** argv) {
    // The platform must be chosen before QApplication is built; offscreen is used only when the
    // caller set none.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Parsed after QApplication, which takes argc by reference and may strip the options it
    // recognises.
    const Options options = parse(argc, argv);

    // HOME and XDG_DATA_HOME point into a temporary directory, so whatever is stored under them
    // goes away with `home` at exit.
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_DATA_HOME", (home.path() + QStringLiteral("/.local/share")).toUtf8());
    Json doc = kh::bench::importedLibraryOf(options.people);
    doc["settings"]["onboarded"] = true;
    doc["settings"]["theme"] = "light";
    doc["notes"] = Json::array({Json{{"id", "note_long"},
                                     {"title", "My story"},
                                     {"body", longBody(options.words)},
                                     {"folderId", nullptr},
                                     {"pinned", false},
                                     {"imageDocIds", Json::array()},
                                     {"createdAt", "2026-01-01T00:00:00.000Z"},
                                     {"updatedAt", "2026-01-01T00:00:00.000Z"}}});
    {
        // A separate command table saves the seeded library through the app's own commands; the
        // scope ends it before the bus builds its own table and the store loads what was saved.
        auto table = kh::library::makeCommandTable();
        (void)table->call("base_dir", Json::object());
        (void)table->call("save_data", {{"json", doc.dump()}});
    }
    auto bus = std::make_shared<kh::library::CommandBus>(kh::library::makeCommandTable());
    kh::app::CommandClient commands(bus);
    kh::app::SystemShellServices shell;
    kh::app::StoreAdapter store(commands);
    kh::app::ViewContext context(store, commands, shell);
    kh::app::QtSystemAppearance appearance;
    kh::app::ThemeController theme(appearance);
    theme.setSetting(QStringLiteral("light"));
    store.start();
    // Waits up to 50 ms at a time until the store is ready and has left the loading state.
    while (!store.isReady() || store.libraryState() == u"loading")
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);

    QWidget window;
    window.resize(1480, 940);
    auto* column = new QVBoxLayout(&window);
    column->setContentsMargins(0, 0, 0, 0);
    auto* view = new kh::app::NotesView(context);
    column->addWidget(view);
    window.show();
    // The open time includes runEvents(50), so it is never below 50 ms, and it covers at least
    // part of the first layout.
    QElapsedTimer opening;
    opening.start();
    view->selectNote(QStringLiteral("note_long"));
    QPlainTextEdit* body = view->editor()->bodyField();
    body->setFocus();
    QTextCursor cursor = body->textCursor();
    // textCursor returns a copy, so the moved cursor must be set back on the editor.
    cursor.setPosition(body->document()->characterCount() / 2); // in the middle of the story
    body->setTextCursor(cursor);
    body->ensureCursorVisible();
    runEvents(50);
    const double openMs = double(opening.nsecsElapsed()) / 1e6;
    runEvents(1500); // the first autosave and layout settle

    PaintCounter counter;
    // QPlainTextEdit paints its text on the viewport, so a paint there marks the keystroke as
    // shown. The filter is installed only after settling, so paints from opening the note are not
    // counted.
    body->viewport()->installEventFilter(&counter);
    int saves = 0;
    QObject::connect(&store, &kh::app::StoreAdapter::saveFinished, [&saves] { ++saves; });
    std::vector<double> latencies;
    latencies.reserve(static_cast<std::size_t>(options.keys));
    const QString letters = QStringLiteral("once upon a time in a small harbour town ");
    for (int i = 0; i < options.keys; ++i) {
        const QChar c = letters[i % letters.size()];
        // `letters` holds only lowercase letters and spaces, so the key is Key_Space or Key_A plus
        // the letter's offset, e.g. 'c' gives Key_A+2.
        const int key = c == u' ' ? Qt::Key_Space : Qt::Key_A + (c.unicode() - u'a');
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(c));
        // A key's latency runs from sending the press until the viewport paint count changes,
        // capped near 2000 ms so a key that never repaints cannot stall the run.
        const int before = counter.paints;
        QElapsedTimer t;
        t.start();
        QApplication::sendEvent(body, &press);
        // With --write-each-key the synchronous write falls inside the timed span.
        if (options.writeEachKey)
            view->session().writeNow();
        while (counter.paints == before && t.elapsed() < 2000)
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        latencies.push_back(double(t.nsecsElapsed()) / 1e6);
        QApplication::sendEvent(body, &release);
        // The pause between keys leaves room for gathered writes and autosaves, as a real typist
        // would.
        runEvents(options.intervalMs);
    }
    runEvents(1500);
    double load[3] = {0, 0, 0};
    // getloadavg returns -1 on failure; the load is then shown as -1.
    if (getloadavg(load, 3) < 0)
        load[0] = -1;
    const std::string& written = view->session().writtenBody();
    std::printf("people %d, note words %d (%.1f MB), keys %d every %d ms%s, load average %.2f\n",
                options.people, options.words, double(written.size()) / 1e6, options.keys, options.intervalMs,
                options.writeEachKey ? ", written on every key" : "", load[0]);
    std::printf("open the note            %8.1f ms\n", openMs);
    std::printf("keystroke to paint       median %.2f ms, p90 %.2f ms, p99 %.2f ms, worst %.2f ms\n",
                percentile(latencies, 0.5), percentile(latencies, 0.9), percentile(latencies, 0.99),
                percentile(latencies, 1.0));
    // Reports "yes" only once the first 16 keys, which spell the searched phrase, have been
    // written into the session's body.
    std::printf("autosaves during typing  %d; typing in the document: %s\n", saves,
                written.find("once upon a time") != std::string::npos ? "yes" : "NO");
    return 0;
}
