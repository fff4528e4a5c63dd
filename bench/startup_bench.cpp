// The window's start on a big library, as a user starts it: a fresh process each run, the window
// built as the application builds it, the library loaded behind the loading screen. Per run it
// records the time from starting the process to the first paint of the dashboard with the library
// in it, the longest the GUI thread was held up at once until then, and the process's peak
// resident memory once the first save (a loaded library is saved back once) has finished, and
// optionally some seconds later, with the window left alone (the system may still fill out
// memory the process touched: Linux's khugepaged does so every 10 s).
// Usage: startup_bench LIBRARY.db [RUNS=5 [SETTLE_SECONDS=0]]        prints medians over the runs
//        startup_bench --imported PEOPLE [RUNS=5 [SETTLE_SECONDS=0]]  the same on a generated library
#include "app/context/command_client.h"
#include "app/context/event_wait.h"
#include "app/context/shell_services.h"
#include "app/context/store_adapter.h"
#include "app/context/view_context.h"
#include "app/frame/frame.h"
#include "app/shell/main_window.h"
#include "app/ui/theme.h"
#include "core/library/commands.h"
#include "core/model/serializer.h"
#include "core/util/json.h"
#include "realistic_tree.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <cstring>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

using namespace kh;

namespace {

class LightAppearance final : public app::SystemAppearance {
public:
    bool prefersDark() const override { return false; }
};

// Resident memory now and at its highest so far, in MB (Linux). The highest is read from the
// process's own memory map: getrusage's figure carries over the parent's size at the fork that
// started this process (a parent holding a generated library would be counted in).
double statusMb(const char* field) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(int(std::strlen(field))).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}

