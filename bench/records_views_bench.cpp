// Documents and My Gallery on a generated library of real files, offscreen: how long the view
// takes from being made to its first paint with 500 documents (PDFs of 1 to 3 pages and scans)
// and with 3,000 photos, how long until the thumbnails in view are filled in, and the process's
// peak memory after scrolling the whole gallery (every thumbnail made once).
//   records_views_bench [--documents N] [--photos N] [--runs N] [--files DIR]
// The files are generated once into DIR (default /tmp/kinhaven-records-bench) and reused.
#include "view_library.h"

#include "app/records/documents_view.h"
#include "app/records/gallery_grid.h"
#include "app/records/gallery_view.h"
#include "app/ui/theme.h"
#include "app/ui/thumbnail_service.h"
#include "core/util/json.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

using Json = kh::Json;

// Defaults for the flags in the usage line; main replaces each one whose flag is given.
struct Options {
    int documents = 500;
    int photos = 3000;
    int runs = 5;
    QString files = QStringLiteral("/tmp/kinhaven-records-bench");
};

// Sorts a copy and takes the element at size/2, so an even count gives the upper of the two middle
// values (four timings give the third smallest); no values gives 0.
double median(std::vector<double> values) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Peak resident memory in kB from the VmHWM line of /proc/self/status; -1 when the file cannot be
// opened or has no such line, as off Linux.
long peakRssKb() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    // "VmHWM:" is six characters, so mid(6) leaves the number followed by its unit, and the first
    // space-separated field is the number.
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    return -1;
}

// A scan-like page: a header band, lines of text, a stamp.
void drawPage(QPainter& p, const QRect& area, int number, int page) {
    // The page is drawn at 72 dots per inch, where 595×842 is an A4 page, the rect makeFiles
    // passes.
    p.fillRect(area, Qt::white);
    p.fillRect(QRect(area.left() + 40, area.top() + 40, area.width() - 80, 50), QColor(40, 70, 107));
    p.setPen(Qt::black);
    for (int line = 0; line < 30; ++line)
        p.drawText(QPoint(area.left() + 40, area.top() + 130 + line * 18),
                   QStringLiteral("Record %1, page %2, line %3 \u2014 Lorem ipsum dolor sit amet")
                       .arg(number)
                       .arg(page)
                       .arg(line));
    p.setPen(QPen(QColor(150, 30, 30), 3));
    // The stamp is a 110-wide circle whose box ends 50 in from the right and bottom edges.
    p.drawEllipse(QRect(area.right() - 160, area.bottom() - 160, 110, 110));
}

// Photos: camera-sized JPEGs with some structure, so decoding costs what a real photo costs.
QImage photoPicture(int number) {
    // Hues depend on the number, so every photo differs and compresses like a distinct picture.
    QImage image(1280, 960, QImage::Format_RGB32);
    QPainter p(&image);
    QLinearGradient sky(0, 0, 0, 960);
    sky.setColorAt(0, QColor::fromHsv((number * 37) % 360, 120, 230));
    sky.setColorAt(1, QColor::fromHsv((number * 53) % 360, 160, 90));
    p.fillRect(image.rect(), sky);
    // Offsets are taken modulo 1200 and 880 so each rectangle starts inside the 1280×960 image;
    // sizes grow from 80×60 to 119×99.
    for (int i = 0; i < 40; ++i)
        p.fillRect(QRect((i * 97 + number * 13) % 1200, (i * 61 + number * 7) % 880, 80 + i, 60 + i),
                   QColor::fromHsv((i * 23 + number) % 360, 200, 200));
    return image;
}

