#pragma once
// The engine's tweens: animated changes of a transform's placement, a UI colour or any float,
// along straight paths and in sequences. Every tween steps at step 8 of the frame (after the
// routines, before LateUpdate) on game time, or on unscaled time if asked.
//
// A tween keeps running while its target's object is inactive. A tween on a transform, or on a
// value whose owner object was given, is dropped when that object is destroyed: nothing is
// written and no callback fires after that. A tween created while tweens step (in a callback)
// takes its first step in the next frame. Steady stepping allocates nothing; finished records
// are reused.
//
// A tween's target, for Kill and IsTweening, is the transform it moves, or the target given
// for a value tween (its owner object when no target is given). A sequence counts as a tween
// on every target of the tweens inside it.

#include <cstdint>
#include <functional>
#include <glm/glm.hpp>
#include <memory>
#include <vector>

#include "platform/core/FrameService.h"
#include "platform/tween/Tween.h"

struct LifeToken;
class Object;
class Transform;

class Tweens final : public FrameService {
public:
    Tweens();
    ~Tweens() override;
    Tweens(const Tweens&) = delete;
    Tweens& operator=(const Tweens&) = delete;

    // The running engine's service, added to the engine on first use.
    static Tweens& Get();

    // Transform tweens. Start values are read at the tween's first step; a null transform
    // throws MissingReferenceError. The axis moves change one coordinate and keep the others
    // as they are at each step.
    static Tween Move(Transform* target, const glm::vec3& to, float duration);
    static Tween MoveX(Transform* target, float to, float duration);
    static Tween MoveY(Transform* target, float to, float duration);
    static Tween MoveZ(Transform* target, float to, float duration);
    static Tween LocalMove(Transform* target, const glm::vec3& to, float duration);
    static Tween LocalMoveX(Transform* target, float to, float duration);
    static Tween LocalMoveY(Transform* target, float to, float duration);
    static Tween LocalMoveZ(Transform* target, float to, float duration);
    // To world or local Euler angles (degrees, MathUtil's convention), the shortest way round.
    static Tween Rotate(Transform* target, const glm::vec3& toEuler, float duration);
    static Tween LocalRotate(Transform* target, const glm::vec3& toEuler, float duration);
    static Tween Scale(Transform* target, const glm::vec3& to, float duration);
    static Tween Scale(Transform* target, float to, float duration);
    // Along straight segments from the position at the first step through `points`, in world
    // or local space; the duration covers the whole path at an even speed (before the curve).
    static Tween Path(Transform* target, const std::vector<glm::vec3>& points, float duration);
    static Tween LocalPath(Transform* target, const std::vector<glm::vec3>& points, float duration);

    // Value tweens through a getter and a setter. With an `owner`, the tween is dropped when
    // that object is destroyed; without one, the caller keeps the getter and setter valid.
    static Tween To(std::function<float()> getter, std::function<void(float)> setter, float to,
                    float duration, const Object* owner = nullptr, const void* target = nullptr);
    static Tween Color(std::function<glm::vec4()> getter,
                       std::function<void(const glm::vec4&)> setter, const glm::vec4& to,
                       float duration, const Object* owner = nullptr, const void* target = nullptr);

    static Sequence CreateSequence();

    // Ends every tween on `target` (see Tween::Kill) and returns how many there were.
    static int Kill(const void* target, bool complete = false);
    // Whether a tween on `target` is active, playing, waiting for its delay or not yet stepped.
    static bool IsTweening(const void* target);

    // Active tweens and sequences, not counting those inside a sequence.
    size_t ActiveCount() const;

    void StepTweens() override;

private:
    friend class Tween;
    friend class Sequence;
    friend class TweenCompletion;

    static constexpr uint32_t kNone = UINT32_MAX;

    enum class State : uint8_t { Free, Live, Done };
    enum class Kind : uint8_t {
        Float,
        Color,
        Move,
        LocalMove,
        MoveAxis,
        LocalMoveAxis,
        Rotate,
        LocalRotate,
        Scale,
        Path,
        LocalPath,
        Sequence,
    };
    enum class SequenceOp : uint8_t { Append, Join, Insert, Interval, Callback, InsertCallback };
    enum class Outcome : uint8_t { Running, Completed, Aborted };

    struct LoopPoint {
        int64_t loop = 0;
        double local = 0;  // seconds into that loop; -1 before anything was rendered
        bool completed = false;
    };

