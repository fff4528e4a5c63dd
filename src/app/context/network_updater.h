// The updater over HTTP: the release manifest from the configured endpoint, the package for this
// computer, its minisign signature checked against the configured public key before anything is
// unpacked, then the folder swap of package_installer.h.
#pragma once

#include "app/context/updater.h"

#include <QUrl>

class QNetworkAccessManager;

namespace kh::app {

struct UpdaterConfig {
    QUrl endpoint;
    QString publicKey; // Base64 minisign public-key file
    QString currentVersion;
    QString installRoot;
    bool systemPackaged = false; // updates come through the system's package manager
    bool replaceable = true;     // the folder is the application's own
    std::string platform;
    int timeoutMs = 30000; // a server silent this long has failed

    // The build's endpoint and key, this program's version and folder.
    static UpdaterConfig forThisProgram();
};

class NetworkUpdater final : public Updater {
    Q_OBJECT
public:
    explicit NetworkUpdater(UpdaterConfig config, QObject* parent = nullptr);
    ~NetworkUpdater() override;

    void check(QObject* receiver, CheckDone done) override;
    void downloadAndInstall(const AvailableUpdate& update, QObject* receiver, EventFn onEvent,
                            InstallDone done) override;

    // The program an installed update put in place; empty until then.
    QString installedProgram() const { return installedProgram_; }
    const UpdaterConfig& config() const { return config_; }

private:
    UpdaterConfig config_;
    QNetworkAccessManager* network_;
    QString installedProgram_;
};

} // namespace kh::app
