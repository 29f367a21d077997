/*
 * Keeps every tween as a record in a chunked pool and moves the live ones once per StepTweens
 * call. The step advances each root, a tween that is in no sequence, and renders the stretch of
 * timeline between its old and new position; a sequence passes that stretch on to its children in
 * their own time. QuickStep covers steps that stay inside one loop, RenderTween the starts, loop
 * boundaries and completions. Callbacks may kill or create tweens at any point, so rendering
 * checks the root's state after them, and finished records are reclaimed only by StepTweens.
 */
#include "platform/tween/Tweens.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <glm/gtc/quaternion.hpp>
#include <string>
#include <utility>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/MathUtil.h"
#include "platform/core/Object.h"
#include "platform/core/Ref.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"

namespace {
// Records live in fixed blocks that do not move when the pool grows, so a Record reference
// survives a callback that creates tweens. Index 300 is slot 44 of the second block.
constexpr uint32_t kChunk = 256;
// Frame durations are floats summed in double: 50 steps of 0.02f fall 2e-8 s short of 1 s. A
// point within this of a boundary counts as reached.
constexpr double kEpsilon = 1e-5;
}  // namespace

// Brings a slot back to its defaults and drops its hold on the owner's token and on whatever the
// callbacks captured. The generation is left alone: Release raises it, and clearing it would let
// old handles match again.
void Tweens::Record::Reset() {
    state = State::Free;
    kind = Kind::Float;
    ease = Ease::OutQuad;
    loopType = LoopType::Restart;
    unscaled = started = rendered = laidOut = false;
    axis = 0;
    loops = 1;
    duration = delay = 0;
    position = sequenceDuration = 0;
    // Start after end marks the cached loop span as void, so the first step cannot take the quick
    // path.
    legStart = 1;
    legEnd = 0;
    legReversed = false;
    parent = kNone;
    target = nullptr;
    if (token) token->Release();
    token = nullptr;
    transform = nullptr;
    from = to = glm::vec4(0.0f);
    hasUpdate = false;
    getFloat = nullptr;
    setFloat = nullptr;
    getColor = nullptr;
    setColor = nullptr;
    onStart = onUpdate = onStepComplete = onComplete = nullptr;
    path.clear();
    pathSegment = 0;
    items.clear();
    callbacks.clear();
    waiters.clear();
}

namespace {
// Finds the point at a fraction of the path's total length, so speed does not depend on how far
// apart the points are. The w of a point is its distance from the start along the path. With w of
// 0, 2 and 6, an eased value of 0.5 is distance 3: segment 1, a quarter of the way along. A path
// with no second point or no length yields its last point.
glm::vec3 PathPoint(const std::vector<glm::vec4>& path, float eased, uint32_t& segmentHint) {
    if (path.size() < 2 || path.back().w <= 0.0f) return glm::vec3(path.back());
    const float distance = eased * path.back().w;
    // Steps mostly stay on the segment of the last one or move to the next: walk from there.
    size_t segment = std::min<size_t>(segmentHint, path.size() - 2);
    while (segment > 0 && distance < path[segment].w) --segment;
    while (segment + 2 < path.size() && distance >= path[segment + 1].w) ++segment;
    segmentHint = static_cast<uint32_t>(segment);
    const glm::vec4& a = path[segment];
    const glm::vec4& b = path[segment + 1];
    const float length = b.w - a.w;
    // Two equal points in a row make a segment without length; it counts as passed rather than
    // dividing by zero.
    const float f = length > 0.0f ? std::clamp((distance - a.w) / length, 0.0f, 1.0f) : 1.0f;
    return glm::mix(glm::vec3(a), glm::vec3(b), f);
}

glm::vec4 AsVector(const glm::quat& q) { return {q.x, q.y, q.z, q.w}; }
// The glm constructor takes w first, while the vector form keeps it last.
glm::quat AsRotation(const glm::vec4& v) { return glm::quat(v.w, v.x, v.y, v.z); }

// The ends are returned as stored, so a finished rotation carries no rounding from slerp.
glm::quat Turn(const glm::vec4& from, const glm::vec4& to, float eased) {
    if (eased <= 0.0f) return AsRotation(from);
    if (eased >= 1.0f) return AsRotation(to);
    return glm::slerp(AsRotation(from), AsRotation(to), eased);
}
}  // namespace

Tweens::Tweens() = default;

Tweens::~Tweens() {
    // No callback and no wake here: the engine is ending and its scene is already gone.
    for (uint32_t i = 0; i < recordCount; ++i) {
        // Tokens are counted, so the hold taken at creation is given back here. Free slots already
        // have a null token from Reset.
        Record& record = At(i);
        if (record.token) record.token->Release();
        record.token = nullptr;
    }
}

// Creates the service on first use. Handle calls use Find instead, so asking about a tween never
// creates the service.
Tweens& Tweens::Get() {
    Engine& engine = Engine::Current();
    if (Tweens* service = engine.Service<Tweens>()) return *service;
    return static_cast<Tweens&>(*engine.AddService(std::make_unique<Tweens>()));
}

Tweens* Tweens::Find() {
    if (!Engine::HasCurrent()) return nullptr;
    return Engine::Current().Service<Tweens>();
}

// ---- creation ----

