// My Research at 5,000 items, offscreen: how long one keystroke in the search field holds the
// window's thread (filter, the grid's model and layout, and painting the page once), and the same
// for a kind chip. Prints the median of each over many keystrokes, with the load average.
#include "app/context/command_client.h"
#include "app/context/shell_services.h"
#include "app/context/store_adapter.h"
#include "app/context/view_context.h"
#include "app/records/research_grid.h"
#include "app/records/research_view.h"
#include "app/ui/theme.h"
#include "core/library/commands.h"
#include "core/model/vocabulary.h"
#include "core/records/research_items.h"
#include "core/util/json.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <random>

namespace {

using Json = kh::Json;

// Reports a light system appearance to the ThemeController.
class QuietAppearance final : public kh::app::SystemAppearance {
public:
    bool prefersDark() const override { return false; }
};

// Items shaped like real research: titles, a few sentences of description and notes, tags, links,
// kind fields, folders, links between items.
Json researchLibrary(int count) {
    // A fixed seed makes every run build the same library; each word is one of 24, chosen by
    // random() % 24.
    std::mt19937 random(7);
    const char* words[] = {"birth",    "mother",   "agency",  "archive",     "Bergen",  "letter",
                           "registry", "hospital", "cousin",  "record",      "foster",  "reply",
                           "search",   "Oslo",     "court",   "DNA",         "match",   "profile",
                           "forum",    "called",   "visited", "certificate", "baptism", "church"};
    const auto sentence = [&](int length) {
        std::string out;
        for (int i = 0; i < length; ++i)
            out += std::string(i ? " " : "") + words[random() % std::size(words)];
        return out;
    };
    const auto& kinds = kh::model::researchKinds();
    Json information = Json::array();
    for (int i = 0; i < count; ++i) {
        // Kinds cycle through the first 14 research kinds, so 5,000 items give about 357 of each.
        const std::string kind(kinds[static_cast<std::size_t>(i) % 14].value);
        Json fields = Json::object();
        // Every field key the kind defines gets a two-word value.
        for (const auto key : kh::model::researchFieldKeys(kind))
            fields[std::string(key)] = sentence(2);
        char stamp[40];
        // Months run 1 to 12 and days 1 to 28, so every stamp is a valid date: item 30 gets
        // 2024-07-03.
        std::snprintf(stamp, sizeof stamp, "2024-%02d-%02dT10:00:00.000Z", 1 + i % 12, 1 + i % 28);
        // Confidence cycles over six values and status over five; each item after the first links
        // to the one before it; every third item has no folder, the others one of 40 folder names.
        information.push_back(
            {{"id", "info_" + std::to_string(i)},
             {"type", kind},
             {"title", sentence(3)},
             {"description", sentence(25)},
             {"notes",
              "# " + sentence(4) + "\n- " + sentence(12) + "\n- " + sentence(12) + "\n" + sentence(40)},
             {"date", std::to_string(1950 + i % 60)},
             {"confidence", std::string(kh::model::confidences()[static_cast<std::size_t>(i) % 6].value)},
             {"status", std::string(kh::model::researchStatuses()[static_cast<std::size_t>(i) % 5].value)},
             {"tags", {words[i % 7], words[(i + 3) % 11]}},
             {"relatedInfoIds", i > 0 ? Json{"info_" + std::to_string(i - 1)} : Json::array()},
             {"relatedPersonIds", Json::array()},
             {"attachments", Json::array()},
             {"links",
              {{{"id", "lnk_" + std::to_string(i)},
                {"label", "Profile"},
                {"url", "https://example.org/" + std::to_string(i)}}}},
             {"localizedNames", Json::array()},
             {"fields", fields},
             {"folder", i % 3 == 0 ? "" : std::string("Folder ") + std::to_string(i % 40)},
             {"createdAt", stamp},
             {"updatedAt", stamp}});
    }
    return Json{{"information", information},
                {"settings", {{"onboarded", true}, {"theme", "light"}}},
                {"profile", {{"displayName", "Ana"}}}};
}

double median(std::vector<double> values) {
    // Sorting an empty vector does nothing, so no values give 0; an even count gives the upper
    // middle value.
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// The first three fields of /proc/loadavg (1, 5 and 15 minutes); empty strings when it cannot be
// read.
std::string loadAverage() {
    std::ifstream in("/proc/loadavg");
    std::string one, five, fifteen;
    in >> one >> five >> fifteen;
    return one + " " + five + " " + fifteen;
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The item count is the first argument; a non-number becomes 0.
    const int count = argc > 1 ? std::atoi(argv[1]) : 5000;
    QTemporaryDir home;
    // Both point into a temporary directory made before any command runs; it is removed when home
    // is destroyed at the end of main.
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_DATA_HOME", (home.path() + QStringLiteral("/.local/share")).toUtf8());
    {
        // This table writes the library and is destroyed at the end of the block, before the bus's
        // table is made; both results are discarded.
        auto table = kh::library::makeCommandTable();
        (void)table->call("base_dir", Json::object());
        (void)table->call("save_data", {{"json", researchLibrary(count).dump()}});
    }
    auto bus = std::make_shared<kh::library::CommandBus>(kh::library::makeCommandTable());
    kh::app::CommandClient commands(bus);
    kh::app::SystemShellServices shell;
    QuietAppearance appearance;
    kh::app::ThemeController theme(appearance);
    kh::app::StoreAdapter store(commands);
    kh::app::ViewContext context(store, commands, shell);
    store.start();
    // There is no overall timeout; each pass waits up to 50 ms for events.
    while (!store.isReady() || store.libraryState() == u"loading")
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);

    QWidget window;
    window.resize(1480, 940);
    auto* column = new QVBoxLayout(&window);
    column->setContentsMargins(0, 0, 0, 0);
    QElapsedTimer opening;
    opening.start();
    auto* view = new kh::app::ResearchView(context);
    column->addWidget(view);
    window.show();
    QCoreApplication::processEvents();
    (void)window.grab();
    // Covers constructing the view, showing the window and the first paint.
    const double openMs = opening.nsecsElapsed() / 1e6;

    // Core filtering alone.
    const kh::records::ResearchIndex index(store.list(kh::app::Collection::Information));
    std::vector<double> core;
    const std::string typed = "birth mother";
    // Twenty rounds of the 12 prefixes of "birth mother", one per keystroke: 240 timings.
    for (int round = 0; round < 20; ++round)
        for (std::size_t n = 1; n <= typed.size(); ++n) {
            kh::records::ResearchFilter filter;
            filter.search = typed.substr(0, n);
            QElapsedTimer t;
            t.start();
            const auto shown = index.filter(filter);
            // Multiplying by zero adds nothing; it only makes the expression read shown.
            core.push_back(t.nsecsElapsed() / 1e6 + 0 * static_cast<double>(shown.size()));
        }

    // A keystroke in the view: the filter, the grid's model and layout, and one paint of the window.
    std::vector<double> keys;
    const QString text = QString::fromStdString(typed);
    for (int round = 0; round < 5; ++round) {
        // Clearing and processing events before each round keeps the clearing's work out of the
        // first keystroke's timing.
        view->searchEdit()->clear();
        QCoreApplication::processEvents();
        for (qsizetype n = 1; n <= text.size(); ++n) {
            QElapsedTimer t;
            t.start();
            // The timing covers setting the text and the grab that paints the window after it.
            view->searchEdit()->setText(text.left(n));
            (void)window.grab();
            keys.push_back(t.nsecsElapsed() / 1e6);
        }
    }
    // Kind chips are timed with the search field empty.
    view->searchEdit()->clear();
    std::vector<double> chips;
    // Each round sets every kind once, so chips holds five timings per kind.
    for (int round = 0; round < 5; ++round)
        for (const auto& choice : kh::model::researchKinds()) {
            QElapsedTimer t;
            t.start();
            // The kind's value is passed with its explicit length.
            view->setKindFilter(
                QString::fromUtf8(choice.value.data(), static_cast<qsizetype>(choice.value.size())));
            (void)window.grab();
            chips.push_back(t.nsecsElapsed() / 1e6);
        }
    // rowCount is read after the last kind chip was set, with the search field empty.
    std::printf("items %d, shown after the last keystroke %d\n", count, view->model()->rowCount());
    std::printf("open and first paint: %.1f ms\n", openMs);
    std::printf("core filter per keystroke: median %.2f ms (%zu runs)\n", median(core), core.size());
    std::printf("search keystroke incl. model, layout and paint: median %.1f ms, max %.1f ms (%zu runs)\n",
                median(keys), *std::max_element(keys.begin(), keys.end()), keys.size());
    std::printf("kind chip incl. chips, model, layout and paint: median %.1f ms (%zu runs)\n", median(chips),
                chips.size());
    std::printf("load average: %s\n", loadAverage().c_str());
    return 0;
}
