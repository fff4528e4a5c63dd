/*
 * Makes and caches small pictures of files for the grids. A miss in `request` records the key in
 * `pending_` and runs the load on a pool of two threads. The result is queued back to the
 * application object's thread, where `finished` caches it and emits `ready`. `requestSquare`
 * builds on this: it crops the picture to a centred square and waits for `ready` when it must.
 * `renderPages` and `loadPicture` use the same pool and return their results the same way, but
 * nothing is cached.
 */
#include "app/ui/thumbnail_service.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFileInfo>

namespace kh::app {

namespace {
// How long what is known of a file's size and date is trusted before it is read again.
constexpr qint64 kStampLifetimeMs = 2000;

// Milliseconds since the first call, from a monotonic clock that is started once in a static
// initialiser.
qint64 nowMs() {
    static QElapsedTimer clock = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return clock.elapsed();
}
} // namespace

ThumbnailService::ThumbnailService(qint64 budgetBytes, QObject* parent)
    : QObject(parent) {
    cache_.setMaxCost(budgetBytes);
    pool_.setMaxThreadCount(2);
}

// `clear` drops tasks that have not started and `waitForDone` blocks until running ones end; their
// queued callbacks then find `self` null and do nothing.
ThumbnailService::~ThumbnailService() {
    pool_.clear();
    pool_.waitForDone();
}

// Parented to the application object, which deletes it; the QPointer then reads null, so a later
// call makes a fresh service.
ThumbnailService& ThumbnailService::shared() {
    static QPointer<ThumbnailService> service;
    if (!service)
        service = new ThumbnailService(kDefaultBudgetBytes, QCoreApplication::instance());
    return *service;
}

// The file's size and modification time are part of the key, so an edited file misses the cache
// instead of showing an old picture. Size -1 means never read and -2 means missing; both are below
// zero, so a missing file is read again on every call.
QString ThumbnailService::keyFor(const QString& path, QSize box) {
    Stamp& stamp = stamps_[path];
    const qint64 now = nowMs();
    if (stamp.size < 0 || now - stamp.checkedAt > kStampLifetimeMs) {
        const QFileInfo info(path);
        stamp.size = info.exists() ? info.size() : -2;
        stamp.modified = info.exists() ? info.lastModified().toMSecsSinceEpoch() : 0;
        stamp.checkedAt = now;
    }
    return path + u'\n' + QString::number(stamp.size) + u'\n' + QString::number(stamp.modified) + u'\n' +
           QString::number(box.width()) + u'x' + QString::number(box.height());
}

std::optional<render::Picture> ThumbnailService::request(const QString& path, QSize box) {
    if (path.isEmpty())
        return render::Picture{{}, render::PictureProblem::Missing};
    if (box.isEmpty())
        box = QSize(256, 256); // a grid not laid out yet
    // The key differs per box, so one file can have several cached sizes under keys that share its
    // path.
    const QString key = keyFor(path, box);
    // A cached entry is returned even when it holds a problem, so a failing file is not loaded
    // again until its stamp changes.
    if (const render::Picture* cached = cache_.object(key))
        return *cached;
    // A key already queued starts no second job; the caller waits for `ready` like the first one.
    if (pending_.contains(key))
        return std::nullopt;
    pending_.insert(key);
    // The worker checks this pointer before touching the service, which may be destroyed before
    // the job ends.
    QPointer<ThumbnailService> self(this);
    pool_.start([self, key, path, box] {
        render::Picture picture = render::loadThumbnail(path, box);
        if (!picture.image.isNull())
            picture.image = picture.image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        // Queued on the application object, so `finished` and the `pending_` and cache changes it
        // makes happen on that object's thread, not on a worker.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, key, path, picture] {
                if (self)
                    self->finished(key, path, picture);
            },
            Qt::QueuedConnection);
    });
    return std::nullopt;
}

void ThumbnailService::requestSquare(const QString& path, int size, QObject* receiver,
                                     std::function<void(const QPixmap&)> show) {
    const QSize box(size, size);
    // Scales the picture to cover the box and cuts out the middle: a 400x300 picture for a 100x100
    // box scales to about 133x100 and is cut from x = (133 - 100) / 2 = 16.
    const auto square = [box](const render::Picture& picture) {
        if (picture.problem != render::PictureProblem::None || picture.image.isNull())
            return QPixmap();
        const QImage covered =
            picture.image.scaled(box, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
        return QPixmap::fromImage(covered.copy((covered.width() - box.width()) / 2,
                                               (covered.height() - box.height()) / 2, box.width(),
                                               box.height()));
    };
    if (const auto picture = request(path, box)) {
        if (const QPixmap pixmap = square(*picture); !pixmap.isNull())
            show(pixmap);
        return;
    }
    // The connection is held in a shared pointer so the slot can disconnect itself; `receiver` is
    // the context, so the slot is dropped if it is destroyed first.
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = connect(this, &ThumbnailService::ready, receiver,
                          [this, path, box, square, show = std::move(show), connection](const QString& made) {
                              // `ready` carries only the path, so the slot asks again for its own
                              // box and keeps waiting while that size is still being made.
                              if (made != path)
                                  return;
                              const auto picture = request(path, box);
                              if (!picture)
                                  return; // made for another size; this one is on its way
                              disconnect(*connection);
                              if (const QPixmap pixmap = square(*picture); !pixmap.isNull())
                                  show(pixmap);
                          });
}

void ThumbnailService::finished(const QString& key, const QString& path, const render::Picture& picture) {
    pending_.remove(key);
    // A cost of at least 1 keeps a picture with no image (a failed load) in the cache instead of
    // adding nothing to it.
    const qint64 cost = std::max<qint64>(1, picture.image.sizeInBytes());
    cache_.insert(key, new render::Picture(picture), cost);
    Q_EMIT ready(path);
}

void ThumbnailService::forget(const QString& path) {
    stamps_.remove(path);
    // The newline keeps the prefix exact: forgetting "a.jpg" leaves keys of "a.jpg.bak".
    const QString prefix = path + u'\n';
    const QList<QString> keys = cache_.keys();
    for (const QString& key : keys)
        if (key.startsWith(prefix))
            cache_.remove(key);
}

void ThumbnailService::renderPages(const QString& path, int width, int maxPages, QObject* receiver,
                                   std::function<void(const render::PagePictures&)> done) {
    QPointer<QObject> guard(receiver);
    pool_.start([guard, path, width, maxPages, done] {
        render::PagePictures pages = render::renderPdfPages(path, width, maxPages);
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [guard, done, pages = std::move(pages)] {
                if (guard)
                    done(pages);
            },
            Qt::QueuedConnection);
    });
}

void ThumbnailService::loadPicture(const QString& path, QSize box, QObject* receiver,
                                   std::function<void(const render::Picture&)> done) {
    QPointer<QObject> guard(receiver);
    pool_.start([guard, path, box, done] {
        render::Picture picture = render::loadThumbnail(path, box);
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [guard, done, picture = std::move(picture)] {
                if (guard)
                    done(picture);
            },
            Qt::QueuedConnection);
    });
}

bool ThumbnailService::waitForIdle(int timeoutMs) {
    QDeadlineTimer deadline(timeoutMs);
    do {
        // `processEvents` delivers the queued `finished` calls that empty `pending_`. Only keys
        // queued by `request` are counted.
        pool_.waitForDone(10);
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        if (pending_.isEmpty())
            return true;
    } while (!deadline.hasExpired());
    return false;
}

} // namespace kh::app
