// The updater end to end: a release manifest and package served by a small HTTP server on
// 127.0.0.1, signed with a key pair made here, installed over a stand-in application folder. A
// good update installs and the new program starts; every bad one installs nothing.
#include "app/context/network_updater.h"
#include "app/context/package_installer.h"
#include "support/release_signing.h"
#include "support/temp_dir.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QPointer>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <gtest/gtest.h>

namespace fs = std::filesystem;
using kh::app::AvailableUpdate;
using kh::app::DownloadEvent;
using kh::app::NetworkUpdater;

namespace {

// Answers GET requests from a table of paths; a route can cut its body short or never answer.
class TestServer : public QObject {
public:
    // One canned answer per path. Any path not in routes gets a 404 with the body "not found".
    struct Route {
        int status = 200;
        QByteArray body;
        qint64 cutAfter = -1; // send only this many bytes of the body, then close
        bool silent = false;  // accept the connection and never answer
    };
    QHash<QString, Route> routes;

    TestServer() {
        // Port 0 lets the system pick a free port; url() reads back the port that was chosen.
        EXPECT_TRUE(server_.listen(QHostAddress::LocalHost, 0));
        connect(&server_, &QTcpServer::newConnection, this, [this] {
            // Every pending connection is taken each time the signal fires, since several may be
            // queued behind one emission.
            while (QTcpSocket* socket = server_.nextPendingConnection())
                serve(socket);
        });
    }
    QString url(const QString& path) const {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(server_.serverPort()).arg(path);
    }

private:
    void serve(QTcpSocket* socket) {
        // Parenting the socket to the server deletes it with the server.
        socket->setParent(this);
        // The buffer is shared with the lambda, so bytes arriving over several reads accumulate
        // until the blank line that ends the headers.
        auto request = std::make_shared<QByteArray>();
        connect(socket, &QTcpSocket::readyRead, socket, [this, socket, request] {
            request->append(socket->readAll());
            if (!request->contains("\r\n\r\n"))
                return;
            // The path is the second space-separated token of the request line. For example, "GET
            // /latest.json HTTP/1.1" gives "/latest.json".
            const QString path = QString::fromLatin1(request->split(' ').value(1));
            const Route route = routes.value(path, Route{404, "not found"});
            // A silent route reads the request and never writes, so the client runs into its own
            // timeout.
            if (route.silent)
                return;
            const QByteArray body = route.cutAfter >= 0 ? route.body.left(route.cutAfter) : route.body;
            // Content-Length announces the full body even when cutAfter shortens what is sent, so
            // the client sees the connection close before the promised length arrives.
            QByteArray head = "HTTP/1.1 " + QByteArray::number(route.status) +
                              " X\r\nContent-Length: " + QByteArray::number(route.body.size()) +
                              "\r\nConnection: close\r\n\r\n";
            socket->write(head + body);
            socket->flush();
            socket->disconnectFromHost();
        });
    }
    QTcpServer server_;
};

// A stand-in application: bin/kinhaven answers --version, and otherwise writes its version into
// the file it is given (to show which program started).
void writeApp(const fs::path& root, const std::string& version) {
    fs::create_directories(root / "bin");
    const fs::path program = root / "bin" / "kinhaven";
    // The script answers "--version" with "Kinhaven <version>", which is the text versionOf
    // returns and the tests compare.
    kh::test::writeFile(program, "#!/bin/sh\nif [ \"$1\" = --version ]; then echo 'Kinhaven " + version +
                                     "'; exit 0; fi\necho " + version + " > \"$1\"\n");
    // The execute bits are needed for QProcess and the updater to start the script.
    fs::permissions(program, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                 fs::perms::others_read | fs::perms::others_exec);
}

std::string versionOf(const fs::path& root) {
    QProcess probe;
    probe.start(QString::fromStdString((root / "bin" / "kinhaven").string()), {QStringLiteral("--version")});
    // Waits up to 10 seconds. A program that cannot start leaves the output empty, so any version
    // comparison fails.
    probe.waitForFinished(10000);
    return probe.readAllStandardOutput().trimmed().toStdString();
}

// Files beside the installed folder other than the folder itself (leftovers of an update).
std::vector<std::string> besides(const fs::path& root) {
    std::vector<std::string> names;
    // Lists the siblings in root's parent, so a staging, backup or previous folder left by the
    // updater shows up here.
    for (const auto& entry : fs::directory_iterator(root.parent_path()))
        if (entry.path().filename() != root.filename())
            names.push_back(entry.path().filename().string());
    return names;
}

struct UpdaterTest : ::testing::Test {
    kh::test::TempDir dir;
    // root sits alone under dir/apps, so anything else in that folder was put there by the
    // updater.
    fs::path root = dir / "apps" / "Kinhaven";
    kh::test::ReleaseKey key = kh::test::ReleaseKey::make();
    // Empty means config() trusts `key`. Any other value simulates an updater built with a
    // different key than the one that signed the manifest.
    std::string trustedKey; // the key the updater is built with, when not `key`
    TestServer server;
    QByteArray package;
    // The context object the updater's callbacks are delivered through.
    QObject receiver;

