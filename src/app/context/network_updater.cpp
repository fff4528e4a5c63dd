/*
 * Checks a release manifest over HTTP, then downloads, verifies and installs a package, answering
 * on the GUI thread through deliverToGui so that callbacks are dropped once their receiver is
 * gone. UpdaterConfig::forThisProgram fills in the build settings and where the program is
 * installed. check() and downloadAndInstall() both refuse early, before any request, for a
 * system-packaged copy or a missing configuration. A check parses the manifest for this platform
 * and reports an update only when its version is newer than the running one. The download streams
 * into a temporary file, keeping its byte count and failure flags in a shared Transfer, and the
 * signature check and install then run on the global thread pool.
 */
#include "app/context/network_updater.h"

#include "app/context/command_client.h"
#include "app/context/package_installer.h"
#include "core/update/minisign.h"
#include "core/update/version.h"

#include <QCoreApplication>
#include <QDir>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QTemporaryFile>
#include <QThreadPool>

#ifndef KH_UPDATE_ENDPOINT
#define KH_UPDATE_ENDPOINT ""
#endif
#ifndef KH_UPDATE_PUBKEY
#define KH_UPDATE_PUBKEY ""
#endif

namespace kh::app {

namespace {

// A manifest reply is aborted once more than 1,048,576 bytes have arrived.
constexpr qint64 kManifestLimit = 1 << 20;

const char* const kSystemPackaged =
    "This copy of Kinhaven was installed by your system's package manager: updates come through it.";

// What went wrong with a finished reply, or nothing.
std::optional<std::string> replyFailure(QNetworkReply* reply) {
    // An HTTP status of 400 or more takes precedence over the network error code; a reply without
    // a status reads as 0 and falls through to the switch.
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status >= 400)
        return QStringLiteral("The update server answered with an error (HTTP %1).")
            .arg(status)
            .toStdString();
    switch (reply->error()) {
    case QNetworkReply::NoError:
        return std::nullopt;
    // Aborting a reply, as both size limits do, ends it with OperationCanceledError, which is
    // reported here the same way as a timeout.
    case QNetworkReply::OperationCanceledError:
    case QNetworkReply::TimeoutError:
        return "The update server did not answer.";
    default:
        return "The update server could not be reached (" + reply->errorString().toStdString() + ").";
    }
}

QNetworkRequest requestFor(const QUrl& url, int timeoutMs) {
    QNetworkRequest request(url);
    // The transfer timeout ends a transfer that brings no data for timeoutMs, and redirects are
    // followed only when they do not step down from https to http.
    request.setTransferTimeout(timeoutMs);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    return request;
}

bool isWebUrl(const QUrl& url) {
    // Only http or https URLs with a host pass; a relative or file URL is refused before any
    // request is made.
    return url.isValid() && (url.scheme() == u"https" || url.scheme() == u"http") && !url.host().isEmpty();
}

} // namespace

UpdaterConfig UpdaterConfig::forThisProgram() {
    UpdaterConfig config;
    config.endpoint = QUrl(QStringLiteral(KH_UPDATE_ENDPOINT));
    config.publicKey = QStringLiteral(KH_UPDATE_PUBKEY);
    config.currentVersion = QStringLiteral(KH_VERSION);
    // System installs are refused by both actions, and only a Bundle location may be replaced.
    const InstallLocation location = locateInstall(QCoreApplication::applicationDirPath());
    config.installRoot = location.root;
    config.systemPackaged = location.kind == InstallLocation::Kind::System;
    config.replaceable = location.kind == InstallLocation::Kind::Bundle;
    config.platform = update::platformKey();
    return config;
}

NetworkUpdater::NetworkUpdater(UpdaterConfig config, QObject* parent)
    : Updater(parent)
    , config_(std::move(config))
    , network_(new QNetworkAccessManager(this)) {}

NetworkUpdater::~NetworkUpdater() = default;

