// What the tween layer must keep cheap: stepping ten thousand live tweens in one frame (beside
// its limit, a flat loop of the same eases), and steady frames that allocate nothing. Global
// operator new is replaced in this file to count the bytes every allocation asks for (the whole
// benchmark program shares it; it only counts and forwards to malloc).

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <glm/glm.hpp>
#include <new>
#include <vector>

#include "BenchSupport.h"
#include "platform/core/Engine.h"
#include "platform/tween/Ease.h"
#include "platform/tween/Tweens.h"

namespace {
std::atomic<uint64_t> allocatedBytes{0};
std::atomic<uint64_t> allocationCount{0};

void* Counted(std::size_t size) {
    allocatedBytes.fetch_add(size, std::memory_order_relaxed);
    allocationCount.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size == 0 ? 1 : size);
}

void* CountedAligned(std::size_t size, std::align_val_t alignment) {
    allocatedBytes.fetch_add(size, std::memory_order_relaxed);
    allocationCount.fetch_add(1, std::memory_order_relaxed);
    const std::size_t align = static_cast<std::size_t>(alignment);
    // aligned_alloc wants a size that is a multiple of the alignment.
    return std::aligned_alloc(align, (size + align - 1) / align * align);
}

// Out of line: inlined into a caller, a bare free() after a `new` reads to the compiler as a
// mismatched pair.
[[gnu::noinline]] void Uncounted(void* p) noexcept { std::free(p); }
}  // namespace