Tween Tweens::Create(Kind kind, Transform* transform, float duration) {
    // The record is live and in the active list from here on, but nothing is read from the target
    // until Startup.
    const uint32_t index = Allocate();
    Record& record = At(index);
    record.kind = kind;
    record.duration = std::max(0.0f, duration);
    record.transform = transform;
    record.target = transform;
    if (transform) {
        // The retained token can still be asked whether the object is alive after the object
        // itself is gone; the raw transform pointer cannot.
        record.token = static_cast<const Object*>(transform)->Token();
        record.token->Retain();
    }
    return Tween(index, record.generation);
}

Tween Tweens::CreateOn(Transform* target, Kind kind, float duration, const glm::vec4& to,
                       int axis) {
    // Checked before Create, so a null target leaves no record behind.
    if (!target) throw MissingReferenceError();
    Tweens& tweens = Get();
    Tween tween = tweens.Create(kind, target, duration);
    Record& record = tweens.At(tween.index);
    record.to = to;
    record.axis = axis;
    return tween;
}

Tween Tweens::Move(Transform* target, const glm::vec3& to, float duration) {
    return CreateOn(target, Kind::Move, duration, glm::vec4(to, 0.0f));
}
// The single-axis tweens keep their end value in to.x whichever axis they move; `axis` picks the
// component of the position. The other two components are read anew at each step, so an X and a Y
// tween can run on one transform together.
Tween Tweens::MoveX(Transform* target, float to, float duration) {
    return CreateOn(target, Kind::MoveAxis, duration, glm::vec4(to, 0, 0, 0), 0);
}
Tween Tweens::MoveY(Transform* target, float to, float duration) {
    return CreateOn(target, Kind::MoveAxis, duration, glm::vec4(to, 0, 0, 0), 1);
}
Tween Tweens::MoveZ(Transform* target, float to, float duration) {
    return CreateOn(target, Kind::MoveAxis, duration, glm::vec4(to, 0, 0, 0), 2);
}
Tween Tweens::LocalMove(Transform* target, const glm::vec3& to, float duration) {
    return CreateOn(target, Kind::LocalMove, duration, glm::vec4(to, 0.0f));
}
Tween Tweens::LocalMoveX(Transform* target, float to, float duration) {
    return CreateOn(target, Kind::LocalMoveAxis, duration, glm::vec4(to, 0, 0, 0), 0);
}
Tween Tweens::LocalMoveY(Transform* target, float to, float duration) {
    return CreateOn(target, Kind::LocalMoveAxis, duration, glm::vec4(to, 0, 0, 0), 1);
}
Tween Tweens::LocalMoveZ(Transform* target, float to, float duration) {
    return CreateOn(target, Kind::LocalMoveAxis, duration, glm::vec4(to, 0, 0, 0), 2);
}
// The angles become a quaternion at once, so only the final orientation counts and the turn takes
// the shorter way: from no rotation, a 350 degree turn about one axis goes 10 degrees backward.
Tween Tweens::Rotate(Transform* target, const glm::vec3& toEuler, float duration) {
    return CreateOn(target, Kind::Rotate, duration, AsVector(MathUtil::EulerToQuat(toEuler)));
}
Tween Tweens::LocalRotate(Transform* target, const glm::vec3& toEuler, float duration) {
    return CreateOn(target, Kind::LocalRotate, duration, AsVector(MathUtil::EulerToQuat(toEuler)));
}
Tween Tweens::Scale(Transform* target, const glm::vec3& to, float duration) {
    return CreateOn(target, Kind::Scale, duration, glm::vec4(to, 0.0f));
}
Tween Tweens::Scale(Transform* target, float to, float duration) {
    return Scale(target, glm::vec3(to), duration);
}

Tween Tweens::Path(Transform* target, const std::vector<glm::vec3>& points, float duration) {
    Tween tween = CreateOn(target, Kind::Path, duration, glm::vec4(0.0f));
    Record& record = Get().At(tween.index);
    record.path.reserve(points.size() + 1);  // the start point joins at the first step
    // The w of each point stays 0 until Startup knows the start point and can sum the distances.
    for (const glm::vec3& point : points) record.path.emplace_back(point, 0.0f);
    return tween;
}

Tween Tweens::LocalPath(Transform* target, const std::vector<glm::vec3>& points, float duration) {
    Tween tween = Path(target, points, duration);
    // Changing the kind afterwards works because nothing looks at it before the first step, where
    // Startup chooses between world and local position.
    Get().At(tween.index).kind = Kind::LocalPath;
    return tween;
}

// The getter runs once, at the first step after the delay, and the setter at every step that moves
// the value. `owner` decides how long the tween may live, while `target` is only the key for Kill
// and IsTweening and falls back to the owner. Without an owner there is no token, so the tween
// runs until it completes or is killed.
Tween Tweens::To(std::function<float()> getter, std::function<void(float)> setter, float to,
                 float duration, const Object* owner, const void* target) {
    Tweens& tweens = Get();
    Tween tween = tweens.Create(Kind::Float, nullptr, duration);
    Record& record = tweens.At(tween.index);
    record.getFloat = std::move(getter);
    record.setFloat = std::move(setter);
    record.to.x = to;
    record.target = target ? target : owner;
    if (owner) {
        record.token = owner->Token();
        record.token->Retain();
    }
    return tween;
}

Tween Tweens::Color(std::function<glm::vec4()> getter, std::function<void(const glm::vec4&)> setter,
                    const glm::vec4& to, float duration, const Object* owner, const void* target) {
    Tweens& tweens = Get();
    Tween tween = tweens.Create(Kind::Color, nullptr, duration);
    Record& record = tweens.At(tween.index);
    record.getColor = std::move(getter);
    record.setColor = std::move(setter);
    record.to = to;
    record.target = target ? target : owner;
    if (owner) {
        record.token = owner->Token();
        record.token->Retain();
    }
    return tween;
}