    struct SequenceItem {
        double seconds = 0;  // insertion time, or the length of an interval
        double at = 0;       // start and end time in the sequence, set by the layout
        double end = 0;
        uint32_t child = kNone;
        uint32_t callback = kNone;  // index in the sequence's callbacks
        SequenceOp op = SequenceOp::Append;
    };

    // One tween or sequence. Records live in fixed chunks (never moved) and are reused. What
    // every step reads fits the first two cache lines; the rest is read when a tween starts,
    // turns a loop, calls back or ends.
    struct alignas(64) Record {
        uint32_t generation = 0;
        uint32_t parent = kNone;
        State state = State::Free;
        Kind kind = Kind::Float;
        Ease ease = Ease::OutQuad;
        LoopType loopType = LoopType::Restart;
        bool unscaled = false;
        bool started = false;      // start values read, OnStart fired
        bool rendered = false;     // a root: `position` is the point last rendered
        bool laidOut = false;      // a sequence: item times fixed, no more items
        bool legReversed = false;  // the loop last rendered plays backward
        bool hasUpdate = false;    // onUpdate is set
        int axis = 0;
        int loops = 1;
        uint32_t pathSegment = 0;  // where the last step was on the path, to look from there
        float duration = 0;
        float delay = 0;
        double position = 0;  // a root: seconds since its first step, the delay included
        double legStart = 1;  // the loop last rendered, as a span of the tween's own timeline
        double legEnd = 0;    // (empty until then)
        LifeToken* token = nullptr;  // liveness of the target's object, when there is one
        Transform* transform = nullptr;
        glm::vec4 from{0.0f};  // a rotation keeps its quaternions here as (x, y, z, w)
        glm::vec4 to{0.0f};

        std::function<void()> onUpdate;
        std::function<void(float)> setFloat;
        const void* target = nullptr;
        double sequenceDuration = 0;
        std::function<void()> onStart;
        std::function<void()> onStepComplete;
        std::function<void()> onComplete;
        std::function<float()> getFloat;
        std::function<glm::vec4()> getColor;
        std::function<void(const glm::vec4&)> setColor;
        // Points and (in w) the distance along the path to each; once started, the start
        // point comes first.
        std::vector<glm::vec4> path;
        std::vector<SequenceItem> items;
        std::vector<std::function<void()>> callbacks;
        std::vector<uint64_t> waiters;  // ids of routine runners awaiting the end

        // Back to a fresh record (the generation is kept); vectors keep their capacity.
        void Reset();
    };

    static Tweens* Find();
    // The record behind a handle while its tween is active, or null.
    static Record* Editable(const Tween& handle);
    Tween Create(Kind kind, Transform* transform, float duration);
    static Tween CreateOn(Transform* target, Kind kind, float duration, const glm::vec4& to,
                          int axis = 0);
    uint32_t Allocate();
    void Release(uint32_t index);
    Record& At(uint32_t index) const;
    Record* Resolve(const Tween& handle) const;
    Record& RootOf(Record& record) const;
    void AddItem(const Sequence& sequence, SequenceOp op, double seconds, const Tween* child,
                 std::function<void()> action);

    void Advance(Record& root, double dt);
    bool QuickStep(Record& tween, Record& root, double from, double to);
    Outcome RenderTween(Record& tween, Record& root, double from, double to);
    void RememberLoop(Record& tween, const LoopPoint& point, double d);
    Outcome RenderLeg(Record& tween, Record& root, int loop, double legFrom, double legTo);
    Outcome RenderChildren(Record& sequence, Record& root, double from, double to);
    void Rewind(Record& tween);
    bool Startup(Record& tween);
    bool Apply(Record& tween, float eased);
    void Layout(Record& sequence);
    double Duration(Record& tween);
    double FullDuration(Record& tween);
    static LoopPoint Locate(double elapsed, int loops, double duration);

    void KillRecord(Record& root, bool complete);
    void Finish(Record& root, bool completed);
    void WakeWaiters(Record& tween);
    bool Targets(const Record& tween, const void* target) const;
    bool Live(const Record& root) const;
    void Call(const std::function<void()>& action);
    void Invoke(const std::function<void()>& action);

    std::vector<std::unique_ptr<Record[]>> chunks;
    uint32_t recordCount = 0;
    std::vector<uint32_t> freeRecords;
    std::vector<uint32_t> released;  // reclaimed by this step, reusable after it
    std::vector<uint32_t> active;    // roots in creation order, and records not yet reclaimed
};