void NetworkUpdater::check(QObject* receiver, CheckDone done) {
    QPointer<QObject> guard(receiver);
    // Every answer, the early refusals included, is queued to the GUI thread, so `done` never runs
    // inside check() itself.
    const auto answer = [guard, done](Result<std::optional<AvailableUpdate>> result) {
        deliverToGui(guard, [done, result] { done(result); });
    };
    if (config_.systemPackaged)
        return answer(fail(kSystemPackaged));
    if (config_.publicKey.trimmed().isEmpty())
        return answer(fail("Updates can't be checked: this copy was built without an update signing key."));
    if (!isWebUrl(config_.endpoint))
        return answer(fail("Updates can't be checked: this copy was built without an update address."));

    QNetworkReply* reply = network_->get(requestFor(config_.endpoint, config_.timeoutMs));
    // The reply itself is the context object, so this connection ends with it; the limit applies
    // to the bytes received so far, whatever total the server announces.
    connect(reply, &QNetworkReply::downloadProgress, reply, [reply](qint64 received, qint64) {
        if (received > kManifestLimit)
            reply->abort();
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply, answer] {
        // deleteLater defers the deletion, so the reply can still be read in the rest of this
        // handler.
        reply->deleteLater();
        if (auto failure = replyFailure(reply))
            return answer(fail(*failure));
        const QByteArray body = reply->readAll();
        auto manifest =
            update::parseManifest(std::string_view(body.constData(), body.size()), config_.platform);
        if (!manifest)
            return answer(manifest.failure());
        // An equal or older version answers an empty optional, which means no update rather than
        // an error.
        if (!update::isNewer(manifest->version, config_.currentVersion.toStdString()))
            return answer(std::optional<AvailableUpdate>());
        AvailableUpdate found{QString::fromStdString(manifest->version),
                              QString::fromStdString(manifest->notes), manifest->package};
        answer(std::optional<AvailableUpdate>(std::move(found)));
    });
}