Sequence Tweens::CreateSequence() {
    Tweens& tweens = Get();
    Tween tween = tweens.Create(Kind::Sequence, nullptr, 0.0f);
    // Replaces the OutQuad default, which would bend the time of all children on top of their own
    // curves.
    tweens.At(tween.index).ease = Ease::Linear;
    return Sequence(tween.index, tween.generation);
}

void Tweens::AddItem(const Sequence& sequence, SequenceOp op, double seconds, const Tween* child,
                     std::function<void()> action) {
    // Builds the item completely before adding it, so a refused child leaves the sequence
    // unchanged. The sequence may itself already be inside another one, as long as it has not been
    // laid out.
    Record* owner = Resolve(sequence);
    if (!owner || owner->state != State::Live || owner->kind != Kind::Sequence) return;
    // Layout has fixed the start times and the total length, and an outer sequence may have placed
    // its items by that length.
    if (owner->laidOut) {
        Log::Write("Tweens: a sequence takes no new items once it has started");
        return;
    }
    SequenceItem item;
    item.op = op;
    item.seconds = std::max(0.0, seconds);
    if (child) {
        Record* nested = Resolve(*child);
        // A child must be a root that has not stepped. One that already has a parent would be
        // driven twice, and one already rendered has a position of its own that the sequence knows
        // nothing about.
        bool valid = nested && nested != owner && nested->state == State::Live &&
                     nested->parent == kNone && !nested->rendered;
        // A sequence cannot go inside itself, however deep.
        for (Record* up = owner; valid && up->parent != kNone; up = &At(up->parent))
            if (&At(up->parent) == nested) valid = false;
        if (!valid) {
            Log::Write(
                "Tweens: only an active tween that has not stepped yet and is in no sequence can "
                "join one");
            return;
        }
        // From here StepTweens skips the child and drops its entry in the active list; its root
        // renders and releases it.
        nested->parent = sequence.index;
        item.child = child->index;
    }
    if (action) {
        // The item stores a position in `callbacks`, which only grows until the sequence is
        // released.
        item.callback = static_cast<uint32_t>(owner->callbacks.size());
        owner->callbacks.push_back(std::move(action));
    }
    owner->items.push_back(item);
}

// ---- records ----

Tweens::Record* Tweens::Editable(const Tween& handle) {
    // Gives the record only while its root is live. A finished record still resolves until
    // StepTweens reclaims it, and the root check stops calls on it, such as a setter called from
    // OnComplete.
    Tweens* tweens = Find();
    if (!tweens) return nullptr;
    Record* record = tweens->Resolve(handle);
    return record && tweens->Live(tweens->RootOf(*record)) ? record : nullptr;
}

Tweens::Record& Tweens::At(uint32_t index) const { return chunks[index / kChunk][index % kChunk]; }

Tweens::Record* Tweens::Resolve(const Tween& handle) const {
    if (handle.index >= recordCount) return nullptr;
    Record& record = At(handle.index);
    // The generation tells two users of one slot apart: a handle made at generation 3 no longer
    // matches once Release has raised it to 4. A default handle has the index kNone, which already
    // fails the range check above.
    if (record.generation != handle.generation || record.state == State::Free) return nullptr;
    return &record;
}

// Only a root carries the clock and the final state; its children stay State::Live until they are
// released with it.
Tweens::Record& Tweens::RootOf(Record& record) const {
    Record* root = &record;
    while (root->parent != kNone) root = &At(root->parent);
    return *root;
}

uint32_t Tweens::Allocate() {
    uint32_t index;
    if (!freeRecords.empty()) {
        index = freeRecords.back();
        freeRecords.pop_back();
    } else {
        // The blocks are full whenever the count is a multiple of kChunk: at 256 records a second
        // block adds the indices 256 to 511.
        if (recordCount % kChunk == 0) {
            chunks.push_back(std::make_unique<Record[]>(kChunk));
            // Room for every record, so that reclaiming them never allocates.
            freeRecords.reserve(chunks.size() * kChunk);
            released.reserve(chunks.size() * kChunk);
        }
        index = recordCount++;
    }
    At(index).state = State::Live;
    active.push_back(index);
    return index;
}

void Tweens::Release(uint32_t index) {
    Record& record = At(index);
    // Makes a second release harmless: it would raise the generation again and put the slot on the
    // list twice.
    if (record.state == State::Free) return;
    // Children go first, because Reset clears the list that names them.
    for (const SequenceItem& item : record.items)
        if (item.child != kNone) Release(item.child);
    record.Reset();
    ++record.generation;
    // Held back from freeRecords until the pass ends, since the active list may still hold an
    // entry for this slot.
    released.push_back(index);
}

size_t Tweens::ActiveCount() const {
    size_t count = 0;
    // Counts a sequence as one, whatever it contains; finished records still waiting to be
    // reclaimed are left out.
    for (const uint32_t index : active) {
        const Record& record = At(index);
        if (record.parent == kNone && record.state == State::Live) ++count;
    }
    return count;
}

bool Tweens::Live(const Record& root) const { return root.state == State::Live; }

// Callbacks are rare; the check for one is not.
inline void Tweens::Call(const std::function<void()>& action) {
    if (action) Invoke(action);
}

