/*
 * Hashes what each opaque draw looks like and counts for how many frames in a row that hash has
 * turned up. Mark must run before KeyOf, on the same list in the same order, because KeyOf pairs
 * the stored hashes with the draws by index.
 */
#include "platform/render/StillDraws.h"

#include <cstring>
#include <type_traits>

#include "platform/render/RenderList.h"

namespace {

// FNV-1a over the bytes of plain values, folded one value at a time.
class Hash {
public:
    template <class T>
    Hash& Add(const T& value) {
        // The raw bytes are hashed, so a type with padding could give equal values different
        // hashes.
        static_assert(std::is_trivially_copyable_v<T>);
        unsigned char bytes[sizeof(T)];
        std::memcpy(bytes, &value, sizeof(T));
        for (const unsigned char byte : bytes) state = (state ^ byte) * 0x100000001B3ull;
        return *this;
    }
    // 0 is kept free to mean that nothing is still.
    uint64_t value() const { return state == 0 ? 1 : state; }

private:
    uint64_t state = 0xCBF29CE484222325ull;
};

uint64_t LookOf(const MeshDraw& draw) {
    return Hash()
        .Add(draw.mesh)
        .Add(draw.model)
        .Add(draw.color)
        .Add(draw.lit)
        .Add(draw.pattern)
        .Add(draw.patternColor)
        .Add(draw.patternSize)
        .value();
}

}  // namespace

void StillDraws::Mark(std::vector<MeshDraw>& opaque) {
    looks.resize(opaque.size());
    nextAges.clear();
    for (size_t i = 0; i < opaque.size(); ++i) {
        looks[i] = LookOf(opaque[i]);
        const auto before = ages.find(looks[i]);
        // A new look starts at 1, so a draw turns still in its 31st frame in a row. Identical
        // draws in one frame share an entry and age once.
        const int age = before == ages.end() ? 1 : before->second + 1;
        nextAges[looks[i]] = age;
        opaque[i].still = age > kFramesToSettle;
    }
    // Looks absent from this frame are not carried over, so they start again at 1 when they
    // return.
    ages.swap(nextAges);
}

uint64_t StillDraws::KeyOf(const RenderList& frame) const {
    Hash key;
    bool any = false;
    for (size_t i = 0; i < frame.opaque.size() && i < looks.size(); ++i)
        if (frame.opaque[i].still) {
            key.Add(looks[i]);
            any = true;
        }
    if (!any) return 0;
    const SunLight& sun = frame.light;
    return key.Add(frame.viewport)
        .Add(frame.clearColor)
        .Add(frame.view)
        .Add(frame.projection)
        .Add(sun.toLight)
        .Add(sun.direct)
        .Add(sun.sky)
        .Add(sun.ground)
        .Add(sun.shadowStrength)
        .Add(sun.shadowTexels)
        .Add(sun.shadowMap)
        .value();
}