void NetworkUpdater::downloadAndInstall(const AvailableUpdate& update, QObject* receiver, EventFn onEvent,
                                        InstallDone done) {
    QPointer<QObject> guard(receiver);
    const auto finish = [guard, done](Status status) {
        deliverToGui(guard, [done, status] { done(status); });
    };
    // Unlike finish, events are not queued: onEvent is called directly from this object's handlers
    // and is skipped once the receiver is gone.
    const auto report = [guard, onEvent](DownloadEvent event) {
        if (guard)
            onEvent(event);
    };
    if (config_.systemPackaged)
        return finish(fail(kSystemPackaged));
    if (!config_.replaceable)
        return finish(
            fail("This copy of Kinhaven is not in a folder of its own, so it can't replace itself."));
    auto key = update::parsePublicKey(config_.publicKey.toStdString());
    if (!key)
        return finish(key.failure());
    const QUrl url(QString::fromStdString(update.package.url));
    if (!isWebUrl(url))
        return finish(fail("The update information names no valid download address."));
    // The file is shared because the handlers below and the pool task all need it; QTemporaryFile
    // replaces the XXXXXX with a unique suffix.
    auto file =
        std::make_shared<QTemporaryFile>(QDir::tempPath() + QStringLiteral("/kinhaven-update-XXXXXX"));
    if (!file->open())
        return finish(fail("The update could not be saved: the temporary folder can't be written."));

    // Shared by the readyRead and finished handlers: `started` marks the first response below 300,
    // `received` counts the bytes taken in, and the two flags record why a handler aborted.
    struct Transfer {
        bool started = false;
        quint64 received = 0;
        bool tooLarge = false;
        bool writeFailed = false;
    };
    auto transfer = std::make_shared<Transfer>();
    const quint64 expected = update.package.size;
    QNetworkReply* reply = network_->get(requestFor(url, config_.timeoutMs));
    // Runs at most once. A status of 300 or more does not start the transfer, so that response's
    // body is neither written nor reported, and contentLength is filled only when the header is
    // present.
    const auto start = [reply, transfer, report] {
        if (transfer->started)
            return;
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (status >= 300)
            return;
        transfer->started = true;
        DownloadEvent event{DownloadEvent::Kind::Started, std::nullopt, 0};
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid())
            event.contentLength = length.toLongLong();
        report(event);
    };
    connect(reply, &QNetworkReply::metaDataChanged, this, start);
    // readAll drains every chunk, even before the start, so the bytes of a response that never
    // started are thrown away rather than written. For example, with an expected size of
    // 5,000,000, chunks of 4,000,000 and then 1,500,000 bytes bring `received` to 5,500,000, which
    // sets tooLarge and aborts before the second chunk is written.
    connect(reply, &QNetworkReply::readyRead, this, [reply, transfer, file, expected, start, report] {
        start();
        const QByteArray chunk = reply->readAll();
        if (!transfer->started || chunk.isEmpty())
            return;
        transfer->received += static_cast<quint64>(chunk.size());
        if (transfer->received > expected) {
            transfer->tooLarge = true;
            reply->abort();
            return;
        }
        if (file->write(chunk) != chunk.size()) {
            transfer->writeFailed = true;
            reply->abort();
            return;
        }
        // A Progress event carries the size of this chunk, not the running total.
        report({DownloadEvent::Kind::Progress, std::nullopt, chunk.size()});
    });
    const std::string signature = update.package.signature;
    const QString version = update.version;
    // The pool task holds a QPointer, so it can tell whether the updater was destroyed while it
    // worked.
    QPointer<NetworkUpdater> self(this);
    connect(
        reply, &QNetworkReply::finished, this,
        [this, self, reply, transfer, file, expected, finish, report, signature, version, key = *key] {
            reply->deleteLater();
            // These flags are checked before the reply's error, because the abort that set them
            // also makes the reply report OperationCanceledError, which would read as a server
            // that did not answer.
            if (transfer->tooLarge)
                return finish(fail("The download is larger than the release said: it was not installed."));
            if (transfer->writeFailed)
                return finish(
                    fail("The update could not be saved: the temporary folder is full or can't be written."));
            const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            // A started transfer that stopped short without an HTTP error gets its own message
            // ahead of the generic network failure; for example, 3 MB of an expected 5 MB followed
            // by a timeout.
            if (status < 400 && transfer->started && transfer->received < expected)
                return finish(fail("The download was cut off before it finished: it was not installed."));
            if (auto failure = replyFailure(reply))
                return finish(fail(*failure));
            // Even a reply that ends without an error must bring exactly the size from the
            // manifest; a response that never started, with `received` still 0, fails here.
            if (transfer->received != expected)
                return finish(fail("The download is not the size the release said: it was not installed."));
            report({DownloadEvent::Kind::Finished, std::nullopt, 0});
            // Writes out the buffered bytes before the pool task rereads the file from its start.
            file->flush();
            // The root is copied, so the pool task never reads config_ through `this`.
            const QString root = config_.installRoot;
            // Checking the signature and unpacking take a while: away from the window.
            QThreadPool::globalInstance()->start([self, file, key, signature, version, root, finish] {
                file->seek(0);
                const QByteArray bytes = file->readAll();
                // The whole downloaded file is checked against the manifest's signature with the
                // build's public key; a failure is passed on and nothing is installed.
                auto verified = update::verifySignature(key, signature,
                                                        std::string_view(bytes.constData(), bytes.size()));
                if (!verified)
                    return finish(verified.failure());
                auto installed = installPackage(file->fileName(), root, version);
                if (!installed)
                    return finish(installed.failure());
                const QString program = *installed;
                // installedProgram_ is set only on the GUI thread and only while the updater still
                // exists; this setter is queued before finish, so the path is recorded by the time
                // `done` runs.
                deliverToGui(QPointer<QObject>(self.data()), [self, program] {
                    if (self)
                        self->installedProgram_ = program;
                });
                finish(okStatus());
            });
        });
}

} // namespace kh::app