// ---- stepping ----

void Tweens::StepTweens() {
    const float gameDelta = Time::deltaTime();
    const float unscaledDelta = Time::unscaledDeltaTime();
    // One pass steps the roots and reclaims finished records; a record is reclaimed only here,
    // between two tweens' steps, so never while one of its callbacks runs.
    const size_t count = active.size();  // tweens created from here on first step next frame
    // Survivors are moved down in place, which keeps their creation order. `kept` never passes
    // `i`, so no entry is overwritten before it is read. The loop goes by index because callbacks
    // may add to `active` and move its storage.
    size_t kept = 0;
    for (size_t i = 0; i < count; ++i) {
        const uint32_t index = active[i];
        Record& record = At(index);
        // Entries of children and of freed slots are dropped from the list here; a child needs
        // none, as its root drives it.
        if (record.state == State::Free || record.parent != kNone) continue;
        if (record.state == State::Live) {
            try {
                Advance(record, record.unscaled ? unscaledDelta : gameDelta);
            } catch (const std::exception& e) {
                Log::Write(std::string("Exception in a tween: ") + e.what());
                // An exception from a getter or setter ends only the root it came from, without
                // OnComplete, and the pass goes on. Those from callbacks are caught earlier, in
                // Invoke.
                Finish(record, false);
            } catch (...) {
                Log::Write("Exception in a tween: unknown exception");
                Finish(record, false);
            }
        }
        // Covers both a tween that ended in this step and one killed since the last pass.
        if (record.state == State::Done) {
            Release(index);
            continue;
        }
        active[kept++] = index;
    }
    // Tweens created during the pass follow the survivors, so they first step in the next one.
    for (size_t i = count; i < active.size(); ++i) active[kept++] = active[i];
    active.resize(kept);
    // Reusable only now: a slot handed out during the pass could still have an older entry
    // ahead in the list.
    freeRecords.insert(freeRecords.end(), released.begin(), released.end());
    released.clear();
}

inline void Tweens::Advance(Record& root, double dt) {
    if (root.rendered && dt <= 0.0) return;  // nothing moves while its clock stands
    // -1 stands for "before the start", so a first step with a delta of 0 still renders and items
    // at time 0 are reached. The new position is stored before rendering, so a callback that
    // completes this tween renders onward from it rather than repeating the step.
    const double from = root.rendered ? root.position : -1.0;
    root.position += dt;
    root.rendered = true;
    if (!QuickStep(root, root, from, root.position)) RenderTween(root, root, from, root.position);
}

// The common step of a plain tween: it stays inside the loop it was last rendered in, so there
// is no start, boundary or completion to look for. False: Render must take the long way.
// Backward or forward makes no difference to a plain tween: it writes its value at `to`.
inline bool Tweens::QuickStep(Record& tween, Record& root, double from, double to) {
    // A void span fails this test, as does a forward step that reaches the end of the loop. A
    // sequence is refused because its children have to be rendered. A span is cached only for a
    // duration above kEpsilon, so the division below never meets 0.
    if (tween.kind == Kind::Sequence || from < tween.legStart || to >= tween.legEnd) return false;
    // legStart lies kEpsilon before the loop, so that is taken off again. With delay 1, duration 2
    // and the second loop cached from 3, a step to 3.5 gives local 0.5 and a fraction of 0.25, or
    // 0.75 if the loop runs backward.
    const double local = to - tween.legStart - kEpsilon;
    const double d = tween.duration;
    const double p = tween.legReversed ? d - local : local;
    if (!Apply(tween, EaseValue(tween.ease, static_cast<float>(p / d)))) {
        Finish(root, false);
        return true;
    }
    if (tween.hasUpdate) Call(tween.onUpdate);
    return true;
}

// Splits the time since the delay into a loop number and seconds within that loop. With 3 loops of
// 2 s, 4.5 is loop 2 at 0.5 s, and 6 is loop 2 at its full 2 s, completed. An inner boundary
// belongs to the next loop: 2 is loop 1 at 0 s. A negative `loops` never completes, and `duration`
// must be above 0.
Tweens::LoopPoint Tweens::Locate(double elapsed, int loops, double duration) {
    if (loops >= 0 && elapsed + kEpsilon >= loops * duration) return {loops - 1, duration, true};
    const int64_t loop =
        std::max<int64_t>(0, static_cast<int64_t>(std::floor((elapsed + kEpsilon) / duration)));
    // A point just short of a boundary already counts as the next loop, where its local time would
    // be slightly negative without the clamp.
    return {loop, std::clamp(elapsed - static_cast<double>(loop) * duration, 0.0, duration), false};
}

// The length of one loop, without the delay. Asking for that of a sequence lays it out and thereby
// closes it to new items.
double Tweens::Duration(Record& tween) {
    if (tween.kind != Kind::Sequence) return tween.duration;
    if (!tween.laidOut) Layout(tween);
    return tween.sequenceDuration;
}

// The room a child takes in its sequence: a delay of 0.5 and 3 loops of 2 s make 6.5 s. An endless
// child counts as one loop, as it does in RenderTween.
double Tweens::FullDuration(Record& tween) {
    return tween.delay + Duration(tween) * std::max(1, tween.loops);
}

