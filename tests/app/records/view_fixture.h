// A records view in a shown window over a real store whose library starts as `doc`.
#pragma once

#include "app/context/store_adapter.h"
#include "app/support/test_context.h"
#include "core/util/json.h"

#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace kh::test {

// Puts View alone, with no margins, into a 1100×800 window over a freshly seeded library. The
// window is declared after ctx, so it and the view it owns are destroyed before the context.
template <class View> struct ViewFixture {
    ScopedHome home;
    std::unique_ptr<TestContext> ctx;
    QWidget window;
    View* view = nullptr;

    explicit ViewFixture(kh::Json doc) {
        // Replaces any settings in doc, so a seeded library always starts onboarded.
        doc["settings"] = {{"onboarded", true}};
        seedLibrary(doc);
        ctx = std::make_unique<TestContext>();
        EXPECT_TRUE(ctx->startAndSettle());
        window.resize(1100, 800);
        // The layout reparents the view into the window, which then owns it.
        view = new View(ctx->context);
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(view);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    app::StoreAdapter& store() { return ctx->store; }
    const kh::Json& list(app::Collection collection) { return store().list(collection); }
    // The first descendant of the window of type T, or nullptr when there is none.
    template <class T> T* dialog() { return window.findChild<T*>(); }
};

} // namespace kh::test