// Makes the files once; answers the document records.
Json makeFiles(const Options& options) {
    // mkpath creates DIR as well when needed and succeeds when the folders already exist.
    QDir dir(options.files);
    dir.mkpath(QStringLiteral("Documents"));
    dir.mkpath(QStringLiteral("Photos"));
    Json docs = Json::array();
    for (int i = 0; i < options.documents; ++i) {
        // Every fifth document (i = 4, 9, 14 …) is a JPEG scan, the rest PDFs: 500 documents give
        // 100 scans and 400 PDFs.
        const bool scan = i % 5 == 4;
        const QString path = dir.filePath(scan ? QStringLiteral("Documents/scan-%1.jpg").arg(i)
                                               : QStringLiteral("Documents/record-%1.pdf").arg(i));
        // An existing file is reused as it is, so a change to drawPage or photoPicture only shows
        // after DIR is emptied.
        if (!QFile::exists(path)) {
            if (scan) {
                photoPicture(i).save(path, "JPEG", 85);
            } else {
                QPdfWriter writer(path);
                writer.setResolution(72);
                QPainter p(&writer);
                // Page counts cycle 1, 2, 3 with i (document 5 has three pages); newPage only
                // comes before a later page, so no blank page ends the file.
                for (int page = 0; page < 1 + i % 3; ++page) {
                    if (page > 0)
                        writer.newPage();
                    drawPage(p, QRect(0, 0, 595, 842), i, page + 1);
                }
            }
        }
        // Each record names its file by the absolute path made above; ids are doc_d followed by
        // the index.
        docs.push_back({{"id", "doc_d" + std::to_string(i)},
                        {"title", "Record " + std::to_string(i)},
                        {"description", "A page of the adoption file."},
                        {"path", path.toStdString()},
                        {"fileName", QFileInfo(path).fileName().toStdString()},
                        {"ext", scan ? "jpg" : "pdf"},
                        {"storageMode", "link"},
                        {"dateAdded", "2024-01-01T00:00:00.000Z"},
                        {"tags", {"birth", "court"}}});
    }
    // Photo records carry "gallery": true, which document records do not, and their ids are doc_p
    // followed by the index.
    for (int i = 0; i < options.photos; ++i) {
        const QString path = dir.filePath(QStringLiteral("Photos/photo-%1.jpg").arg(i));
        if (!QFile::exists(path))
            photoPicture(i).save(path, "JPEG", 85);
        docs.push_back({{"id", "doc_p" + std::to_string(i)},
                        {"title", "Photo " + std::to_string(i)},
                        {"path", path.toStdString()},
                        {"fileName", QFileInfo(path).fileName().toStdString()},
                        {"ext", "jpg"},
                        {"storageMode", "link"},
                        {"gallery", true},
                        {"dateAdded", "2024-01-01T00:00:00.000Z"}});
    }
    // One array for the library's "documents", documents first, then photos.
    return docs;
}

// Milliseconds per run from making the view to its first grab (open) and to the grab after
// thumbnails finished (filled).
struct Timing {
    std::vector<double> open, filled;
};

// Makes the view in a 1280×860 window and paints it once; then waits until the thumbnails in
// view are made. The thumbnail cache starts empty each run.
template <class View> Timing openView(kh::app::ViewContext& context, const QString& route, int runs) {
    Timing timing;
    for (int run = 0; run < runs; ++run) {
        // Waiting first means no thumbnail still being made in the previous run lands in the cache
        // after it is cleared below.
        kh::app::ThumbnailService::shared().waitForIdle(60000);
        // Forgets every document path, not just those this view shows, so each run of either view
        // starts with an empty cache.
        for (const Json& doc : context.store().list(kh::app::Collection::Documents))
            kh::app::ThumbnailService::shared().forget(
                QString::fromStdString(doc["path"].get<std::string>()));
        // A fresh window per run: the layout gives the view to the window, and both go when the
        // iteration ends.
        QWidget window;
        window.resize(1280, 860);
        auto* column = new QVBoxLayout(&window);
        column->setContentsMargins(0, 0, 0, 0);
        QElapsedTimer clock;
        // Started before the view is constructed, so open covers construction, layout, showing and
        // the first paint.
        clock.start();
        auto* view = new View(context);
        column->addWidget(view);
        window.show();
        // Lets the show and layout events run so the grab paints the laid-out view.
        QCoreApplication::processEvents();
        (void)window.grab(); // the first paint, with placeholders
        timing.open.push_back(double(clock.nsecsElapsed()) / 1e6);
        // The clock is not restarted, so filled includes the open time.
        kh::app::ThumbnailService::shared().waitForIdle(60000);
        (void)window.grab();
        timing.filled.push_back(double(clock.nsecsElapsed()) / 1e6);
        Q_UNUSED(route)
    }
    return timing;
}

} // namespace