    void SetUp() override {
        // The installed app reports 0.5.5. The package holds a 0.5.6 folder plus a 200000-byte
        // library file as payload.
        writeApp(root, "0.5.5");
        // The package: the new folder under a top folder, as the packaging writes it.
        const fs::path staging = dir / "staging";
        writeApp(staging / "Kinhaven-0.5.6-Linux", "0.5.6");
        fs::create_directories(staging / "Kinhaven-0.5.6-Linux" / "lib");
        kh::test::writeFile(staging / "Kinhaven-0.5.6-Linux" / "lib" / "libpayload.so",
                            std::string(200000, 'x'));
        const QString archive = QString::fromStdString((dir / "package.tar.gz").string());
        // The archive is made by the system tar, gzip-compressed, with Kinhaven-0.5.6-Linux as its
        // one top folder.
        ASSERT_EQ(
            QProcess::execute(QStringLiteral("tar"), {QStringLiteral("-czf"), archive, QStringLiteral("-C"),
                                                      QString::fromStdString(staging.string()),
                                                      QStringLiteral("Kinhaven-0.5.6-Linux")}),
            0);
        QFile file(archive);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        package = file.readAll();
    }

    // Serves a manifest for `served` (the bytes the server sends), signed over `signedBytes`.
    void publish(const QByteArray& served, const QByteArray& signedBytes, qint64 size = -1) {
        // The signature covers signedBytes while the server sends served, so different arguments
        // give a package whose bytes do not match its signature. The announced size defaults to
        // the length of signedBytes.
        const std::string signature = key.sign(std::string_view(signedBytes.constData(), signedBytes.size()));
        server.routes[QStringLiteral("/pkg.tar.gz")] = {200, served};
        // One platform entry keyed by this machine's platform key, with the package URL, the size
        // and the base64 signature.
        const QString manifest =
            QStringLiteral(
                R"({"version":"0.5.6","notes":"Better.","platforms":{"%1":{"url":"%2","size":%3,"signature":"%4"}}})")
                .arg(QString::fromStdString(kh::update::platformKey()),
                     server.url(QStringLiteral("/pkg.tar.gz")))
                .arg(size >= 0 ? size : signedBytes.size())
                .arg(QString::fromStdString(kh::util::encodeBase64(signature)));
        server.routes[QStringLiteral("/latest.json")] = {200, manifest.toUtf8()};
    }

    kh::app::UpdaterConfig config() {
        kh::app::UpdaterConfig c;
        c.endpoint = QUrl(server.url(QStringLiteral("/latest.json")));
        c.publicKey = QString::fromStdString(trustedKey.empty() ? key.configured() : trustedKey);
        c.currentVersion = QStringLiteral("0.5.5");
        c.installRoot = QString::fromStdString(root.string());
        c.platform = kh::update::platformKey();
        // The short timeout keeps the case where the server never answers quick.
        c.timeoutMs = 1500;
        return c;
    }

    // Waits up to 15 seconds for the callback. With no answer, the result is a "no answer"
    // failure.
    kh::Result<std::optional<AvailableUpdate>> check(NetworkUpdater& updater) {
        std::optional<kh::Result<std::optional<AvailableUpdate>>> answer;
        updater.check(&receiver, [&](const auto& result) { answer = result; });
        EXPECT_TRUE(QTest::qWaitFor([&] { return answer.has_value(); }, 15000));
        return answer.value_or(kh::fail("no answer"));
    }

