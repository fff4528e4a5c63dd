// A started store on a temporary library holding a given document, with the view context the
// views take: what the benchmarks of views build on. HOME points at the temporary folder.
#pragma once

#include "app/context/command_client.h"
#include "app/context/shell_services.h"
#include "app/context/store_adapter.h"
#include "app/context/view_context.h"
#include "core/library/commands.h"
#include "core/util/json.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <memory>

namespace kh::bench {

struct ViewLibrary {
    QTemporaryDir home;
    std::shared_ptr<kh::library::CommandBus> bus;
    std::unique_ptr<kh::app::CommandClient> commands;
    kh::app::SystemShellServices shell;
    std::unique_ptr<kh::app::StoreAdapter> store;
    std::unique_ptr<kh::app::ViewContext> context;

    // `doc` is onboarded and in the light theme.
    explicit ViewLibrary(kh::Json doc) {
        qputenv("HOME", home.path().toUtf8());
        qputenv("XDG_DATA_HOME", (home.path() + QStringLiteral("/.local/share")).toUtf8());
        doc["settings"]["onboarded"] = true;
        doc["settings"]["theme"] = "light";
        auto table = kh::library::makeCommandTable();
        (void)table->call("base_dir", kh::Json::object());
        (void)table->call("save_data", {{"json", doc.dump()}});
        bus = std::make_shared<kh::library::CommandBus>(kh::library::makeCommandTable());
        commands = std::make_unique<kh::app::CommandClient>(bus);
        store = std::make_unique<kh::app::StoreAdapter>(*commands);
        context = std::make_unique<kh::app::ViewContext>(*store, *commands, shell);
        store->start();
        while (!store->isReady() || store->libraryState() == u"loading")
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
};

} // namespace kh::bench
