// The Settings page in a shown window over a real store whose library starts as a given document.
#pragma once

#include "app/context/store_adapter.h"
#include "app/settings/settings_view.h"
#include "app/support/test_context.h"
#include "app/ui/notices.h"
#include "app/ui/toggle_row.h"
#include "core/library/commands.h"
#include "core/util/json.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace kh::test {

// The default command table with os_auth_available answering `answer`.
inline std::shared_ptr<const library::CommandTable> tableWithAuth(const library::Answer& answer) {
    auto table = library::makeCommandTable();
    table->bind("os_auth_available",
                [answer](const library::CommandArgs&, const library::ProgressSink&) { return answer; });
    return table;
}

struct SettingsFixture {
    ScopedHome home;
    std::unique_ptr<TestContext> ctx;
    QWidget window;
    app::SettingsView* view = nullptr;

    explicit SettingsFixture(
        kh::Json doc, std::shared_ptr<const library::CommandTable> table = tableWithAuth(kh::Json(false))) {
        doc["settings"]["onboarded"] = true;
        seedLibrary(doc);
        ctx = std::make_unique<TestContext>(std::move(table));
        EXPECT_TRUE(ctx->startAndSettle());
        window.resize(1100, 900);
        view = new app::SettingsView(ctx->context);
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(view);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        // The library card has read where the library is.
        EXPECT_TRUE(QTest::qWaitFor([this] { return !find<QLabel>("libraryPath")->text().isEmpty(); }, 5000));
    }

    app::StoreAdapter& store() { return ctx->store; }
    FakeShellServices& shell() { return ctx->services; }
    const kh::Json& settings() { return store().settings(); }
    QString libraryPath() { return app::textOf(store().libraryStatus(), "path"); }
    QString newestLog() {
        const auto& log = store().list(app::Collection::Activity);
        return log.empty() ? QString() : app::textOf(log.front(), "message");
    }

    // The widget of that name (the shown one, when an old one waits to be deleted).
    template <class T> T* find(const char* name) {
        T* widget = nullptr;
        for (T* each : view->findChildren<T*>(QString::fromLatin1(name)))
            if (!widget || each->isVisible())
                widget = each;
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    void click(const char* button) {
        QCoreApplication::processEvents(); // widgets put into a shown layout show a moment later
        auto* b = find<QPushButton>(button);
        ASSERT_TRUE(b && b->isVisible() && b->isEnabled()) << button;
        b->click();
    }
    void flip(const char* row) {
        auto* r = find<app::ToggleRow>(row);
        ASSERT_TRUE(r && r->isVisible()) << row;
        QTest::mouseClick(r, Qt::LeftButton, {}, QPoint(r->width() - 24, r->height() / 2));
    }
    // The text of the notice shown inside `root` (a card, or the page), "" when none is.
    static QString notice(QWidget* root) {
        for (auto* bar : root->findChildren<app::NoticeBar*>())
            if (bar->isVisible())
                return bar->text();
        return {};
    }
    bool waitForNotice(QWidget* root, const QString& text) {
        const bool seen = QTest::qWaitFor([&] { return notice(root) == text; }, 10000);
        EXPECT_EQ(notice(root), text);
        return seen;
    }
};

} // namespace kh::test