int main(int argc, char** argv) {
    // Set before QApplication is made so no display is needed; any value already set is replaced.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Options options;
    const QStringList args = app.arguments();
    // Flags are read as flag/value pairs: an unknown flag is skipped with its value, a last flag
    // without a value is ignored, and a number that does not parse becomes 0.
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == u"--documents")
            options.documents = args[i + 1].toInt();
        else if (args[i] == u"--photos")
            options.photos = args[i + 1].toInt();
        else if (args[i] == u"--runs")
            options.runs = args[i + 1].toInt();
        else if (args[i] == u"--files")
            options.files = args[i + 1];
    }
    QElapsedTimer making;
    making.start();
    // Only the first run with a given DIR draws and saves the files; later runs just check that
    // each exists and build the records.
    const Json docs = makeFiles(options);
    std::printf("files ready in %.1f s (%d documents, %d photos in %s)\n", double(making.elapsed()) / 1000.0,
                options.documents, options.photos, qPrintable(options.files));

    kh::bench::ViewLibrary library(Json{{"documents", docs}});
    kh::app::ViewContext& context = *library.context;
    // Taken after the library is loaded and before any view is made, for comparison with the final
    // peak.
    const long rssBefore = peakRssKb();

    const Timing documents =
        openView<kh::app::DocumentsView>(context, QStringLiteral("documents"), options.runs);
    const Timing gallery = openView<kh::app::GalleryView>(context, QStringLiteral("gallery"), options.runs);

    // Scroll the whole gallery, a screen at a time, letting every thumbnail in view be made.
    QWidget window;
    window.resize(1280, 860);
    auto* column = new QVBoxLayout(&window);
    column->setContentsMargins(0, 0, 0, 0);
    auto* view = new kh::app::GalleryView(context);
    view->setHideGrouped(false);
    column->addWidget(view);
    window.show();
    QCoreApplication::processEvents();
    // Scrolling is driven through the gallery's own scroll area.
    QScrollBar* bar = view->scrollArea()->verticalScrollBar();
    qint64 cachePeak = 0;
    int screens = 0;
    std::vector<double> frames;
    // Steps a page at a time; setValue clamps to the maximum, so with a page step of 800 and a
    // maximum of 2000 the values are 0, 800, 1600, 2000 and the loop stops after four screens; a
    // gallery that fits gives one screen.
    for (int y = 0;; y += bar->pageStep()) {
        bar->setValue(y);
        QElapsedTimer frame;
        frame.start();
        (void)window.grab();
        frames.push_back(double(frame.nsecsElapsed()) / 1e6);
        kh::app::ThumbnailService::shared().waitForIdle(60000);
        // Sampled after each screen's thumbnails are done, when the cache holds the most for that
        // position.
        cachePeak = std::max(cachePeak, kh::app::ThumbnailService::shared().bytesHeld());
        ++screens;
        if (bar->value() >= bar->maximum())
            break;
    }
    double load[3] = {0, 0, 0};
    // getloadavg returns -1 on failure, and the load is then printed as -1.
    if (getloadavg(load, 3) < 0)
        load[0] = -1;
    std::printf("load average %.2f, %d runs each, window 1280x860\n", load[0], options.runs);
    std::printf("documents (%d): first paint median %.1f ms, thumbnails in view filled median %.1f ms\n",
                options.documents, median(documents.open), median(documents.filled));
    std::printf("gallery (%d photos): first paint median %.1f ms, thumbnails in view filled median %.1f ms\n",
                options.photos, median(gallery.open), median(gallery.filled));
    std::printf("gallery scrolled through %d screens: frame (placeholders) median %.1f ms, worst %.1f ms\n",
                screens, median(frames), *std::max_element(frames.begin(), frames.end()));
    std::printf(
        "thumbnail cache peak %.1f MB (budget %.1f MB); process peak RSS %.1f MB (%.1f MB after loading "
        "the library)\n",
        double(cachePeak) / 1048576.0, double(kh::app::ThumbnailService::shared().budgetBytes()) / 1048576.0,
        double(peakRssKb()) / 1024.0, double(rssBefore) / 1024.0);
    return 0;
}