// Turns the list of operations into start and end times. `end` is the end of everything so far and
// `lastInsert` the start of the last Append or Insert, where a Join goes. Append 2 s, Join 3 s,
// Append 1 s start at 0, 0 and 3 and make a sequence of 4 s. Nested sequences are laid out on the
// way, through FullDuration.
void Tweens::Layout(Record& sequence) {
    sequence.laidOut = true;
    double end = 0;
    double lastInsert = 0;
    for (SequenceItem& item : sequence.items) {
        const double length = item.child != kNone ? FullDuration(At(item.child)) : 0.0;
        switch (item.op) {
            case SequenceOp::Append:
                item.at = lastInsert = end;
                end = item.at + length;
                break;
            case SequenceOp::Join:
                item.at = lastInsert;
                end = std::max(end, item.at + length);
                break;
            case SequenceOp::Insert:
                item.at = lastInsert = item.seconds;
                end = std::max(end, item.at + length);
                break;
            case SequenceOp::Interval:
                // Moves only the end: a Join after an interval still starts with the last tween,
                // not after the pause.
                end += item.seconds;
                break;
            case SequenceOp::Callback:
                item.at = end;
                break;
            case SequenceOp::InsertCallback:
                item.at = item.seconds;
                // A callback placed past the last tween lengthens the sequence, so the timeline
                // reaches it.
                end = std::max(end, item.at);
                break;
        }
        item.end = item.at + length;
    }
    sequence.sequenceDuration = end;
}

// Reads the start values once, when the tween first moves. A child appended after another
// therefore starts from where the earlier one left the target. False means the owner is gone, and
// the caller then ends the whole root.
bool Tweens::Startup(Record& tween) {
    if (tween.token && !tween.token->alive) return false;
    Transform* t = tween.transform;
    switch (tween.kind) {
        case Kind::Float:
            tween.from.x = tween.getFloat();
            break;
        case Kind::Color:
            tween.from = tween.getColor();
            break;
        case Kind::Move:
            tween.from = glm::vec4(t->position(), 0.0f);
            break;
        case Kind::LocalMove:
            tween.from = glm::vec4(t->localPosition(), 0.0f);
            break;
        case Kind::MoveAxis:
            tween.from.x = t->position()[tween.axis];
            break;
        case Kind::LocalMoveAxis:
            tween.from.x = t->localPosition()[tween.axis];
            break;
        case Kind::Rotate:
        case Kind::LocalRotate:
            tween.from = AsVector(tween.kind == Kind::Rotate ? t->rotation() : t->localRotation());
            // q and -q are one rotation: pick the one less than half a turn away.
            if (glm::dot(tween.from, tween.to) < 0.0f) tween.to = -tween.to;
            break;
        case Kind::Scale:
            tween.from = glm::vec4(t->localScale(), 0.0f);
            break;
        case Kind::Path:
        case Kind::LocalPath: {
            const glm::vec3 start = tween.kind == Kind::Path ? t->position() : t->localPosition();
            // The current position becomes the first point and each w the running distance: a
            // start followed by legs of 2 and 4 units gets 0, 2 and 6, which is what PathPoint
            // searches.
            tween.path.insert(tween.path.begin(), glm::vec4(start, 0.0f));
            for (size_t i = 1; i < tween.path.size(); ++i)
                tween.path[i].w = tween.path[i - 1].w + glm::distance(glm::vec3(tween.path[i - 1]),
                                                                      glm::vec3(tween.path[i]));
            break;
        }
        case Kind::Sequence:
            if (!tween.laidOut) Layout(tween);
            break;
    }
    return true;
}

inline bool Tweens::Apply(Record& tween, float eased) {
    // Must come before any use of the transform, which is a raw pointer to an object that may be
    // gone.
    if (tween.token && !tween.token->alive) return false;
    Transform* t = tween.transform;
    switch (tween.kind) {
        case Kind::Float:
            tween.setFloat(glm::mix(tween.from.x, tween.to.x, eased));
            break;
        case Kind::Color:
            tween.setColor(glm::mix(tween.from, tween.to, eased));
            break;
        case Kind::Move:
            t->SetPosition(glm::mix(glm::vec3(tween.from), glm::vec3(tween.to), eased));
            break;
        case Kind::LocalMove:
            t->SetLocalPosition(glm::mix(glm::vec3(tween.from), glm::vec3(tween.to), eased));
            break;
        case Kind::MoveAxis: {
            // Starts from the current position so that only the tweened axis is overwritten.
            glm::vec3 p = t->position();
            p[tween.axis] = glm::mix(tween.from.x, tween.to.x, eased);
            t->SetPosition(p);
            break;
        }
        case Kind::LocalMoveAxis: {
            glm::vec3 p = t->localPosition();
            p[tween.axis] = glm::mix(tween.from.x, tween.to.x, eased);
            t->SetLocalPosition(p);
            break;
        }
        case Kind::Rotate:
            t->SetRotation(Turn(tween.from, tween.to, eased));
            break;
        case Kind::LocalRotate:
            t->SetLocalRotation(Turn(tween.from, tween.to, eased));
            break;
        case Kind::Scale:
            t->SetLocalScale(glm::mix(glm::vec3(tween.from), glm::vec3(tween.to), eased));
            break;
        case Kind::Path:
            t->SetPosition(PathPoint(tween.path, eased, tween.pathSegment));
            break;
        case Kind::LocalPath:
            t->SetLocalPosition(PathPoint(tween.path, eased, tween.pathSegment));
            break;
        // A sequence has no value of its own; RenderChildren writes through its children.
        case Kind::Sequence:
            break;
    }
    return true;
}

