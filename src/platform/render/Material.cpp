/*
 * Holds the named properties of materials, shares materials by name through a library kept as an
 * engine service, and ties both to content JSON. Check reports errors of shape with their path;
 * Apply reads the same keys without testing their types, so it counts on a value that passed
 * Check. A string goes through the library and yields a shared handle, while an object builds a
 * material that is not filed there.
 */
#include "platform/render/Material.h"

#include <array>
#include <utility>

#include "platform/core/Engine.h"

namespace {
// A new shader needs an entry here and a larger array size.
constexpr std::array<EnumEntry, 4> kShaders{{
    {"Lit", static_cast<int>(MaterialShader::Lit)},
    {"Unlit", static_cast<int>(MaterialShader::Unlit)},
    {"OutlineMask", static_cast<int>(MaterialShader::OutlineMask)},
    {"OutlineFill", static_cast<int>(MaterialShader::OutlineFill)},
}};

constexpr std::array<EnumEntry, 4> kPatterns{{
    {"None", static_cast<int>(MaterialPattern::None)},
    {"Tiles", static_cast<int>(MaterialPattern::Tiles)},
    {"Boards", static_cast<int>(MaterialPattern::Boards)},
    {"Stripes", static_cast<int>(MaterialPattern::Stripes)},
}};

// Property names are free and only the values are checked, as vec4 or float by `colors`. An
// error's path ends in the property, as in "<p>/_BaseColor".
void CheckPropertyObject(const Json& v, CheckContext& c, const std::string& p, bool colors) {
    if (!v.is_object()) {
        c.Error(p, "expected an object of properties, found " + std::string(v.type_name()));
        return;
    }
    for (const auto& [key, value] : v.items()) {
        if (colors)
            FieldTraits<glm::vec4>::Check(value, c, p + "/" + key);
        else
            FieldTraits<float>::Check(value, c, p + "/" + key);
    }
}
}  // namespace

// The argument only picks the overload. The span views a constant of static storage, so it stays
// valid for the whole run.
std::span<const EnumEntry> EnumEntries(MaterialShader) { return kShaders; }
std::span<const EnumEntry> EnumEntries(MaterialPattern) { return kPatterns; }

Material::Material(std::string name, MaterialShader shader)
    : name(std::move(name)), shader(shader) {
    // Apply starts from a material built here and overwrites only what the content lists, so
    // content without a "_BaseColor" stays white.
    colors.emplace(kBaseColor, glm::vec4(1.0f));
}

glm::vec4 Material::GetColor(std::string_view property) const {
    const auto found = colors.find(property);
    return found == colors.end() ? glm::vec4(0.0f) : found->second;
}

void Material::SetColor(std::string_view property, const glm::vec4& value) {
    // Looking up by view first means a key string is built only for a property that is new.
    const auto found = colors.find(property);
    if (found != colors.end())
        found->second = value;
    else
        colors.emplace(property, value);
}

float Material::GetFloat(std::string_view property) const {
    const auto found = floats.find(property);
    return found == floats.end() ? 0.0f : found->second;
}

void Material::SetFloat(std::string_view property, float value) {
    const auto found = floats.find(property);
    if (found != floats.end())
        found->second = value;
    else
        floats.emplace(property, value);
}

std::shared_ptr<Material> Material::Instantiate() const {
    auto copy = std::make_shared<Material>(*this);
    // The suffix builds up: an instance of "Wood (Instance)" is named "Wood (Instance)
    // (Instance)".
    copy->name = name + " (Instance)";
    return copy;
}

Materials& Materials::Current() {
    // The library belongs to the engine that is current at the call, so materials are not shared
    // between engines.
    Engine& engine = Engine::Current();
    if (Materials* library = engine.Service<Materials>()) return *library;
    return *static_cast<Materials*>(engine.AddService(std::make_unique<Materials>()));
}

// Does not return null. Whoever asks before a material is added under that name keeps the white
// one made here; a later Add changes the entry, not the handles already given out.
std::shared_ptr<Material> Materials::Get(std::string_view name) {
    if (auto found = Find(name)) return found;
    auto made = std::make_shared<Material>(std::string(name));
    byName.emplace(std::string(name), made);
    return made;
}

