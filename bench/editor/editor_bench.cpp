// Opening the data file editor on 32,767 records (every line made and put
// into the list) must feel immediate, under 30 ms; inserting 4,000
// placeholders after the first record of a 28,000-record store, under 5 ms.
// Each is measured on the editor's logic alone and through the Qt dialog's
// list model, on Qt's offscreen platform.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "bench/bench_store.h"
#include "bench/qt_bench_main.h"
#include "platform/message_box.h"
#include "platform/wait_cursor.h"
#include "plotter/chart/data_editor.h"
#include "plotter/chart/editor_lines.h"
#include "plotter/dialogs/data_editor_dlg.h"

namespace {

// Answers every count dialog with the same number; the entry dialog is not used.
class FixedCount final : public plotter::DataEditorPrompts {
public:
    explicit FixedCount(int count) : count_(count) {}
    bool recordEntry(EntryMode, plotter::RecordEntry&) override { return false; }
    bool recordCount(CountMode, int, std::string_view, int& count) override {
        count = count_;
        return true;
    }

private:
    int count_;
};

class NoBoxes final : public platform::MessageBoxes {
public:
    int show(std::string_view, std::string_view, unsigned) override { return platform::IDOK; }
};

struct Editing {
    plotter::RecordStore store;
    plotter::PlotSettings settings;
    plotter::PointArray points;
    NoBoxes boxes;
    platform::NoWaitCursor cursor;

    explicit Editing(int records) {
        bench::FillRepeating(store, records, 0);
        points.allocate(static_cast<std::size_t>(records) + 5);
    }
    plotter::DataEditorContext context() {
        return plotter::DataEditorContext{store, settings, points, boxes, cursor, true};
    }
};

constexpr int kLargestFile = plotter::kMaxRecords;
constexpr int kInsertStore = 28000;
constexpr int kInsertCount = plotter::kMaxRecordCount;

void BM_FillEditorLines(benchmark::State& state) {
    Editing editing(kLargestFile);
    FixedCount prompts(1);
    for (auto _ : state) {
        plotter::EditorLines list;
        plotter::DataEditor editor(editing.context(), list, prompts);
        editor.fillList();
        benchmark::DoNotOptimize(list.count());
    }
    state.SetItemsProcessed(state.iterations() * kLargestFile);
}
BENCHMARK(BM_FillEditorLines)->Unit(benchmark::kMillisecond);

void BM_OpenEditorDialog(benchmark::State& state) {
    Editing editing(kLargestFile);
    FixedCount prompts(1);
    for (auto _ : state) {
        plotter::dialogs::CDataEditorDlg dialog(nullptr, editing.context(), &prompts);
        benchmark::DoNotOptimize(dialog.lines().count());
    }
    state.SetItemsProcessed(state.iterations() * kLargestFile);
}
BENCHMARK(BM_OpenEditorDialog)->Unit(benchmark::kMillisecond);

// The same, shown and painted once (the list lays out only what is on screen).
void BM_OpenAndShowEditorDialog(benchmark::State& state) {
    Editing editing(kLargestFile);
    FixedCount prompts(1);
    for (auto _ : state) {
        plotter::dialogs::CDataEditorDlg dialog(nullptr, editing.context(), &prompts);
        dialog.show();
        dialog.repaint();
        QApplication::processEvents();
        benchmark::DoNotOptimize(dialog.lines().count());
    }
    state.SetItemsProcessed(state.iterations() * kLargestFile);
}
BENCHMARK(BM_OpenAndShowEditorDialog)->Unit(benchmark::kMillisecond);

// After the first iteration the store's block has room already (it is never
// shrunk), as it has for any Insert after one that grew it.
void BM_InsertPlaceholdersLines(benchmark::State& state) {
    Editing editing(kInsertStore);
    FixedCount prompts(kInsertCount);
    plotter::EditorLines list;
    plotter::DataEditor editor(editing.context(), list, prompts);
    for (auto _ : state) {
        state.PauseTiming();
        bench::FillRepeating(editing.store, kInsertStore, 0);
        editor.fillList();
        list.select(0);
        state.ResumeTiming();
        editor.insert();
    }
    state.SetItemsProcessed(state.iterations() * kInsertCount);
}
BENCHMARK(BM_InsertPlaceholdersLines)->Unit(benchmark::kMillisecond);

void BM_InsertPlaceholdersDialog(benchmark::State& state) {
    Editing editing(kInsertStore);
    FixedCount prompts(kInsertCount);
    plotter::dialogs::CDataEditorDlg dialog(nullptr, editing.context(), &prompts);
    for (auto _ : state) {
        state.PauseTiming();
        if (editing.store.lastIndex != kInsertStore - 1) {
            // Take the placeholders out again, through the list as well.
            dialog.lines().select(0);
            dialog.editor().remove();
        }
        dialog.lines().select(0);
        state.ResumeTiming();
        dialog.editor().insert();
    }
    state.SetItemsProcessed(state.iterations() * kInsertCount);
}
BENCHMARK(BM_InsertPlaceholdersDialog)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return bench::RunQtBenchmarks<QApplication>(argc, argv); }
