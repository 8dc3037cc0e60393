// A long list scrolled a row at a time and reloaded: 1 000 rows of 500 × 60 in a 500 × 520 view,
// each row a coloured strip with a system-font label (the table list and the mail list look like
// this). Scrolling by one row recycles one cell and fills it again; a reload refills the nine or
// ten visible ones. The label's text is drawn again whenever it changes, as on the real screens.
#include "engine/scene/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/ui/TableView.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

using namespace engine;

class LongList : public TableViewDataSource {
public:
    bool withLabels = true;
    std::size_t numberOfCells(TableView*) override { return 1000; }
    Size cellSize(TableView*) override { return {500, 60}; }
    TableViewCell* cellAt(TableView* table, std::size_t index) override {
        TableViewCell* cell = table->dequeueCell();
        if (!cell) {
            cell = TableViewCell::create();
            cell->addChild(LayerColor::create(Color4B(40, 70, 110, 255), 496, 56), 0, 1);
            if (withLabels) cell->addChild(Label::create("", "Droid Sans", 24), 1, 2);
        }
        if (auto* label = cell->getChildByTag<Label>(2)) label->setString("row " + std::to_string(index));
        return cell;
    }
};

struct ListScene {
    explicit ListScene(bool withLabels) {
        director = Director::getInstance();
        director->reset();
        Scene* scene = Scene::create();
        director->runWithScene(scene);
        director->tick(0);
        source.withLabels = withLabels;
        table = TableView::create(&source, {500, 520});
        scene->addChild(table);
        table->reloadData();
    }
    ~ListScene() {
        table->setDataSource(nullptr);
        director->reset();
    }
    Director* director;
    LongList source;
    TableView* table;
};

void scrollOneRow(benchmark::State& state, bool withLabels) {
    ListScene list(withLabels);
    const float top = list.table->minContainerOffset().y;
    const float bottom = list.table->maxContainerOffset().y;
    float y = top;
    for (auto _ : state) {
        y += 60;
        if (y > bottom) y = top;  // a jump back to the top refills every visible row once
        list.table->setContentOffset({0, y});
    }
    state.counters["made"] = static_cast<double>(list.table->getShownCells().size() + list.table->getRecycledCellCount());
}

void BM_TableViewScrollOneRow(benchmark::State& state) { scrollOneRow(state, true); }
void BM_TableViewScrollOneRowNoText(benchmark::State& state) { scrollOneRow(state, false); }

void BM_TableViewReload(benchmark::State& state) {
    ListScene list(true);
    for (auto _ : state) list.table->reloadData();
}

}  // namespace

BENCHMARK(BM_TableViewScrollOneRow);
BENCHMARK(BM_TableViewScrollOneRowNoText);
BENCHMARK(BM_TableViewReload);
