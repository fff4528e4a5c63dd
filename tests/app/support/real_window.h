// The whole window over a real command table and store in the current (temporary) HOME.
#pragma once

#include "app/frame/frame.h"
#include "app/frame/store_adapter.h"
#include "app/frame/theme.h"
#include "app/shell/command_client.h"
#include "app/support/fake_shell_services.h"
#include "core/library/commands.h"

#include <QTest>

namespace kh::test {

class LightDesktop final : public app::SystemAppearance {
public:
    bool prefersDark() const override { return false; }
};

struct RealWindow {
    std::shared_ptr<library::CommandBus> bus =
        std::make_shared<library::CommandBus>(library::makeCommandTable());
    app::CommandClient commands{bus};
    FakeShellServices services;
    LightDesktop desktop;
    app::ThemeController theme{desktop};
    app::StoreAdapter store{commands};
    app::Frame frame{store, services, theme};

    RealWindow() { frame.resize(1280, 860); }

    bool startAndSettle() {
        store.start();
        return QTest::qWaitFor([&] { return store.isReady() && store.libraryState() != u"loading"; }, 5000);
    }
    // Waits until every command queued so far has answered.
    void settle() {
        (void)commands.callAndWait("library_status", nlohmann::ordered_json::object());
        QCoreApplication::processEvents();
        QTest::qWait(20);
    }
};

} // namespace kh::test
