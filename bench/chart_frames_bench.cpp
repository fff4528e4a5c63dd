// Frames of the chart canvas on one side of a library imported from a realistic tree (10,000
// people by default), drawn offscreen: the first frame after the chart is ready, whole frames while
// panning and zooming at 0.2, 0.95 and 1.8 (target: 16 ms), and a change to one person. Each frame
// repaints the whole view, so the figures are the worst case of a real pan, which repaints only the
// strip that scrolled in.
//   chart_frames_bench [--people N] [--size WxH] [--frames N] [--design ID] [--save DIR]
#include "realistic_tree.h"

#include "app/tree/chart_canvas.h"
#include "core/family/chart.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QGraphicsView>
#include <QImage>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

namespace {

struct Options {
    int people = 10000;
    QSize size{1480, 940};
    int frames = 120;
    QString design = QStringLiteral("classic");
    QString saveDir;
};

Options parse(int argc, char** argv) {
    Options o;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string key = argv[i];
        const QString value = QString::fromLocal8Bit(argv[i + 1]);
        if (key == "--people")
            o.people = value.toInt();
        else if (key == "--size")
            o.size = QSize(value.section(u'x', 0, 0).toInt(), value.section(u'x', 1, 1).toInt());
        else if (key == "--frames")
            o.frames = value.toInt();
        else if (key == "--design")
            o.design = value;
        else if (key == "--save")
            o.saveDir = value;
    }
    return o;
}

struct Times {
    std::vector<double> ms;
    void add(double v) { ms.push_back(v); }
    double median() const {
        std::vector<double> s = ms;
        std::sort(s.begin(), s.end());
        return s.empty() ? 0 : s.size() % 2 ? s[s.size() / 2] : (s[s.size() / 2 - 1] + s[s.size() / 2]) / 2;
    }
    double worst() const { return ms.empty() ? 0 : *std::max_element(ms.begin(), ms.end()); }
};

double elapsedMs(const QElapsedTimer& t) {
    return double(t.nsecsElapsed()) / 1e6;
}

// Time this thread spent on the processor: on a busy machine the wall clock also counts the time
// other processes had the processor.
double threadCpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

// One whole frame of the view, as a paint event draws it.
void frame(QGraphicsView* view, QImage& target) {
    target.fill(Qt::transparent);
    view->viewport()->render(&target);
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const Options options = parse(argc, argv);

    auto doc = kh::bench::importedLibrary({options.people, 7});
    QElapsedTimer timer;
    timer.start();
    kh::family::ChartInput input(doc["profile"], doc["people"], doc["relationships"]);
    auto chart = kh::family::buildChart(input);
    const double chartMs = elapsedMs(timer);
    std::size_t cards = 0;
    for (const auto& node : chart.nodes)
        cards += node.type == "person";

    kh::app::ChartLook look;
    look.designId = options.design;
    kh::app::ChartCanvas canvas;
    canvas.resize(options.size);
    canvas.show();
    QGraphicsView* view = canvas.view();
    QImage image(view->viewport()->size(), QImage::Format_ARGB32_Premultiplied);

    // First paint: cards made, view centred, first frame drawn.
    timer.restart();
    double cpu = threadCpuMs();
    canvas.setChart(chart, look);
    canvas.centreOnSelf();
    frame(view, image);
    const double firstMs = elapsedMs(timer);
    const double firstCpuMs = threadCpuMs() - cpu;
    double load[3] = {0, 0, 0};
    if (getloadavg(load, 3) < 0)
        load[0] = -1;
    std::printf("people %d, cards on the birth side %zu, view %dx%d, design %s, load average %.2f\n",
                options.people, cards, view->viewport()->width(), view->viewport()->height(),
                qPrintable(options.design), load[0]);
    std::printf("chart pipeline           %8.1f ms (before the canvas)\n", chartMs);
    std::printf(
        "first paint              %8.1f ms, %.1f ms on the processor (setChart + centre + first frame)\n",
        firstMs, firstCpuMs);
    if (!options.saveDir.isEmpty())
        image.save(QDir(options.saveDir).filePath(QStringLiteral("frame-%1-first.png").arg(options.design)));

    std::printf("%-6s %-5s %10s %10s %10s %7s\n", "zoom", "kind", "median ms", "worst ms", "cpu median",
                "frames");
    for (const double zoom : {0.2, 0.95, 1.8}) {
        canvas.centreOnSelf();
        canvas.setZoom(zoom);
        frame(view, image); // warm caches (background, shadows) as the screen would
        if (!options.saveDir.isEmpty())
            image.save(QDir(options.saveDir)
                           .filePath(QStringLiteral("frame-%1-%2.png").arg(options.design).arg(zoom)));
        Times pan, zooming, panCpu, zoomCpu;
        QScrollBar* h = view->horizontalScrollBar();
        QScrollBar* v = view->verticalScrollBar();
        for (int i = 0; i < options.frames; ++i) {
            // A slow circle, about a card's width across, as a drag or arrow keys move the view.
            const double a = i * 2 * M_PI / 60;
            timer.restart();
            cpu = threadCpuMs();
            h->setValue(h->value() + int(std::lround(std::cos(a) * 24)));
            v->setValue(v->value() + int(std::lround(std::sin(a) * 24)));
            frame(view, image);
            pan.add(elapsedMs(timer));
            panCpu.add(threadCpuMs() - cpu);
        }
        for (int i = 0; i < options.frames; ++i) {
            timer.restart();
            cpu = threadCpuMs();
            canvas.setZoom(zoom * (i % 2 ? 1.0 : (zoom < 1.8 ? 1.05 : 1 / 1.05)));
            frame(view, image);
            zooming.add(elapsedMs(timer));
            zoomCpu.add(threadCpuMs() - cpu);
        }
        std::printf("%-6.2f %-5s %10.2f %10.2f %10.2f %7zu\n", zoom, "pan", pan.median(), pan.worst(),
                    panCpu.median(), pan.ms.size());
        std::printf("%-6.2f %-5s %10.2f %10.2f %10.2f %7zu\n", zoom, "zoom", zooming.median(),
                    zooming.worst(), zoomCpu.median(), zooming.ms.size());
    }

    // A change to one person: the chart is built again and the canvas updates its items in place.
    canvas.centreOnSelf();
    Times change, changeCpu;
    for (int i = 0; i < 10; ++i) {
        doc["people"][0]["givenName"] = "Renamed " + std::to_string(i);
        kh::family::ChartInput again(doc["profile"], doc["people"], doc["relationships"]);
        auto changed = kh::family::buildChart(again);
        timer.restart();
        cpu = threadCpuMs();
        canvas.setChart(changed, look);
        frame(view, image);
        change.add(elapsedMs(timer));
        changeCpu.add(threadCpuMs() - cpu);
    }
    std::printf("one-person change        %8.1f ms median, %.1f worst, %.1f ms on the processor (setChart + "
                "frame, pipeline not counted)\n",
                change.median(), change.worst(), changeCpu.median());
    return 0;
}