double residentMb() {
    return statusMb("VmRSS:");
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// One start in this process, HOME already pointing at the library's home. Prints one line:
// "painted GUI_HELD_MS LOADED_MS PAINTED_MS OK RESIDENT_MB" at the first paint, then "rss KB" (the
// peak) after the first save and `settleSeconds` more.
int child(int argc, char** argv, int settleSeconds) {
    QElapsedTimer clock;
    clock.start();
    QApplication application(argc, argv);
    // The longest gap between two ticks of a 1 ms timer on the GUI thread.
    qint64 last = 0, worst = 0;
    QTimer ticks;
    ticks.setTimerType(Qt::PreciseTimer);
    ticks.setInterval(1);
    QObject::connect(&ticks, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        worst = std::max(worst, now - last);
        last = now;
    });
    last = clock.nsecsElapsed();
    ticks.start();

    auto bus = std::make_shared<library::CommandBus>(library::makeCommandTable());
    app::CommandClient commands(bus);
    app::SystemShellServices services;
    LightAppearance appearance;
    app::ThemeController theme(appearance);
    app::StoreAdapter store(commands);
    app::MainWindow window(services);
    (void)window.setUp();
    app::ViewContext context(store, commands, services);
    auto* frame = new app::Frame(context, theme);
    window.setCentralWidget(frame);
    window.resize(app::kInitialWindowSize);
    window.show();
    store.start();
    if (!app::waitUntil([&] { return frame->screen() == app::Frame::Screen::Main; }, 120000)) {
        std::fprintf(stderr, "the library did not open\n");
        return 1;
    }
    const double loadedMs = double(clock.nsecsElapsed()) / 1e6;
    const QPixmap shot = window.grab();
    const double paintedMs = double(clock.nsecsElapsed()) / 1e6;
    ticks.stop();
    worst = std::max(worst, clock.nsecsElapsed() - last);
    std::printf("painted %.1f %.1f %.1f %d %.1f\n", double(worst) / 1e6, loadedMs, paintedMs,
                int(shot.width() > 0), residentMb());
    std::fflush(stdout);
    if (!store.flushAndWait(120000)) {
        std::fprintf(stderr, "the first save did not finish\n");
        return 1;
    }
    if (settleSeconds > 0) {
        QElapsedTimer settle;
        settle.start();
        (void)app::waitUntil([&] { return settle.elapsed() >= settleSeconds * 1000; },
                             settleSeconds * 1000 + 5000);
    }
    std::printf("rss %.0f\n", statusMb("VmHWM:") * 1024.0);
    std::fflush(stdout);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc > 2 && std::string(argv[1]) == "--child")
        return child(argc, argv, std::atoi(argv[2]));
    if (argc < 2) {
        std::fprintf(stderr, "usage: startup_bench LIBRARY.db [RUNS [SETTLE_SECONDS]] | --imported PEOPLE "
                             "[RUNS [SETTLE_SECONDS]]\n");
        return 2;
    }
    const bool generated = std::string(argv[1]) == "--imported";
    const int runsArg = generated ? 3 : 2;
    const int runs = argc > runsArg ? std::max(1, std::atoi(argv[runsArg])) : 5;
    const int settleSeconds = argc > runsArg + 1 ? std::max(0, std::atoi(argv[runsArg + 1])) : 0;

    QCoreApplication application(argc, argv);
    QTemporaryDir home;
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("XDG_DATA_HOME", (home.path() + QStringLiteral("/.local/share")).toLocal8Bit());
    QByteArray text;
    if (generated) {
        bench::TreeShape shape;
        shape.people = std::max(2, std::atoi(argv[2]));
        kh::Json doc = bench::importedLibrary(shape);
        doc["settings"]["onboarded"] = true;
        text = QByteArray::fromStdString(model::serialize(doc));
    } else {
        QFile file(QString::fromLocal8Bit(argv[1]));
        if (!file.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "cannot read %s\n", argv[1]);
            return 2;
        }
        text = file.readAll();
    }
    QString libraryPath;
    {
        auto table = library::makeCommandTable();
        auto made = table->call("create_library", {{"name", "Big"}, {"parentDir", nullptr}});
        if (!made) {
            std::fprintf(stderr, "could not make the library: %s\n", made.failure().message.c_str());
            return 1;
        }
        libraryPath = QString::fromStdString(nlohmann::json::parse(model::textOf(*made))["path"]);
    }
    const QString dbPath = libraryPath + QStringLiteral("/library.db");

    std::vector<double> wall, held, loaded, painted, resident, rss;
    for (int run = 0; run < runs; ++run) {
        // Every start reads the same bytes (the first save writes them back).
        QFile db(dbPath);
        if (!db.open(QIODevice::WriteOnly | QIODevice::Truncate) || db.write(text) != text.size()) {
            std::fprintf(stderr, "cannot write the library\n");
            return 1;
        }
        db.close();
        QProcess process;
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QElapsedTimer clock;
        clock.start();
        process.start(QCoreApplication::applicationFilePath(),
                      {QStringLiteral("--child"), QString::number(settleSeconds)});
        QByteArray line;
        while (!line.contains('\n') && process.waitForReadyRead(120000))
            line += process.readLine();
        const double wallMs = double(clock.nsecsElapsed()) / 1e6;
        process.waitForFinished(120000 + settleSeconds * 1000);
        const QList<QByteArray> out = (line + process.readAll()).split('\n');
        double a = 0, b = 0, c = 0, mb = 0;
        int ok = 0;
        long kb = 0;
        if (out.size() < 2 ||
            std::sscanf(out[0].constData(), "painted %lf %lf %lf %d %lf", &a, &b, &c, &ok, &mb) != 5 || !ok ||
            std::sscanf(out[1].constData(), "rss %ld", &kb) != 1) {
            std::fprintf(stderr, "run %d failed\n", run + 1);
            return 1;
        }
        wall.push_back(wallMs);
        held.push_back(a);
        loaded.push_back(b);
        painted.push_back(c);
        resident.push_back(mb);
        rss.push_back(double(kb) / 1024.0);
    }
    double load[3] = {0, 0, 0};
    if (getloadavg(load, 3) < 0)
        load[0] = -1;
    std::printf("Window start on a %.1f MB library, median of %d runs (load average %.2f)\n",
                double(text.size()) / 1e6, runs, load[0]);
    std::printf("  process start to first paint of the dashboard: %8.1f ms wall\n", median(wall));
    std::printf("  in the process: main screen shown %8.1f ms, painted %8.1f ms\n", median(loaded),
                median(painted));
    std::printf("  GUI thread held at most:                       %8.1f ms\n", median(held));
    std::printf("  resident memory at the first paint:            %8.1f MB\n", median(resident));
    std::printf("  peak resident memory, first save included:     %8.1f MB", median(rss));
    std::printf(settleSeconds > 0 ? " (%d s after it)\n" : "\n", settleSeconds);
    return 0;
}
