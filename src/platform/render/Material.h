#pragma once
// A surface look as the renderer reads it: which shader draws it and its named colour and float
// properties. Renderers share materials by handle; a renderer's own copy is an instance.
// `Materials` is the running engine's library of shared materials, by name.

#include <glm/glm.hpp>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "platform/content/FieldTraits.h"
#include "platform/core/FrameService.h"

enum class MaterialShader { Lit, Unlit, OutlineMask, OutlineFill };
std::span<const EnumEntry> EnumEntries(MaterialShader);

// Drawn over the base colour in the material's "_PatternColor", in tiles of "_PatternSize"
// metres laid out in world space on the plane of each face, so that pieces side by side
// continue one another: square tiles in a checker, long boards with staggered ends, or upright
// stripes.
enum class MaterialPattern { None, Tiles, Boards, Stripes };
std::span<const EnumEntry> EnumEntries(MaterialPattern);

class Material {
public:
    static constexpr std::string_view kBaseColor = "_BaseColor";
    static constexpr std::string_view kOutlineColor = "_OutlineColor";
    static constexpr std::string_view kOutlineWidth = "_OutlineWidth";
    static constexpr std::string_view kPatternColor = "_PatternColor";
    static constexpr std::string_view kPatternSize = "_PatternSize";

    std::string name;
    MaterialShader shader = MaterialShader::Lit;
    int mode = 0;  // outline materials: the Outline::Mode they draw
    MaterialPattern pattern = MaterialPattern::None;
    std::map<std::string, glm::vec4, std::less<>> colors;
    std::map<std::string, float, std::less<>> floats;

    // Starts with a white "_BaseColor".
    explicit Material(std::string name = "Default", MaterialShader shader = MaterialShader::Lit);

    bool HasColor(std::string_view property) const { return colors.find(property) != colors.end(); }
    // An unset colour reads as transparent black.
    glm::vec4 GetColor(std::string_view property) const;
    void SetColor(std::string_view property, const glm::vec4& value);
    glm::vec4 color() const { return GetColor(kBaseColor); }
    void SetColor(const glm::vec4& value) { SetColor(kBaseColor, value); }

    bool HasFloat(std::string_view property) const { return floats.find(property) != floats.end(); }
    // An unset float reads as 0.
    float GetFloat(std::string_view property) const;
    void SetFloat(std::string_view property, float value);

    // A copy with every property, named "<name> (Instance)", owned by whoever asked for it.
    std::shared_ptr<Material> Instantiate() const;
};

class Materials final : public FrameService {
public:
    // The running engine's library, made on first use.
    static Materials& Current();

    // The shared material of that name; a white lit one is made on the first request.
    std::shared_ptr<Material> Get(std::string_view name);
    std::shared_ptr<Material> Find(std::string_view name) const;
    // Files `material` under its name, replacing one of the same name for later requests.
    void Add(std::shared_ptr<Material> material);

private:
    std::map<std::string, std::shared_ptr<Material>, std::less<>> byName;
};

// A material field of content: a string names a shared material of the library; an object
// ({"name", "shader", "mode", "pattern", "colors": {"_BaseColor": [r, g, b, a]}, "floats": {...}})
// makes a material of this field alone; null leaves the slot empty. Dumps write the object form.
template <>
struct FieldTraits<std::shared_ptr<Material>> {
    static void Check(const Json& v, CheckContext& c, const std::string& p);
    static void Apply(const Json& v, std::shared_ptr<Material>& out, ApplyContext& context);
    static Json Dump(const std::shared_ptr<Material>& v);
};