// Renders `tween` from the point `from` to the point `to` of its own timeline (seconds since it
// began, its delay included; a negative `from` means nothing was rendered yet) and fires its
// callbacks. A root's timeline only runs forward; a tween inside a sequence that plays back and
// forth is also rendered backward, which writes values and fires no start or completion.
Tweens::Outcome Tweens::RenderTween(Record& tween, Record& root, double from, double to) {
    const bool isRoot = &tween == &root;
    // An endless child would keep its sequence from ever ending, so it runs once, matching the
    // length FullDuration gave it.
    const int loops = tween.loops < 0 ? (isRoot ? -1 : 1) : std::max(1, tween.loops);
    const bool forward = to >= from;
    if (forward && to + kEpsilon < tween.delay) return Outcome::Running;
    if (!tween.started) {
        if (!Startup(tween)) {
            Finish(root, false);
            return Outcome::Aborted;
        }
        // Set before OnStart runs, so a callback that completes this tween does not start it a
        // second time. It also stays set across the loops of a sequence, so start values are not
        // read again.
        tween.started = true;
        // A child first reached while its sequence plays backward reads its start values but does
        // not report a start.
        if (forward) Call(tween.onStart);
        // The callback may have killed the root, after which nothing more may be written or fired.
        if (!Live(root)) return Outcome::Aborted;
    }
    // Most steps stay inside one loop: no boundary, no start, no completion to look for.
    if (QuickStep(tween, root, from, to)) return Live(root) ? Outcome::Running : Outcome::Aborted;
    // The sequence's own short way: the step stays inside the cached loop, so one leg is enough.
    // The start is held at 0 or above because a negative one would mean "before the loop" and fire
    // the callbacks at time 0 again.
    if (forward && tween.kind == Kind::Sequence && from >= tween.legStart && to < tween.legEnd) {
        const double loopStart = tween.legStart + kEpsilon;
        const int parity = tween.legReversed ? 1 : 0;
        if (RenderLeg(tween, root, parity, std::max(0.0, from - loopStart), to - loopStart) ==
            Outcome::Aborted)
            return Outcome::Aborted;
        if (tween.hasUpdate) Call(tween.onUpdate);
        return Live(root) ? Outcome::Running : Outcome::Aborted;
    }
    const double d = Duration(tween);
    int64_t stepsCompleted = 0;
    bool completed = false;

    if (!forward) {
        if (d <= kEpsilon) {
            Rewind(tween);
        } else {
            const LoopPoint a = Locate(std::max(0.0, from - tween.delay), loops, d);
            const LoopPoint b = Locate(std::max(0.0, to - tween.delay), loops, d);
            RememberLoop(tween, b, d);
            for (int64_t k = a.loop; k >= b.loop; --k) {
                // A plain tween writes a value that depends only on where the step ends, so the
                // loops in between are skipped. A sequence goes through them all, because
                // callbacks and children lie along the way.
                if (tween.kind != Kind::Sequence && k != b.loop) continue;
                const double legFrom = k == a.loop ? a.local : d;
                const double legTo = k == b.loop ? b.local : 0.0;
                if (RenderLeg(tween, root, static_cast<int>(k % 2), legFrom, legTo) ==
                    Outcome::Aborted)
                    return Outcome::Aborted;
            }
        }
    } else if (d <= kEpsilon) {
        // No length: every loop at once, or one loop per step without end.
        const bool fresh = from + kEpsilon < tween.delay;
        if (!fresh && loops >= 0) return Outcome::Completed;
        const int legs = loops < 0 ? 1 : loops;
        for (int k = 0; k < legs; ++k) {
            if (tween.kind != Kind::Sequence && k != legs - 1) continue;
            if (RenderLeg(tween, root, k % 2, -1.0, 0.0) == Outcome::Aborted)
                return Outcome::Aborted;
        }
        stepsCompleted = legs;
        completed = loops >= 0;
    } else {
        const bool fresh = from + kEpsilon < tween.delay;
        const LoopPoint a =
            fresh ? LoopPoint{0, -1.0, false} : Locate(from - tween.delay, loops, d);
        // Already rendered to its end by an earlier step, so no callback is repeated.
        if (a.completed) return Outcome::Completed;
        const LoopPoint b = Locate(to - tween.delay, loops, d);
        RememberLoop(tween, b, d);
        // Goes through each loop the step touches. With 3 restarting loops of 1 s, a step from 0.9
        // to 2.1 plays 0.9 to 1, then a full loop, then the third up to 0.1, and completes two
        // loops. A plain tween writes only the last of these values.
        for (int64_t k = a.loop; k <= b.loop; ++k) {
            const bool ends = k < b.loop || b.completed;
            // A restarted loop replays from before its start (its callbacks at 0 fire again); a
            // back-and-forth loop goes on from where the last one turned.
            const double legFrom =
                k == a.loop ? a.local : (tween.loopType == LoopType::Restart ? -1.0 : 0.0);
            const double legTo = ends ? d : b.local;
            if (tween.kind == Kind::Sequence || k == b.loop) {
                if (RenderLeg(tween, root, static_cast<int>(k % 2), legFrom, legTo) ==
                    Outcome::Aborted)
                    return Outcome::Aborted;
            }
            if (ends) {
                ++stepsCompleted;
                // Puts the children back before the next loop plays, so a child that starts late
                // does not show its old end value until then. After the last loop nothing is
                // rewound and the end values stay.
                if (k < b.loop && tween.kind == Kind::Sequence &&
                    tween.loopType == LoopType::Restart)
                    Rewind(tween);
            }
        }
        completed = b.completed;
    }

    // Fires once per step, however many loops it crossed; the loop callbacks follow, one for each
    // loop completed.
    if (tween.hasUpdate) Call(tween.onUpdate);
    if (!Live(root)) return Outcome::Aborted;
    for (int64_t i = 0; i < stepsCompleted; ++i) {
        Call(tween.onStepComplete);
        if (!Live(root)) return Outcome::Aborted;
    }
    if (!completed) return Outcome::Running;
    if (isRoot) {
        Finish(root, true);
    } else {
        Call(tween.onComplete);
        // Empties the waiter list, so the walk over all children when the root finishes does not
        // wake these runners twice.
        WakeWaiters(tween);
        if (!Live(root)) return Outcome::Aborted;
    }
    return Outcome::Completed;
}