    struct Install {
        // Starts as a failure, so a run whose completion callback never comes still fails.
        kh::Status status = kh::fail("no answer");
        std::vector<DownloadEvent> events;
    };
    // Collects every DownloadEvent in arrival order and waits up to 30 seconds for the completion
    // callback.
    Install install(NetworkUpdater& updater, const AvailableUpdate& update) {
        Install out;
        bool done = false;
        updater.downloadAndInstall(
            update, &receiver, [&](const DownloadEvent& e) { out.events.push_back(e); },
            [&](const kh::Status& status) {
                out.status = status;
                done = true;
            });
        EXPECT_TRUE(QTest::qWaitFor([&] { return done; }, 30000));
        return out;
    }

    void expectUntouched() {
        EXPECT_EQ(versionOf(root), "Kinhaven 0.5.5");
        EXPECT_TRUE(besides(root).empty()) << besides(root).front();
    }
};

TEST_F(UpdaterTest, AGoodUpdateInstallsAndTheNewVersionStarts) {
    publish(package, package);
    NetworkUpdater updater(config());
    auto found = check(updater);
    ASSERT_TRUE(found.ok()) << found.error();
    ASSERT_TRUE(found->has_value());
    EXPECT_EQ((*found)->version, "0.5.6");
    EXPECT_EQ((*found)->body, "Better.");

    const Install result = install(updater, **found);
    ASSERT_TRUE(result.status.ok()) << result.status.error();
    // At least a Started event, one chunk and a Finished event.
    ASSERT_GE(result.events.size(), 3u);
    EXPECT_EQ(result.events.front().kind, DownloadEvent::Kind::Started);
    EXPECT_EQ(result.events.front().contentLength, package.size());
    EXPECT_EQ(result.events.back().kind, DownloadEvent::Kind::Finished);
    // The chunk lengths over all events must add up to exactly the package size.
    qint64 received = 0;
    for (const auto& e : result.events)
        received += e.chunkLength;
    EXPECT_EQ(received, package.size());

    EXPECT_EQ(versionOf(root), "Kinhaven 0.5.6");
    EXPECT_EQ(updater.installedProgram().toStdString(), (root / "bin" / "kinhaven").string());
    // The old folder is kept until the new program has started, then removed.
    const fs::path previous = kh::app::previousInstallOf(QString::fromStdString(root.string())).toStdString();
    EXPECT_EQ(versionOf(previous), "Kinhaven 0.5.5");
    EXPECT_EQ(besides(root), std::vector<std::string>{"Kinhaven.previous"});
    const fs::path marker = dir / "started";
    // Runs the installed script with a marker path. It writes its version there, which shows that
    // the 0.5.6 program is the one that starts.
    ASSERT_EQ(QProcess::execute(updater.installedProgram(), {QString::fromStdString(marker.string())}), 0);
    EXPECT_EQ(kh::test::readFile(marker), "0.5.6\n");
    kh::app::removePreviousInstall(QString::fromStdString(root.string()));
    EXPECT_TRUE(besides(root).empty());

    // The new version, asking the same server, is up to date.
    auto newer = config();
    newer.currentVersion = QStringLiteral("0.5.6");
    NetworkUpdater updated(newer);
    auto again = check(updated);
    ASSERT_TRUE(again.ok());
    EXPECT_FALSE(again->has_value());
}

TEST_F(UpdaterTest, ABadDownloadInstallsNothing) {
    QByteArray tampered = package;
    // Flips one bit of the middle byte, so the served bytes differ from the signed ones.
    tampered[tampered.size() / 2] = static_cast<char>(tampered[tampered.size() / 2] ^ 0x20);
    struct Case {
        const char* name;
        std::function<void()> arrange;
        const char* message;
    };
    const Case cases[] = {
        {"tampered package", [&] { publish(tampered, package); }, "signature does not match"},
        {"wrong key",
         [&] {
             publish(package, package);
             // Set after publishing: the manifest is signed with `key`, but the updater trusts a
             // fresh key.
             trustedKey = kh::test::ReleaseKey::make().configured();
         },
         "different key"},
        {"truncated download",
         [&] {
             publish(package, package);
             // Half the package is sent before the server closes, while the header still announces
             // the full length.
             server.routes[QStringLiteral("/pkg.tar.gz")].cutAfter = package.size() / 2;
         },
         "cut off"},
        {"wrong size", [&] { publish(package, package, package.size() + 10); }, "cut off"},
        {"larger than announced", [&] { publish(package, package, package.size() - 10); }, "larger than"},
        {"package not found",
         [&] {
             publish(package, package);
             server.routes[QStringLiteral("/pkg.tar.gz")].status = 404;
         },
         "HTTP 404"},
    };
    // The cases share one server and one folder. trustedKey is reset and publish rewrites the
    // routes before each case, and expectUntouched after each one shows that no failed install
    // left anything behind.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        trustedKey.clear();
        c.arrange();
        NetworkUpdater updater(config());
        auto found = check(updater);
        // The check itself must succeed; the faults appear only during download and install.
        ASSERT_TRUE(found.ok()) << found.error();
        ASSERT_TRUE(found->has_value());
        const Install result = install(updater, **found);
        ASSERT_FALSE(result.status.ok());
        EXPECT_NE(result.status.error().find(c.message), std::string::npos) << result.status.error();
        // No program path is reported after a failed install.
        EXPECT_TRUE(updater.installedProgram().isEmpty());
        expectUntouched();
    }
}

