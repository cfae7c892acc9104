// Event bus emission beside a plain loop over std::function and beside
// Boost.Signals2 making the same calls, and the singleton module lookup
// every bus operation makes.
#include <functional>
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>
#include <boost/signals2/signal.hpp>

#include "support/allocation_counter.h"
#include "framework/core/bootstrapper.h"
#include "framework/core/event_bus.h"
#include "framework/core/event_bus_config_module.h"
#include "framework/core/module_registry.h"
#include "support/quiet_host.h"
#include "host/host.h"

namespace {

using namespace Lumfield::Ostrel::Common;

// Passed by value to each listener in all three emission benchmarks, so every call copies the
// whole struct even though Counter reads only levelIndex.
struct BenchEvent {
    int levelIndex;
    int virtualLevelIndex;
    bool isSuccess;
    int score;
};

struct Counter {
    // Wide on purpose: at 4 per call an int would overflow, which is undefined, after about 537
    // million calls.
    long long total = 0;
    void OnEvent(host::Object*, BenchEvent e) { total += e.levelIndex; }
};

// A quiet host with the event bus configuration registered, LogEmit off.
class BootedHost {
public:
    // The order matters: the registry is built from a reference to the config asset, so the config
    // goes in first, and Bootstrap takes no arguments, so the host and both assets must be in
    // place before it runs.
    BootedHost() {
        host_ = std::make_unique<host::Host>(testing_support::QuietOptions());
        auto& config = host_->Assets().Add(
            "Modules/EventBus", std::make_unique<EventBus::EventBusConfigModule>(EventBus::EventBusSwitches{
                                    .LogEmit = false, .LogArguments = false, .LogAddListener = false,
                                    .LogRemoveListener = false}));
        host_->Assets().Add("ModuleRegistry", std::make_unique<ModuleManagement::ModuleRegistry>(
                                                  std::vector<host::Ref<ModuleManagement::Module>>{&config}));
        ModuleManagement::Bootstrapper::Bootstrap();
    }
    ~BootedHost() {
        host_.reset();
    }

private:
    std::unique_ptr<host::Host> host_;
};

// Call it straight after the timed loop, with a count read just before it. kAvgIterations divides
// the difference by the iterations, so 3000 allocations over 1000 iterations show as 3: a figure
// per emission, not per listener.
void ReportAllocations(benchmark::State& state, std::size_t before) {
    state.counters["allocs"] = benchmark::Counter(
        static_cast<double>(bench_support::AllocationCount() - before), benchmark::Counter::kAvgIterations);
}

void BM_SingletonInstance(benchmark::State& state) {
    BootedHost host;
    // Read after the boot, so that setup allocations stay out of the figure.
    const std::size_t before = bench_support::AllocationCount();
    for (auto _ : state) benchmark::DoNotOptimize(&EventBus::EventBusConfigModule::Instance());
    ReportAllocations(state, before);
}
BENCHMARK(BM_SingletonInstance);

void BM_EventBusEmit(benchmark::State& state) {
    BootedHost host;
    // Sized once and never grown: the listeners keep pointers to these elements, which a
    // reallocation would leave dangling.
    std::vector<Counter> targets(static_cast<std::size_t>(state.range(0)));
    for (auto& target : targets)
        EventBus::EventBus<BenchEvent>::AddListener(EventBus::MakeListener<&Counter::OnEvent>(&target));
    const std::size_t before = bench_support::AllocationCount();
    for (auto _ : state) EventBus::EventBus<BenchEvent>::Emit(nullptr, {4, 4, true, 0});
    ReportAllocations(state, before);
    // Makes the sums observable, so the additions can't be optimized away. front() needs at least
    // one target, which the smallest argument, 1, gives.
    benchmark::DoNotOptimize(targets.front().total);
}
// The argument is the listener count. The two comparisons below use the same counts, so rows can
// be set side by side.
BENCHMARK(BM_EventBusEmit)->Arg(1)->Arg(8)->Arg(64);

// The same calls through a vector of std::function, walked the same way.
void BM_StdFunctionLoop(benchmark::State& state) {
    std::vector<Counter> targets(static_cast<std::size_t>(state.range(0)));
    std::vector<std::function<void(host::Object*, BenchEvent)>> listeners;
    for (auto& target : targets)
        listeners.emplace_back([t = &target](host::Object* sender, BenchEvent e) { t->OnEvent(sender, e); });
    const std::size_t before = bench_support::AllocationCount();
    for (auto _ : state) {
        const BenchEvent e{4, 4, true, 0};
        // The test comes before the decrement: 8 listeners run as 7 down to 0, and an empty vector
        // runs none, without the unsigned index wrapping inside the body.
        for (std::size_t i = listeners.size(); i-- > 0;) listeners[i](nullptr, e);
    }
    ReportAllocations(state, before);
    benchmark::DoNotOptimize(targets.front().total);
}
BENCHMARK(BM_StdFunctionLoop)->Arg(1)->Arg(8)->Arg(64);

// The same calls through a Boost.Signals2 signal (its default, thread-safe
// form), the usual library for this.
void BM_BoostSignals2(benchmark::State& state) {
    // Declared before the signal, so the slots holding these pointers are destroyed first.
    std::vector<Counter> targets(static_cast<std::size_t>(state.range(0)));
    boost::signals2::signal<void(host::Object*, BenchEvent)> signal;
    for (auto& target : targets)
        signal.connect([t = &target](host::Object* sender, BenchEvent e) { t->OnEvent(sender, e); });
    const std::size_t before = bench_support::AllocationCount();
    for (auto _ : state) signal(nullptr, BenchEvent{4, 4, true, 0});
    ReportAllocations(state, before);
    benchmark::DoNotOptimize(targets.front().total);
}
BENCHMARK(BM_BoostSignals2)->Arg(1)->Arg(8)->Arg(64);

}  // namespace