std::shared_ptr<Material> Materials::Find(std::string_view name) const {
    const auto found = byName.find(name);
    return found == byName.end() ? nullptr : found->second;
}

void Materials::Add(std::shared_ptr<Material> material) {
    if (!material) return;
    // The name is copied while the pointer still holds the material, since the next line moves it
    // away. The key is fixed here: renaming the material later does not file it anew.
    std::string key = material->name;
    byName.insert_or_assign(std::move(key), std::move(material));
}

void FieldTraits<std::shared_ptr<Material>>::Check(const Json& v, CheckContext& c,
                                                   const std::string& p) {
    if (v.is_null()) return;
    if (v.is_string()) {
        if (v.get<std::string>().empty())
            c.Error(p, "expected a material name, found an empty string");
        return;
    }
    if (!v.is_object()) {
        c.Error(p, "expected a material name or a material object, found " +
                       std::string(v.type_name()));
        return;
    }
    // Each key is optional. An unknown one is an error, because Apply would pass over a misspelt
    // key in silence.
    for (const auto& [key, value] : v.items()) {
        const std::string at = p + "/" + key;
        if (key == "name")
            FieldTraits<std::string>::Check(value, c, at);
        else if (key == "shader")
            FieldTraits<MaterialShader>::Check(value, c, at);
        else if (key == "mode")
            FieldTraits<int>::Check(value, c, at);
        else if (key == "pattern")
            FieldTraits<MaterialPattern>::Check(value, c, at);
        else if (key == "colors")
            CheckPropertyObject(value, c, at, true);
        else if (key == "floats")
            CheckPropertyObject(value, c, at, false);
        else
            c.Error(at, "unknown material key '" + key + "'");
    }
}

void FieldTraits<std::shared_ptr<Material>>::Apply(const Json& v, std::shared_ptr<Material>& out,
                                                   ApplyContext& context) {
    // Cleared first, so that null leaves the slot empty and an exception while reading does not
    // leave the former material in it.
    out = nullptr;
    if (v.is_null()) return;
    if (v.is_string()) {
        out = Materials::Current().Get(v.get<std::string>());
        return;
    }
    // An absent key keeps the default: the name "Default", Lit, mode 0 and no pattern.
    auto made = std::make_shared<Material>();
    if (v.contains("name")) made->name = v["name"].get<std::string>();
    if (v.contains("shader"))
        FieldTraits<MaterialShader>::Apply(v["shader"], made->shader, context);
    if (v.contains("mode")) made->mode = v["mode"].get<int>();
    if (v.contains("pattern"))
        FieldTraits<MaterialPattern>::Apply(v["pattern"], made->pattern, context);
    if (v.contains("colors"))
        for (const auto& [key, value] : v["colors"].items()) {
            glm::vec4 color;
            FieldTraits<glm::vec4>::Apply(value, color, context);
            made->SetColor(key, color);
        }
    if (v.contains("floats"))
        for (const auto& [key, value] : v["floats"].items())
            made->SetFloat(key, value.get<float>());
    out = std::move(made);
}

// Whether the material came from the library is not recorded: a shared one that is dumped and
// applied again comes back as a separate material.
Json FieldTraits<std::shared_ptr<Material>>::Dump(const std::shared_ptr<Material>& v) {
    if (!v) return nullptr;
    Json colors = Json::object();
    for (const auto& [key, value] : v->colors) colors[key] = FieldTraits<glm::vec4>::Dump(value);
    Json floats = Json::object();
    for (const auto& [key, value] : v->floats) floats[key] = value;
    return Json{{"name", v->name},
                {"shader", FieldTraits<MaterialShader>::Dump(v->shader)},
                {"mode", v->mode},
                {"pattern", FieldTraits<MaterialPattern>::Dump(v->pattern)},
                {"colors", std::move(colors)},
                {"floats", std::move(floats)}};
}