// Caches the span of the loop a render ended in, in the tween's own timeline, for the quick
// path of Render. A point p is in loop k when k = floor((p - delay + epsilon) / d), as Locate has
// it.
void Tweens::RememberLoop(Record& tween, const LoopPoint& point, double d) {
    // A completed tween has no loop left to stay in, so the span is made void.
    if (point.completed) {
        tween.legStart = 1;
        tween.legEnd = 0;
        return;
    }
    // With delay 1 and duration 2, loop 1 covers 3 to 5, both moved kEpsilon earlier so that a
    // point just short of a boundary falls into the loop Locate would give it.
    tween.legStart = tween.delay + static_cast<double>(point.loop) * d - kEpsilon;
    tween.legEnd = tween.legStart + d;
    tween.legReversed = tween.loopType == LoopType::Yoyo && point.loop % 2 == 1;
}

// One loop of `tween`, from `legFrom` to `legTo` seconds into it (-1: from before its start).
// `parity` 1 is a backward loop of a back-and-forth tween.
Tweens::Outcome Tweens::RenderLeg(Record& tween, Record& root, int parity, double legFrom,
                                  double legTo) {
    const double d = Duration(tween);
    const bool reversed = tween.loopType == LoopType::Yoyo && parity == 1;
    if (tween.kind != Kind::Sequence) {
        // A backward loop is read from its end: 0.5 s into a reversed loop of 2 s is the value at
        // 1.5 s. `legFrom` plays no part for a plain tween.
        const double p = reversed ? d - legTo : legTo;
        // Without a length there is nothing to divide by: a forward loop lands on the end value
        // and a reversed one on the start value.
        const float t = d > kEpsilon ? static_cast<float>(p / d) : (reversed ? 0.0f : 1.0f);
        if (!Apply(tween, EaseValue(tween.ease, t))) {
            Finish(root, false);
            return Outcome::Aborted;
        }
        return Outcome::Running;
    }
    // The curve of a sequence bends its time rather than a value: with InQuad and 4 s, the point 2
    // s in plays the children at 0.25 * 4 = 1 s. A linear sequence skips the curve and so keeps
    // the precision of double.
    const auto timeline = [&tween, d, reversed](double legPoint) {
        const double p = reversed ? d - legPoint : legPoint;
        if (tween.ease == Ease::Linear || d <= kEpsilon) return p;
        return static_cast<double>(EaseValue(tween.ease, static_cast<float>(p / d))) * d;
    };
    // -1 is passed on as it is, since the curve would turn it into 0 and the items at time 0 would
    // be missed.
    return RenderChildren(tween, root, legFrom < 0.0 ? -1.0 : timeline(legFrom), timeline(legTo));
}

Tweens::Outcome Tweens::RenderChildren(Record& sequence, Record& root, double from, double to) {
    // Items are fixed once a sequence started, so these references stay valid.
    const size_t count = sequence.items.size();
    if (to >= from) {
        for (size_t i = 0; i < count; ++i) {
            SequenceItem& item = sequence.items[i];
            if (item.child == kNone) {
                const bool isCallback = item.callback != kNone;
                // Fires when `at` lies after `from` and no later than `to`. A callback at 1.0
                // fires in the step from 0.98 to 1.0 and not in the one from 1.0 to 1.02.
                if (isCallback && from + kEpsilon < item.at && item.at <= to + kEpsilon) {
                    Call(sequence.callbacks[item.callback]);
                    if (!Live(root)) return Outcome::Aborted;
                }
                continue;
            }
            Record& child = At(item.child);
            const double end = item.end;
            // Skips a child not yet reached and one whose end was already rendered.
            if (to + kEpsilon < item.at || from + kEpsilon >= end) continue;
            // Negative when the child begins within this step, which is how it learns that it is
            // fresh: a child at 2 sees a step from 1.9 to 2.1 as -0.1 to 0.1. The other end is cut
            // at the child's length, so a long step still completes it exactly.
            const double childFrom = from - item.at;
            const double childTo = std::min(to, end) - item.at;
            if (QuickStep(child, root, childFrom, childTo)) {
                if (!Live(root)) return Outcome::Aborted;
            } else if (RenderTween(child, root, childFrom, childTo) == Outcome::Aborted) {
                return Outcome::Aborted;
            }
        }
    } else {
        // Last item first, so where two children move the same value the earlier one writes last,
        // as it should when time runs backward.
        for (size_t i = count; i-- > 0;) {
            SequenceItem& item = sequence.items[i];
            if (item.child == kNone) {
                const bool isCallback = item.callback != kNone;
                // The mirror of the forward test: it includes `to` and leaves out `from`. A
                // callback right at the turning point has fired on the way there and does not fire
                // again on the way back.
                if (isCallback && to - kEpsilon <= item.at && item.at < from - kEpsilon) {
                    Call(sequence.callbacks[item.callback]);
                    if (!Live(root)) return Outcome::Aborted;
                }
                continue;
            }
            Record& child = At(item.child);
            const double end = item.end;
            if (from <= item.at || to >= end) continue;
            if (RenderTween(child, root, std::min(from, end) - item.at,
                            std::max(to, item.at) - item.at) == Outcome::Aborted)
                return Outcome::Aborted;
        }
    }
    return Outcome::Running;
}