TEST_F(UpdaterTest, ACheckThatCannotBeAnsweredSaysWhy) {
    struct Case {
        const char* name;
        std::function<void(kh::app::UpdaterConfig&)> arrange;
        const char* message;
    };
    const Case cases[] = {
        {"manifest not JSON",
         [&](auto&) {
             server.routes[QStringLiteral("/latest.json")] = {200, "<html>oops</html>"};
         },
         "could not be read"},
        {"HTTP error",
         [&](auto&) {
             server.routes[QStringLiteral("/latest.json")] = {500, "boom"};
         },
         "HTTP 500"},
        {"server does not answer",
         [&](auto&) {
             // The silent route leaves the updater waiting until its 1500 ms timeout.
             server.routes[QStringLiteral("/latest.json")] = {200, "", -1, true};
         },
         "did not answer"},
        {"missing signature",
         [&](auto&) {
             // Replaces the published manifest with one whose platform entry has no signature
             // field.
             server.routes[QStringLiteral("/latest.json")] = {
                 200, QStringLiteral(R"({"version":"0.5.6","platforms":{"%1":{"url":"%2","size":10}}})")
                          .arg(QString::fromStdString(kh::update::platformKey()), server.url("/pkg.tar.gz"))
                          .toUtf8()};
         },
         "signature is missing"},
        {"no key built in", [&](auto& c) { c.publicKey.clear(); }, "without an update signing key"},
        {"installed by the system", [&](auto& c) { c.systemPackaged = true; }, "package manager"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A valid manifest is published first, so each case introduces only its own fault; cases
        // that set /latest.json replace it.
        publish(package, package);
        auto cfg = config();
        c.arrange(cfg);
        NetworkUpdater updater(cfg);
        auto found = check(updater);
        ASSERT_FALSE(found.ok());
        EXPECT_NE(found.error().find(c.message), std::string::npos) << found.error();
        expectUntouched();
    }
}

TEST(PackageInstaller, ReplacesOnlyAFolderOfItsOwn) {
    using Kind = kh::app::InstallLocation::Kind;
    struct Case {
        const char* programDir;
        const char* root;
        Kind kind;
    };
    // The root is the parent of a trailing bin folder. /usr is the System kind, while /usr/local
    // and /opt are Other. A folder not ending in bin is its own root and is also Other.
    for (const Case& c :
         {Case{"/opt/Kinhaven/bin", "/opt/Kinhaven", Kind::Bundle},
          Case{"/home/sam/Apps/Kinhaven-0.5.5-Linux/bin", "/home/sam/Apps/Kinhaven-0.5.5-Linux",
               Kind::Bundle},
          Case{"/usr/bin", "/usr", Kind::System}, Case{"/usr/local/bin", "/usr/local", Kind::Other},
          Case{"/opt/bin", "/opt", Kind::Other},
          Case{"/home/sam/src/build/src/app", "/home/sam/src/build/src/app", Kind::Other}}) {
        const auto location = kh::app::locateInstall(QString::fromLatin1(c.programDir));
        EXPECT_EQ(location.root, QString::fromLatin1(c.root));
        EXPECT_EQ(location.kind, c.kind) << c.programDir;
    }
}

} // namespace
