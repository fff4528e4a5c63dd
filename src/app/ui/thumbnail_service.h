// Small pictures of library files for the grids, made on worker threads and kept in a cache of
// bounded size keyed by the file's path, size and modification time and the size asked for. A
// grid asks while it paints; a miss queues the work and `ready` follows, so the window never waits
// for a file and thousands of photos never sit in memory at full size.
#pragma once

#include "render/page_images.h"

#include <QCache>
#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QPixmap>
#include <QPointer>
#include <QSet>
#include <QThreadPool>

#include <functional>
#include <optional>

namespace kh::app {

class ThumbnailService : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 kDefaultBudgetBytes = 48ll * 1024 * 1024;
    explicit ThumbnailService(qint64 budgetBytes = kDefaultBudgetBytes, QObject* parent = nullptr);
    ~ThumbnailService() override;

    // The one the views share (made on first use, owned by the application object).
    static ThumbnailService& shared();

    // The picture when it is ready (or its problem); nothing while it is being made.
    std::optional<render::Picture> request(const QString& path, QSize box);
    // Forgets a file's cached pictures and what is known of it (its file changed).
    void forget(const QString& path);

    // A square picture of `path` (the middle of it), `size` pixels, handed to `show` on the GUI
    // thread: at once when it is cached, else once it is made, unless `receiver` is gone by then.
    // A file that gives no picture shows nothing (the caller's placeholder stays).
    void requestSquare(const QString& path, int size, QObject* receiver,
                       std::function<void(const QPixmap&)> show);

    // Renders a PDF's pages on a worker; `done` runs on the GUI thread unless `receiver` is gone.
    void renderPages(const QString& path, int width, int maxPages, QObject* receiver,
                     std::function<void(const render::PagePictures&)> done);

    // One picture for a large view, made on a worker and not kept.
    void loadPicture(const QString& path, QSize box, QObject* receiver,
                     std::function<void(const render::Picture&)> done);

    qint64 bytesHeld() const { return cache_.totalCost(); }
    qint64 budgetBytes() const { return cache_.maxCost(); }
    int pending() const { return int(pending_.size()); }
    // Waits until no work is queued or running (tests and benchmarks).
    bool waitForIdle(int timeoutMs);

Q_SIGNALS:
    void ready(const QString& path);

private:
    struct Stamp {
        qint64 size = -1;
        qint64 modified = 0;
        qint64 checkedAt = 0;
    };
    QString keyFor(const QString& path, QSize box);
    void finished(const QString& key, const QString& path, const render::Picture& picture);

    QThreadPool pool_;
    QCache<QString, render::Picture> cache_;
    QHash<QString, Stamp> stamps_;
    QSet<QString> pending_;
};

} // namespace kh::app