// Puts what a sequence moved back to its start values, last item first, for a restarted loop.
void Tweens::Rewind(Record& tween) {
    // A child that never started has read no start values and moved nothing, so there is nothing
    // to restore.
    if (!tween.started) return;
    if (tween.kind != Kind::Sequence) {
        Apply(tween, 0.0f);
        return;
    }
    // The order matters when children share a target: after moves from 0 to 1 and from 1 to 2,
    // this writes 1 and then 0.
    for (size_t i = tween.items.size(); i-- > 0;)
        if (tween.items[i].child != kNone) Rewind(At(tween.items[i].child));
}

// ---- ending ----

void Tweens::Finish(Record& root, bool completed) {
    // Finish may be reached more than once for a root, for example when a callback kills it during
    // its own render; only the first call counts.
    if (root.state != State::Live) return;
    // Set before the callback, so the handle already reads as not active inside OnComplete. The
    // record itself stays in place until StepTweens releases it, so renders still on the stack can
    // go on using it.
    root.state = State::Done;
    if (completed) Call(root.onComplete);
    WakeWaiters(root);
}

void Tweens::WakeWaiters(Record& tween) {
    // Children are included because a routine may wait on a tween inside the sequence, and ending
    // the root ends that one too.
    for (const SequenceItem& item : tween.items)
        if (item.child != kNone) WakeWaiters(At(item.child));
    if (tween.waiters.empty()) return;
    // The list is taken over and emptied before any runner is woken, so no id stays behind to be
    // woken again.
    std::vector<uint64_t> runners = std::move(tween.waiters);
    tween.waiters.clear();
    RoutineScheduler& routines = Engine::Current().routines;
    for (const uint64_t id : runners) routines.Wake(id);
}

void Tweens::KillRecord(Record& root, bool complete) {
    if (!Live(root)) return;
    if (complete) {
        const double d = Duration(root);
        if (root.loops < 0) {
            // An endless tween ends with the loop it is in.
            int64_t loop = 0;
            if (root.rendered && d > kEpsilon && root.position > root.delay)
                loop = Locate(root.position - root.delay, -1, d).loop;
            // With loops of 2 s and no delay, position 5 is in loop 2, so the count becomes 3 and
            // the tween ends at 6.
            root.loops = static_cast<int>(std::min<int64_t>(loop + 1, INT32_MAX));
        }
        const double from = root.rendered ? root.position : -1.0;
        // Never before the current position, so the final render runs forward and fires the
        // callbacks on the way.
        const double end = std::max(from, root.delay + d * std::max(1, root.loops));
        root.position = end;
        root.rendered = true;
        RenderTween(root, root, from, end);
        // The render returns without finishing when its starting point already counts as the end,
        // for instance for an endless tween of no length that has already stepped.
        Finish(root, true);  // if the render did not already end it
        return;
    }
    Finish(root, false);
}

int Tweens::Kill(const void* target, bool complete) {
    Tweens* tweens = Find();
    if (!tweens || !target) return 0;
    int killed = 0;
    // Fixed up front, so tweens created by the callbacks of a completing kill are not killed as
    // well. Killed records keep their entries until the next pass, so the indices stay valid.
    const size_t count = tweens->active.size();
    for (size_t i = 0; i < count; ++i) {
        Record& record = tweens->At(tweens->active[i]);
        // Goes by roots: a match anywhere inside a sequence ends the whole sequence and counts as
        // one.
        if (record.parent != kNone || !tweens->Live(record) || !tweens->Targets(record, target))
            continue;
        ++killed;
        tweens->KillRecord(record, complete);
    }
    return killed;
}

bool Tweens::IsTweening(const void* target) {
    Tweens* tweens = Find();
    if (!tweens || !target) return false;
    for (const uint32_t index : tweens->active) {
        const Record& record = tweens->At(index);
        if (record.parent == kNone && tweens->Live(record) && tweens->Targets(record, target))
            return true;
    }
    return false;
}

bool Tweens::Targets(const Record& tween, const void* target) const {
    // A record whose owner has died does not match, so a new object at the same address is not
    // mistaken for the old one. Its children are still searched, as they have owners of their own.
    if (tween.target == target && !(tween.token && !tween.token->alive)) return true;
    for (const SequenceItem& item : tween.items)
        if (item.child != kNone && Targets(At(item.child), target)) return true;
    return false;
}

void Tweens::Invoke(const std::function<void()>& action) {
    // A throwing callback is logged and the tween carries on, unlike a throwing getter or setter,
    // which ends it during a step.
    try {
        action();
    } catch (const std::exception& e) {
        Log::Write(std::string("Exception in a tween callback: ") + e.what());
    } catch (...) {
        Log::Write("Exception in a tween callback: unknown exception");
    }
}