void* operator new(std::size_t size) {
    if (void* p = Counted(size)) return p;
    throw std::bad_alloc();
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return Counted(size); }
void* operator new(std::size_t size, std::align_val_t alignment) {
    if (void* p = CountedAligned(size, alignment)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { Uncounted(p); }
void operator delete(void* p, std::size_t) noexcept { Uncounted(p); }
void operator delete(void* p, std::align_val_t) noexcept { Uncounted(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { Uncounted(p); }

namespace {

constexpr int kTweens = 10000;

// A mix of what the game runs: endless back-and-forth bobbing, world moves, scale pulses, float
// tweens with a per-step callback and looping sequences of local paths with a callback.
void StartMixedTweens(Engine& engine, float* sink) {
    for (int i = 0; i < kTweens; ++i) {
        Transform* t = engine.scene.CreateObject("tweened")->transform();
        const float length = 1.0f + static_cast<float>(i % 7) * 0.25f;
        switch (i % 5) {
            case 0:
                Tweens::LocalMoveY(t, 1.5f, length)
                    .SetEase(Ease::InOutSine)
                    .SetLoops(-1, LoopType::Yoyo);
                break;
            case 1:
                Tweens::Move(t, {3, 0, 1}, length).SetEase(Ease::Linear).SetLoops(-1);
                break;
            case 2:
                Tweens::Scale(t, {1.3f, 1.4f, 1.3f}, length)
                    .SetLoops(-1, LoopType::Yoyo)
                    .SetUpdate(true);
                break;
            case 3:
                Tweens::To([sink] { return *sink; }, [sink](float v) { *sink = v; }, 1.0f, length,
                           t)
                    .SetLoops(-1)
                    .OnUpdate([sink] { *sink += 1e-9f; });
                break;
            case 4: {
                Sequence s = Tweens::CreateSequence();
                s.Append(Tweens::LocalPath(t, {{1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, length)
                             .SetEase(Ease::Linear))
                    .AppendInterval(0.1f)
                    .AppendCallback([sink] { *sink += 1.0f; })
                    .SetLoops(-1);
                break;
            }
        }
    }
}

// Counts what `frame` allocates, one steady frame at a time, leaving out the benchmark's own
// bookkeeping between iterations.
class AllocationMeter {
public:
    template <class F>
    void Measure(F&& frame) {
        const uint64_t bytesBefore = allocatedBytes.load(std::memory_order_relaxed);
        const uint64_t countBefore = allocationCount.load(std::memory_order_relaxed);
        frame();
        bytes += allocatedBytes.load(std::memory_order_relaxed) - bytesBefore;
        count += allocationCount.load(std::memory_order_relaxed) - countBefore;
    }
    void Report(benchmark::State& state) const {
        const double frames = static_cast<double>(state.iterations());
        state.counters["bytes_per_frame"] = static_cast<double>(bytes) / frames;
        state.counters["allocs_per_frame"] = static_cast<double>(count) / frames;
    }

private:
    uint64_t bytes = 0;
    uint64_t count = 0;
};

// The eases of StartMixedTweens' five kinds, in their order.
constexpr Ease kMixedEases[] = {Ease::InOutSine, Ease::Linear, Ease::OutQuad, Ease::OutQuad,
                                Ease::Linear};

// The tween step's limit: the same eases of 10,000 values moved between two points, in a flat
// loop over plain arrays.
class FlatEasing {
public:
    FlatEasing()
        : from(kTweens), to(kTweens, glm::vec3(3, 1.5f, 1)), out(kTweens), time(kTweens, 0.0f) {}

    void Step(float dt) {
        for (int i = 0; i < kTweens; ++i) {
            const float length = 1.0f + static_cast<float>(i % 7) * 0.25f;
            float& t = time[static_cast<size_t>(i)];
            t = t + dt >= length ? 0 : t + dt;
            const float eased = EaseValue(kMixedEases[i % 5], t / length);
            out[static_cast<size_t>(i)] =
                glm::mix(from[static_cast<size_t>(i)], to[static_cast<size_t>(i)], eased);
        }
        benchmark::DoNotOptimize(out.data());
    }

private:
    std::vector<glm::vec3> from, to, out;
    std::vector<float> time;
};

// The tween step alone (step 8 of the frame) over 10,000 live tweens, at a 60 Hz frame, each
// timed beside its limit.
void BM_StepTenThousandTweens(benchmark::State& state) {
    Engine engine;
    float sink = 0;
    StartMixedTweens(engine, &sink);
    for (int i = 0; i < 3; ++i) engine.Frame(1.0 / 60.0);  // first steps read start values
    Tweens& tweens = Tweens::Get();
    if (tweens.ActiveCount() != static_cast<size_t>(kTweens)) {
        state.SkipWithError("tweens ended early");
        return;
    }
    FlatEasing flat;
    AllocationMeter meter;
    std::vector<double> steps, limits;
    for (auto _ : state) {
        steps.push_back(SecondsOf([&] { meter.Measure([&tweens] { tweens.StepTweens(); }); }));
        limits.push_back(SecondsOf([&flat] { flat.Step(1.0f / 60.0f); }));
        benchmark::DoNotOptimize(sink);
    }
    meter.Report(state);
    state.counters["median_us"] = Percentile(steps, 0.5) * 1e6;
    state.counters["limit_median_us"] = Percentile(limits, 0.5) * 1e6;
}
BENCHMARK(BM_StepTenThousandTweens)->Unit(benchmark::kMicrosecond);

// Whole steady frames of the engine with the same tweens: what the frame loop allocates.
void BM_FrameWithTenThousandTweens(benchmark::State& state) {
    Engine engine;
    float sink = 0;
    StartMixedTweens(engine, &sink);
    for (int i = 0; i < 3; ++i) engine.Frame(1.0 / 60.0);
    AllocationMeter meter;
    for (auto _ : state) {
        meter.Measure([&engine] { engine.Frame(1.0 / 60.0); });
        benchmark::DoNotOptimize(sink);
    }
    meter.Report(state);
}
BENCHMARK(BM_FrameWithTenThousandTweens)->Unit(benchmark::kMicrosecond);

// Creating short tweens in steady play: each frame starts 100 and as many finish, so records
// are reused instead of allocated anew (only the callbacks' own captures may allocate).
void BM_CreateAndFinishHundredTweensPerFrame(benchmark::State& state) {
    Engine engine;
    std::vector<Transform*> targets;
    for (int i = 0; i < 100; ++i)
        targets.push_back(engine.scene.CreateObject("pulse")->transform());
    int completed = 0;
    const auto frame = [&] {
        for (Transform* t : targets)
            Tweens::Scale(t, 1.2f, 0.0f).OnComplete([&completed] { ++completed; });
        engine.Frame(1.0 / 60.0);
    };
    for (int i = 0; i < 3; ++i) frame();
    AllocationMeter meter;
    for (auto _ : state) meter.Measure(frame);
    benchmark::DoNotOptimize(completed);
    meter.Report(state);
}
BENCHMARK(BM_CreateAndFinishHundredTweensPerFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
