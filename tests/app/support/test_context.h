// What the widget tests build views on: the same view context as the application, over a real
// store and the real command table. Make a kh::test::ScopedHome first, so every action really runs
// on a temporary library.
#pragma once

#include "app/context/command_client.h"
#include "app/context/store_adapter.h"
#include "app/context/view_context.h"
#include "app/frame/frame.h"
#include "app/support/fake_shell_services.h"
#include "app/ui/theme.h"
#include "core/library/commands.h"
#include "core/util/json.h"
#include "support/temp_dir.h"

#include <QTest>

namespace kh::test {

class FakeAppearance final : public app::SystemAppearance {
public:
    bool dark = false;
    bool prefersDark() const override { return dark; }
    void flip(bool toDark) {
        dark = toDark;
        Q_EMIT changed();
    }
};

// Writes the document of the default library (making the library) before anything starts.
inline void seedLibrary(const kh::Json& doc) {
    auto table = library::makeCommandTable();
    (void)table->call("base_dir", kh::Json::object());
    (void)table->call("save_data", {{"json", doc.dump()}});
}

// A profile with a name, onboarded: a library that opens on the main screen.
inline kh::Json namedLibrary() {
    return {{"profile", {{"displayName", "Ana Lima"}, {"givenName", "Ana"}, {"familyName", "Lima"}}},
            {"settings", {{"onboarded", true}, {"theme", "light"}}}};
}

struct TestContext {
    std::shared_ptr<library::CommandBus> bus =
        std::make_shared<library::CommandBus>(library::makeCommandTable());
    app::CommandClient commands{bus};
    FakeShellServices services;
    FakeAppearance desktop;
    app::ThemeController theme{desktop};
    app::StoreAdapter store{commands};
    app::ViewContext context{store, commands, services};

    TestContext() = default;
    // Over a command table of the test's own (with a command bound to a scripted answer).
    explicit TestContext(std::shared_ptr<const library::CommandTable> table)
        : bus(std::make_shared<library::CommandBus>(std::move(table))) {}

    // Starts the store and waits until it knows the library's state.
    bool startAndSettle() {
        store.start();
        return QTest::qWaitFor([&] { return store.isReady() && store.libraryState() != u"loading"; }, 5000);
    }
    // Waits until every command queued so far has answered.
    void settle() {
        (void)commands.callAndWait("library_status", kh::Json::object());
        QCoreApplication::processEvents();
        QTest::qWait(20);
    }
};

// The whole window's content over a test context.
struct RealWindow : TestContext {
    app::Frame frame{context, theme};

    RealWindow() { frame.resize(1280, 860); }
    // Saves the frame as a PNG when KH_SCREENSHOT_DIR is set, for looking at it by eye.
    void shoot(const QString& name) {
        const QByteArray dir = qgetenv("KH_SCREENSHOT_DIR");
        if (!dir.isEmpty())
            frame.grab().save(QString::fromLocal8Bit(dir) + u'/' + name + QStringLiteral(".png"));
    }
    // The same in the light and the dark theme ("NAME-light.png", "NAME-dark.png"), leaving the
    // theme as it was.
    void shootBothThemes(const QString& name) {
        if (qEnvironmentVariableIsEmpty("KH_SCREENSHOT_DIR"))
            return;
        const QString before = theme.setting();
        for (const char* look : {"light", "dark"}) {
            theme.setSetting(QString::fromLatin1(look));
            QCoreApplication::processEvents();
            shoot(name + u'-' + QLatin1String(look));
        }
        theme.setSetting(before);
    }
};

} // namespace kh::test
