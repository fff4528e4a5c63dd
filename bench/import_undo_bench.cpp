// Applying a GEDCOM import of 5,000 people to a library through the store, and undoing it: in one
// pass (as the window does) and record by record (as it did before), on a library that already
// holds documents and events linked to people.
#include "core/gedcom/import_apply.h"
#include "core/gedcom/import_plan.h"
#include "core/gedcom/parser.h"
#include "core/library/commands.h"
#include "core/model/store.h"
#include "realistic_tree.h"

#include <benchmark/benchmark.h>

namespace {

struct Fixture {
    kh::model::TableCaller caller{kh::library::makeCommandTable()};
    kh::model::ManualScheduler scheduler;
    kh::model::Store store{caller, scheduler};
    int notifications = 0;
    Fixture() {
        store.setListener([this](const kh::model::StoreChange&) { ++notifications; });
        for (int i = 0; i < 500; ++i) {
            store.addDocument({{"title", "d"}, {"linkedPersonIds", {"profile"}}});
            store.addEvent({{"title", "e"}, {"linkedPersonIds", {"profile"}}});
        }
    }
};

const kh::gedcom::ImportPlan& plan() {
    static const kh::gedcom::ImportPlan p = [] {
        kh::bench::TreeShape shape;
        shape.people = 5000;
        const auto file =
            kh::gedcom::parseGedcomBytes(kh::bench::treeToGedcom(kh::bench::generateTree(shape)));
        return kh::gedcom::planImport(file, "@I1@");
    }();
    return p;
}

void applyImport(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        Fixture f;
        state.ResumeTiming();
        const auto out = kh::gedcom::applyImport(f.store, plan(), false);
        benchmark::DoNotOptimize(out.created);
        state.PauseTiming();
        state.counters["people"] = static_cast<double>(out.created);
        // The undo step keeps what the import added, not a copy of the library.
        state.counters["undoStepMB"] = static_cast<double>(f.store.history().bytes()) / (1 << 20);
        state.counters["documentMB"] = static_cast<double>(kh::model::jsonBytes(f.store.data())) / (1 << 20);
        state.ResumeTiming();
    }
}

void undoInOnePass(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        Fixture f;
        const auto out = kh::gedcom::applyImport(f.store, plan(), false);
        f.notifications = 0;
        state.ResumeTiming();
        kh::gedcom::undoImport(f.store, *out.undo);
        state.counters["notifications"] = f.notifications;
    }
}

void redoAfterUndo(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        Fixture f;
        const auto out = kh::gedcom::applyImport(f.store, plan(), false);
        kh::gedcom::undoImport(f.store, *out.undo);
        state.ResumeTiming();
        f.store.redo();
    }
}

// The undo as it was: one action, one scan of the document and one notification per record.
void undoRecordByRecord(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        Fixture f;
        const auto out = kh::gedcom::applyImport(f.store, plan(), false);
        f.notifications = 0;
        state.ResumeTiming();
        for (const auto& id : out.undo->linkIds)
            f.store.removeRelationship(id);
        for (const auto& id : out.undo->personIds)
            f.store.removePerson(id);
        state.counters["notifications"] = f.notifications;
    }
}

} // namespace

BENCHMARK(applyImport)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(undoInOnePass)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(redoAfterUndo)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(undoRecordByRecord)->Unit(benchmark::kMillisecond)->Iterations(3);

BENCHMARK_MAIN();
