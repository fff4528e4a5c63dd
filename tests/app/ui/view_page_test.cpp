// The one way a view listens to the store: only to what it shows, and not at all while hidden.
#include "app/support/test_context.h"
#include "app/ui/view_page.h"
#include "core/util/json.h"

#include <QStackedWidget>
#include <gtest/gtest.h>

using namespace kh::app;
namespace model = kh::model;
using Json = kh::Json;

namespace {

class CountingPage final : public ViewPage {
public:
    CountingPage(ViewContext& context, model::Collections shows)
        : ViewPage(context, QStringLiteral("test"), QStringLiteral("Test"), QString(), shows) {}
    std::vector<model::StoreChange> refreshes;
    QString opened;
    void open(const QString& argument) override { opened = argument; }

protected:
    void refresh(const model::StoreChange& change) override { refreshes.push_back(change); }
};

} // namespace

TEST(ViewPage, RefreshesOnlyForWhatItShowsAndCatchesUpWhenShown) {
    kh::test::ScopedHome home;
    kh::test::seedLibrary(kh::test::namedLibrary());
    kh::test::TestContext t;
    ASSERT_TRUE(t.startAndSettle());
    QStackedWidget stack;
    auto* people = new CountingPage(t.context, {Collection::People});
    auto* other = new QWidget;
    stack.addWidget(people);
    stack.addWidget(other);
    stack.show();

    t.store.addPerson(Json{{"givenName", "Ann"}});
    ASSERT_EQ(people->refreshes.size(), 1u);
    EXPECT_EQ(people->refreshes[0].idsOf(Collection::People).size(), 1u);
    t.store.addNote(std::nullopt); // not shown here: not heard
    t.store.updateSettings(Json{{"theme", "light"}});
    EXPECT_EQ(people->refreshes.size(), 1u);

    // Hidden: three changes, no work; shown again: one refresh of everything.
    stack.setCurrentWidget(other);
    for (const char* name : {"Bo", "Cy", "Di"})
        t.store.addPerson(Json{{"givenName", name}});
    EXPECT_EQ(people->refreshes.size(), 1u);
    EXPECT_TRUE(people->isStale());
    stack.setCurrentWidget(people);
    ASSERT_EQ(people->refreshes.size(), 2u);
    EXPECT_TRUE(people->refreshes[1].touches(Collection::Notes));
    EXPECT_FALSE(people->isStale());

    // A batch is heard once.
    {
        auto batch = t.store.batch();
        t.store.addPerson(Json{{"givenName", "Ed"}});
        t.store.addPerson(Json{{"givenName", "Flo"}});
    }
    ASSERT_EQ(people->refreshes.size(), 3u);
    EXPECT_EQ(people->refreshes[2].idsOf(Collection::People).size(), 2u);
}
