/*
 * Reads JSON content into templates and scenes and checks it in two passes. AddText parses and
 * stores a file; Shape expands it on request into a tree with instances copied in and overrides
 * applied, and keeps the result. Validate first checks each file's JSON; if no file has an error,
 * it builds a SceneCheck for the scenes and runs the rules registered with their component types.
 * Shapes remember the file and JSON pointer their values came from, so a rule can report a problem
 * where it was written.
 */
#include "platform/content/ContentLibrary.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <system_error>
#include <utility>

#include "platform/content/ComponentRegistry.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Layers.h"

namespace fs = std::filesystem;

namespace {

// The keys an object node may have. NodeChecker reports any other as unknown, so a key newly read
// by BuildShape has to be listed here too.
const std::vector<std::string> kNodeKeys = {"name",     "tag",      "layer",    "active",
                                            "position", "rotation", "scale",    "components",
                                            "children", "template", "overrides"};

// Checking and building walk the hierarchy recursively; no real file comes near this depth.
constexpr int kMaxNesting = 200;

// The byte where valid JSON `text` opens its container number kMaxNesting + 1, or npos.
size_t TooDeep(const std::string& text) {
    // Counts brackets outside strings, without a stack: in valid JSON they are balanced and every
    // string is closed. Depth 200 passes; the opening bracket that makes it 201 is the one
    // returned.
    int depth = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\') {
                ++i;
            } else if (c == '"') {
                inString = false;
            }
        } else if (c == '"') {
            inString = true;
        } else if (c == '{' || c == '[') {
            if (++depth > kMaxNesting) return i;
        } else if (c == '}' || c == ']') {
            --depth;
        }
    }
    return std::string::npos;
}

std::string LineAndColumn(const std::string& text, size_t byte) {
    size_t line = 1, column = 1;
    for (size_t i = 0; i < byte && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

// A folder or file that cannot be read at all; `error` tells why when the system said.
ContentError Unreadable(const fs::path& path, const std::string& problem,
                        const std::error_code& error = {}) {
    // The final true sets `unreadable`, which makes LoadFolder return before it validates
    // anything.
    return {path.string(), "", error ? problem + ": " + error.message() : problem, true};
}

// Every node of `shape`, parents before children.
template <class Node, class Visit>
void EachNode(Node& shape, Visit&& visit) {
    // This order also settles which of two components SceneCheck calls the first: one on a parent
    // precedes one on its child.
    visit(shape);
    for (auto& child : shape.children) EachNode(child, visit);
}

// Checks one object node and its children; `file` is the file whose references it may use.
class NodeChecker {
public:
    NodeChecker(const ContentLibrary& library, const Template& file, CheckContext& context)
        : library(library), file(file), context(context) {}

    // Collects problems instead of stopping at the first. Only a node that is no object ends its
    // branch, since it has no keys to look at; its siblings are still checked.
    void Check(const Json& node, const std::string& pointer) {
        if (!node.is_object()) {
            context.Error(pointer, "expected an object, found " + std::string(node.type_name()));
            return;
        }
        for (const auto& [key, value] : node.items())
            if (std::find(kNodeKeys.begin(), kNodeKeys.end(), key) == kNodeKeys.end())
                context.Error(JsonPointer(pointer, key), "unknown key '" + key + "'");
        CheckPlacement(node, pointer);
        const Template* instance = CheckInstance(node, pointer);
        if (node.contains("components"))
            CheckComponents(node["components"], JsonPointer(pointer, "components"));
        if (node.contains("overrides"))
            CheckOverrides(node["overrides"], JsonPointer(pointer, "overrides"), instance);
        if (node.contains("children")) {
            const Json& children = node["children"];
            if (!children.is_array()) {
                context.Error(JsonPointer(pointer, "children"), "expected a list of objects");
            } else {
                for (size_t i = 0; i < children.size(); ++i)
                    Check(children[i], JsonPointer(JsonPointer(pointer, "children"), i));
            }
        }
    }

private:
    void CheckPlacement(const Json& node, const std::string& pointer) {
        // Each of these keys may be left out; a value is judged only where the key is present.
        auto expect = [&](const char* key, auto valid, const char* what) {
            if (node.contains(key) && !valid(node[key]))
                context.Error(JsonPointer(pointer, key), std::string("expected ") + what);
        };
        auto isString = [](const Json& v) { return v.is_string(); };
        // Placements are floats: a number beyond a float's range would become infinite.
        auto isFloat = [](const Json& e) {
            // 1e39 is a valid double but above a float's maximum of about 3.4e38, so it is
            // refused. The type is tested first because get<double> throws on a value that is not
            // a number.
            return e.is_number() && std::abs(e.get<double>()) <= std::numeric_limits<float>::max();
        };
        auto isTriple = [&](const Json& v) {
            return v.is_array() && v.size() == 3 && std::all_of(v.begin(), v.end(), isFloat);
        };
        expect("name", isString, "a string");
        expect("tag", isString, "a string");
        expect(
            "active", [](const Json& v) { return v.is_boolean(); }, "true or false");
        expect("position", isTriple, "an array of 3 numbers");
        expect("rotation", isTriple, "an array of 3 numbers (Euler degrees)");
        expect("scale", isTriple, "an array of 3 numbers");
        if (node.contains("layer")) {
            const Json& layer = node["layer"];
            // A layer is an index below Layers::Count or a name that Layers knows. A written 2.0
            // is refused, because the JSON library stores it as a float, not an integer.
            const bool ok = (layer.is_number_integer() && layer.get<int64_t>() >= 0 &&
                             layer.get<int64_t>() < Layers::Count) ||
                            (layer.is_string() && Layers::FromName(layer.get<std::string>()) >= 0);
            if (!ok) context.Error(JsonPointer(pointer, "layer"), "unknown layer " + layer.dump());
        }
    }

    // Returns the template this node places, or null after reporting why there is none. A node
    // with neither a template nor overrides gives null without an error.
    const Template* CheckInstance(const Json& node, const std::string& pointer) {
        if (!node.contains("template")) {
            if (node.contains("overrides"))
                context.Error(JsonPointer(pointer, "overrides"), "overrides need a template");
            return nullptr;
        }
        const Json& name = node["template"];
        if (!name.is_string()) {
            context.Error(JsonPointer(pointer, "template"), "expected a template name");
            return nullptr;
        }
        const Template* instance = library.Find(name.get<std::string>());
        if (!instance) {
            context.Error(JsonPointer(pointer, "template"),
                          "unknown template '" + name.get<std::string>() + "'");
            return nullptr;
        }
        // Catches both a file that places itself and a longer loop: while A is checked, its
        // instance of B is refused if B leads back to A. A loop that A merely leads to is reported
        // in the files that form it.
        if (instance == &file || library.Instances(*instance, file)) {
            context.Error(JsonPointer(pointer, "template"),
                          "template '" + instance->name + "' contains an instance of itself");
            return nullptr;
        }
        return instance;
    }

    void CheckComponents(const Json& components, const std::string& pointer) {
        if (!components.is_array()) {
            context.Error(pointer, "expected a list of components");
            return;
        }
        for (size_t i = 0; i < components.size(); ++i) {
            const Json& component = components[i];
            const std::string at = JsonPointer(pointer, i);
            // The key must be known to exist before it is read: operator[] on a const JSON object
            // does not allow a missing key.
            if (!component.is_object() || !component.contains("type") ||
                !component["type"].is_string()) {
                context.Error(at, "expected an object with a \"type\"");
                continue;
            }
            const std::string type = component["type"].get<std::string>();
            const ComponentType* registered = ComponentRegistry::Instance().Find(type);
            if (!registered) {
                context.Error(JsonPointer(at, "type"), "unknown component '" + type + "'");
                continue;
            }
            CheckEnabled(component, at, *registered);
            registered->fields.Check(component, context, at, {"type", "enabled"}, true);
        }
    }

    // Every behaviour may be written switched off: "enabled": false.
    void CheckEnabled(const Json& values, const std::string& pointer, const ComponentType& type) {
        if (!values.contains("enabled")) return;
        if (!values["enabled"].is_boolean()) {
            // The type is asked through its prototype, a detached instance, so no object has to be
            // built to learn whether it is a Behaviour.
            context.Error(JsonPointer(pointer, "enabled"), "expected true or false");
        } else if (!dynamic_cast<const Behaviour*>(type.Prototype())) {
            context.Error(JsonPointer(pointer, "enabled"),
                          "a " + type.name + " cannot be switched off");
        }
    }

    void CheckOverrides(const Json& overrides, const std::string& pointer,
                        const Template* instance) {
        // CheckInstance has already reported the missing or bad template, so a second error here
        // would say nothing new.
        if (!instance) return;
        if (!overrides.is_object()) {
            context.Error(pointer, "expected an object of paths");
            return;
        }
        // Not null here: Shape gives null only for a template whose build is still under way, and
        // ValidateFile finishes building before it checks.
        const ShapeNode* shape = library.Shape(*instance);
        for (const auto& [path, byType] : overrides.items()) {
            const std::string at = JsonPointer(pointer, path);
            // Paths start below the instance's root and leave its name out; "." stands for the
            // root itself.
            const ShapeNode* target = path == "." ? shape : shape->FindPath(path);
            if (!target) {
                context.Error(at, "no object '" + path + "' in template '" + instance->name + "'");
                continue;
            }
            if (!byType.is_object()) {
                context.Error(at, "expected an object of component types");
                continue;
            }
            for (const auto& [type, values] : byType.items()) {
                const std::string typeAt = JsonPointer(at, type);
                const ComponentType* registered = ComponentRegistry::Instance().Find(type);
                // An override can change only a component that the template's object already has,
                // never add one.
                if (!registered || !target->ComponentOf(type)) {
                    context.Error(typeAt, "object '" + path + "' has no component '" + type + "'");
                    continue;
                }
                if (values.is_object()) CheckEnabled(values, typeAt, *registered);
                registered->fields.Check(values, context, typeAt, {"enabled"}, false);
            }
        }
    }

    const ContentLibrary& library;
    const Template& file;
    CheckContext& context;
};

}  // namespace

const ShapeComponent* ShapeNode::ComponentOf(std::string_view type) const {
    // Of two components of one type the first is returned, the same one that an override changes
    // in BuildShape.
    for (const ShapeComponent& component : components)
        if (component.type == type) return &component;
    return nullptr;
}

const ContentLocation& ShapeComponent::FieldAt(std::string_view field) const {
    auto found = fieldsAt.find(field);
    // A field nobody wrote has no place of its own, so a problem with its default value is
    // reported at the component.
    return found == fieldsAt.end() ? at : found->second;
}

bool ShapeComponent::IsA(bool (*accepts)(const Component*)) const {
    const ComponentType* registered = ComponentRegistry::Instance().Find(type);
    // The test runs on the type's shared prototype, not on this component's values, so it can
    // answer questions about the class only. An unregistered type is never a match.
    return registered && accepts(registered->Prototype());
}

bool ShapeNode::Has(bool (*accepts)(const Component*)) const {
    return std::any_of(components.begin(), components.end(),
                       [&](const ShapeComponent& component) { return component.IsA(accepts); });
}

const ShapeNode* ShapeNode::FindPath(std::string_view path) const {
    const ShapeNode* current = this;
    // Goes down one name per round: "Body/Wheel" looks for Body among the children, then for Wheel
    // among Body's. Where siblings share a name, only the first is followed. An empty path gives
    // this node, and a name not found ends the loop with null.
    while (current && !path.empty()) {
        const size_t slash = path.find('/');
        const std::string_view name = path.substr(0, slash);
        auto child = std::find_if(current->children.begin(), current->children.end(),
                                  [&](const ShapeNode& c) { return c.name == name; });
        current = child == current->children.end() ? nullptr : &*child;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return current;
}

ShapeNode* ShapeNode::FindPath(std::string_view path) {
    // The cast takes away only the const that as_const added for the call; this object is itself
    // not const.
    return const_cast<ShapeNode*>(std::as_const(*this).FindPath(path));
}

std::vector<ContentError> ContentLibrary::AddText(const std::string& name, const std::string& file,
                                                  const std::string& text, bool isScene) {
    // FNV-1a over each part with its length, so that no two sets of files run together alike.
    for (const std::string_view part :
         {std::string_view(isScene ? "scene" : "template"), std::string_view(name),
          std::string_view(file), std::string_view(text)}) {
        // The length goes in as eight bytes, lowest first, whatever the machine's byte order.
        // Without it, name "ab" with file "c" would hash like name "a" with file "bc".
        const uint64_t length = part.size();
        for (int shift = 0; shift < 64; shift += 8)
            contentFingerprint = (contentFingerprint ^ ((length >> shift) & 0xff)) * 0x100000001b3;
        // A plain char may be signed, and a byte above 127 would then be widened as a negative
        // number and change the upper bits too. The cast keeps the result the same on every
        // platform.
        for (const char byte : part)
            contentFingerprint =
                (contentFingerprint ^ static_cast<unsigned char>(byte)) * 0x100000001b3;
    }
    // Scenes and templates have separate names, so one of each may be called the same. Both the
    // name and the text are already in the fingerprint, even if the file is refused below.
    auto& into = isScene ? scenes : templates;
    if (into.count(name)) return {{file, "", "a second file named '" + name + "'"}};
    auto entry = std::make_unique<Template>();
    entry->name = name;
    entry->file = file;
    entry->isScene = isScene;
    entry->library = this;
    try {
        entry->root = Json::parse(text);
    } catch (const Json::parse_error& e) {
        // The library's message opens with its own error code and position. Only what follows the
        // last colon and space is kept, since LineAndColumn supplies the position.
        std::string reason = e.what();
        if (const size_t colon = reason.rfind(": "); colon != std::string::npos)
            reason = reason.substr(colon + 2);
        // The parser counts bytes from 1 while LineAndColumn takes an offset from 0, so byte 5
        // becomes offset 4. A 0 must stay 0, or the unsigned subtraction would wrap around.
        return {{file, "",
                 "malformed JSON at " + LineAndColumn(text, e.byte == 0 ? 0 : e.byte - 1) + ": " +
                     reason}};
    }
    // Comes after the parse, because TooDeep relies on valid JSON, and before the file is stored,
    // so that the recursive walks never meet a deeper tree.
    if (const size_t deep = TooDeep(text); deep != std::string::npos)
        return {{file, "",
                 "nested deeper than " + std::to_string(kMaxNesting) + " levels at " +
                     LineAndColumn(text, deep)}};
    // Stored only once all checks have passed; a refused file leaves no entry that Find could
    // return.
    into.emplace(name, std::move(entry));
    return {};
}

std::vector<ContentError> ContentLibrary::AddFile(const std::string& path, bool isScene) {
    // Binary mode keeps the bytes as they are on disk, so that error offsets and the fingerprint
    // do not depend on a platform's line-end conversion.
    std::ifstream in(path, std::ios::binary);
    if (!in) return {Unreadable(path, "cannot be read")};
    std::ostringstream text;
    text << in.rdbuf();
    // The file's name without folder and extension becomes the content's name:
    // "templates/Door.json" is found as "Door".
    return AddText(fs::path(path).stem().string(), path, text.str(), isScene);
}

std::vector<ContentError> ContentLibrary::LoadFolder(const std::string& assetsDir,
                                                     std::optional<uint64_t> checkedBefore) {
    // Only the calls that report through an error code: a symbolic-link loop or a file where a
    // folder belongs is a content error, not an exception that ends the program.
    std::error_code error;
    if (!fs::is_directory(assetsDir, error))
        return {Unreadable(assetsDir, "is not a content folder", error)};
    std::vector<ContentError> errors;
    for (const char* folder : {"scenes", "levels", "templates"}) {
        const fs::path dir = fs::path(assetsDir) / folder;
        const fs::file_status status = fs::status(dir, error);
        // None of the three folders is required; one that does not exist is simply passed over.
        if (status.type() == fs::file_type::not_found) continue;
        if (!fs::is_directory(status)) {
            errors.push_back(Unreadable(dir, error ? "cannot be read" : "is not a folder", error));
            continue;
        }
        std::vector<fs::path> files;
        // A failed step also ends the loop, so `error` is looked at again after it. The files
        // found until then are still added.
        for (fs::directory_iterator it(dir, error), end; !error && it != end; it.increment(error)) {
            if (it->path().extension() != ".json") continue;
            // Kept apart from `error`, so that one entry whose status cannot be read is reported
            // without ending the scan of the folder.
            std::error_code fileError;
            if (it->is_regular_file(fileError)) files.push_back(it->path());
            if (fileError) errors.push_back(Unreadable(it->path(), "cannot be read", fileError));
        }
        if (error) errors.push_back(Unreadable(dir, "cannot be read", error));
        // Directory order is unspecified, while the fingerprint depends on the order in which
        // files are added. Sorting makes the same content give the same value, and decides which
        // of two files with one name is the second.
        std::sort(files.begin(), files.end());
        for (const fs::path& file : files) {
            // Files in "levels" are stored as templates, so a level and a template cannot share a
            // name.
            auto found = AddFile(file.string(), std::string_view(folder) == "scenes");
            errors.insert(errors.end(), found.begin(), found.end());
        }
    }
    // Checking the rest would only report what the unread files hold.
    if (std::any_of(errors.begin(), errors.end(),
                    [](const ContentError& e) { return e.unreadable; }))
        return errors;
    // Content whose fingerprint equals the one passed in skips the validation. An empty optional
    // equals no number, so without an earlier result the check runs. The errors must be empty too,
    // since refused text is part of the fingerprint as well.
    if (errors.empty() && checkedBefore == contentFingerprint) return errors;
    auto invalid = Validate();
    errors.insert(errors.end(), invalid.begin(), invalid.end());
    return errors;
}

const Template* ContentLibrary::Find(std::string_view name) const {
    auto found = templates.find(name);
    return found == templates.end() ? nullptr : found->second.get();
}

const Template* ContentLibrary::FindScene(std::string_view name) const {
    auto found = scenes.find(name);
    return found == scenes.end() ? nullptr : found->second.get();
}

ShapeNode ContentLibrary::BuildShape(const Template& file, const Json& node,
                                     const std::string& pointer,
                                     const std::string& fallbackName) const {
    // Leaves out whatever has the wrong type instead of failing, because ValidateFile builds the
    // shape before it checks the file; NodeChecker then reports those parts. The steps build on
    // each other: the instance first, then this node's own values, the overrides and the children.
    ShapeNode shape;
    if (!node.is_object()) return shape;
    if (node.contains("template") && node["template"].is_string()) {
        // This is a copy, so the overrides below change this instance alone and not the kept shape
        // that other instances start from. With an unknown template or a cycle the shape stays
        // empty.
        if (const Template* instance = Find(node["template"].get<std::string>()))
            if (const ShapeNode* inner = Shape(*instance)) shape = *inner;
        // What the instance brings in is placed by this node; the values keep where they are
        // written.
        EachNode(shape, [&](ShapeNode& part) {
            for (ShapeComponent& component : part.components) component.at = {file.file, pointer};
        });
    }
    if (node.contains("name") && node["name"].is_string())
        shape.name = node["name"].get<std::string>();
    // The node's own name wins, then the one that came with the instance, then the fallback. A
    // nameless instance of a nameless root in Door.json is therefore called "Door".
    if (shape.name.empty()) shape.name = fallbackName;
    if (node.contains("tag") && node["tag"].is_string()) shape.tag = node["tag"].get<std::string>();
    if (node.contains("components") && node["components"].is_array()) {
        const Json& components = node["components"];
        for (size_t i = 0; i < components.size(); ++i) {
            const Json& c = components[i];
            if (!c.is_object() || !c.contains("type") || !c["type"].is_string()) continue;
            ShapeComponent component{
                c["type"].get<std::string>(),
                c,
                {file.file, JsonPointer(JsonPointer(pointer, "components"), i)},
                {}};
            // Removed before the loop so that "type" is not recorded as a field. "enabled" stays
            // among the values.
            component.values.erase("type");
            for (const auto& [key, value] : component.values.items())
                component.fieldsAt[key] = {file.file, JsonPointer(component.at.pointer, key)};
            shape.components.push_back(std::move(component));
        }
    }
    // Runs before this node's own children are added, so a path reaches only objects from the
    // template, which is also where CheckOverrides looks for them.
    if (node.contains("overrides") && node["overrides"].is_object()) {
        for (const auto& [path, byType] : node["overrides"].items()) {
            ShapeNode* target = path == "." ? &shape : shape.FindPath(path);
            if (!target || !byType.is_object()) continue;
            for (const auto& [type, values] : byType.items()) {
                // clang 14 cannot capture a structured binding.
                const std::string& overridden = type;
                auto component =
                    std::find_if(target->components.begin(), target->components.end(),
                                 [&](const ShapeComponent& c) { return c.type == overridden; });
                // Mismatches are passed over in silence here; CheckOverrides is the one that
                // reports them.
                if (component == target->components.end() || !values.is_object()) continue;
                // JsonPointer escapes the slash within a path, so the override of "Body/Wheel"
                // lies at ".../overrides/Body~1Wheel/" followed by the type.
                const std::string at =
                    JsonPointer(JsonPointer(JsonPointer(pointer, "overrides"), path), type);
                for (const auto& [key, value] : values.items()) {
                    // Replaces the value whole: an overridden list is not merged with the
                    // template's. The recorded place moves along, so a later error points at the
                    // override and not at the template.
                    component->values[key] = value;
                    component->fieldsAt[key] = {file.file, JsonPointer(at, key)};
                }
            }
        }
    }
    if (node.contains("children") && node["children"].is_array()) {
        const Json& children = node["children"];
        for (size_t i = 0; i < children.size(); ++i)
            shape.children.push_back(BuildShape(
                file, children[i], JsonPointer(JsonPointer(pointer, "children"), i), "GameObject"));
    }
    return shape;
}

const ShapeNode* ContentLibrary::Shape(const Template& file) const {
    // Built once per file and then kept, so the templates a file names must have been added before
    // the first call. The shape stays at one address, which SceneCheck's pointers rely on.
    if (auto found = shapes.find(&file); found != shapes.end()) return found->second.get();
    if (shaping.count(&file)) return nullptr;  // an instance cycle
    // Marks the file as under construction: BuildShape calls back into Shape for each instance,
    // and a cycle would otherwise recurse without end.
    shaping.insert(&file);
    auto shape = std::make_unique<ShapeNode>();
    if (file.isScene) {
        if (file.root.is_object() && file.root.contains("objects") &&
            file.root["objects"].is_array())
            for (size_t i = 0; i < file.root["objects"].size(); ++i)
                shape->children.push_back(BuildShape(file, file.root["objects"][i],
                                                     JsonPointer("/objects", i), "GameObject"));
    } else {
        *shape = BuildShape(file, file.root, "", file.name);
    }
    shaping.erase(&file);
    return shapes.emplace(&file, std::move(shape)).first->second.get();
}

bool ContentLibrary::Instances(const Template& outer, const Template& inner) const {
    // Starts afresh with each question, since files visited while looking for one target say
    // nothing about another.
    std::set<const Template*> seen;
    return Reaches(outer, inner, seen);
}

bool ContentLibrary::Reaches(const Template& from, const Template& target,
                             std::set<const Template*>& seen) const {
    // A template already visited cannot add anything new, and returning here ends the walk when
    // templates form a loop that does not include the target.
    if (!seen.insert(&from).second) return false;
    bool found = false;
    // Walks the raw JSON and not the shapes, because Shape cuts a cycle short and would hide it.
    // The lambda receives itself as `self`, since it cannot name itself in its own body.
    auto visit = [&](const Json& node, auto& self) -> void {
        if (found || !node.is_object()) return;
        if (node.contains("template") && node["template"].is_string()) {
            if (const Template* inner = Find(node["template"].get<std::string>()))
                if (inner == &target || Reaches(*inner, target, seen)) found = true;
        }
        if (node.contains("children") && node["children"].is_array())
            for (const Json& child : node["children"]) self(child, self);
        if (node.contains("objects") && node["objects"].is_array())
            for (const Json& child : node["objects"]) self(child, self);
    };
    visit(from.root, visit);
    return found;
}

std::vector<ContentError> ContentLibrary::Validate() const {
    std::vector<ContentError> errors;
    for (const auto& [name, file] : templates) ValidateFile(*file, errors);
    for (const auto& [name, file] : scenes) ValidateFile(*file, errors);
    // The scene rules read values as their fields' kinds, which only valid files guarantee.
    if (errors.empty()) CheckScenes(errors);
    return errors;
}

void ContentLibrary::CollectLoaded(const ShapeNode& shape,
                                   std::vector<const Template*>& loaded) const {
    // Gathers the template names that component fields hold, as opposed to instances, which are
    // already part of the shape. Fields left at their default are not looked at, since only
    // written values are in `values`.
    std::vector<std::string> names;
    EachNode(shape, [&](const ShapeNode& node) {
        for (const ShapeComponent& component : node.components)
            if (const ComponentType* type = ComponentRegistry::Instance().Find(component.type))
                for (const FieldInfo& field : type->fields.fields)
                    if (field.templates && component.values.contains(field.name))
                        field.templates(component.values[field.name], names);
    });
    for (const std::string& name : names) {
        const Template* found = Find(name);
        if (!found || std::find(loaded.begin(), loaded.end(), found) != loaded.end()) continue;
        // Added before its own shape is searched, so `loaded` also serves as the list of visited
        // templates: one that names itself, or two that name each other, are not followed again.
        loaded.push_back(found);
        if (const ShapeNode* inner = Shape(*found)) CollectLoaded(*inner, loaded);
    }
}

void ContentLibrary::CheckScenes(std::vector<ContentError>& errors) const {
    std::vector<ContentError> found;
    for (const auto& [name, scene] : scenes) {
        const ShapeNode* shape = Shape(*scene);
        std::vector<const Template*> loaded;
        CollectLoaded(*shape, loaded);
        std::vector<const ShapeNode*> extras;
        extras.reserve(loaded.size());
        for (const Template* file : loaded) extras.push_back(Shape(*file));
        // The null entry makes the loop below run once for a scene that loads nothing; without it
        // that scene would not be checked at all.
        if (extras.empty()) extras.push_back(nullptr);
        std::vector<const ShapeNode*> objects;
        for (const ShapeNode& object : shape->children) objects.push_back(&object);
        for (const ShapeNode* extra : extras) {
            // A scene that loads templates A and B is checked twice, once with A and once with B.
            // The two are never taken together, so a rule against duplicates does not set one
            // against the other.
            SceneCheck check(*this, objects, extra, found);
            // IsA rejects unregistered types even with a test that accepts everything, so the
            // registry lookup below cannot return null.
            for (const SceneComponent& each : check.Find([](const Component*) { return true; }))
                for (const SceneRule& rule :
                     ComponentRegistry::Instance().Find(each.component->type)->sceneRules)
                    rule(check, each);
        }
    }
    // A scene is checked once with each template it loads, so its own problems come up again.
    for (const ContentError& error : found)
        if (std::none_of(errors.begin(), errors.end(),
                         [&](const ContentError& e) { return e.ToString() == error.ToString(); }))
            errors.push_back(error);
}

SceneCheck::SceneCheck(const ContentLibrary& library, std::vector<const ShapeNode*> sceneObjects,
                       const ShapeNode* loaded, std::vector<ContentError>& errors)
    : library(library), roots(std::move(sceneObjects)), loaded(loaded), errors(errors) {
    // The loaded template goes last, so searches list the scene's own objects first, and of two
    // duplicates the scene's counts as the first.
    if (loaded) roots.push_back(loaded);
    for (const ShapeNode* root : roots)
        EachNode(*root, [&](const ShapeNode& node) {
            // Only children get an entry, so Parent gives null for a root. The keys are addresses
            // inside the shapes, which must stay unchanged while this check is in use.
            for (const ShapeNode& child : node.children) parents.emplace(&child, &node);
        });
}

std::vector<SceneComponent> SceneCheck::Collect(
    const std::function<bool(const ShapeComponent&)>& match, const ShapeNode* within) const {
    std::vector<SceneComponent> found;
    auto visit = [&](const ShapeNode& node) {
        for (const ShapeComponent& component : node.components)
            if (match(component)) found.push_back({&node, &component});
    };
    // `within` limits the search to that object and everything beneath it, its own components
    // included; null searches the scene's objects and the loaded template.
    if (within) {
        EachNode(*within, visit);
    } else {
        for (const ShapeNode* root : roots) EachNode(*root, visit);
    }
    return found;
}

std::vector<SceneComponent> SceneCheck::Find(std::string_view type, const ShapeNode* within) const {
    return Collect([&](const ShapeComponent& component) { return component.type == type; }, within);
}

std::vector<SceneComponent> SceneCheck::Find(bool (*accepts)(const Component*),
                                             const ShapeNode* within) const {
    // Asks about the class, so a type derived from the wanted one can match as well, whereas the
    // overload above needs the exact name.
    return Collect([&](const ShapeComponent& component) { return component.IsA(accepts); }, within);
}

const ShapeNode* SceneCheck::Parent(const ShapeNode& object) const {
    auto found = parents.find(&object);
    return found == parents.end() ? nullptr : found->second;
}

const ShapeNode* SceneCheck::Root(const ShapeNode& object) const {
    const ShapeNode* root = &object;
    while (const ShapeNode* parent = Parent(*root)) root = parent;
    // For an object of the loaded template this is the template's root, since nothing links it to
    // the scene's objects.
    return root;
}

const ShapeNode* SceneCheck::Resolve(const ShapeNode& root, std::string_view path) const {
    // FindPath has no special meaning for ".", it would look for a child of that name.
    return path == "." ? &root : root.FindPath(path);
}

Json SceneCheck::Value(const SceneComponent& at, std::string_view field) const {
    const ShapeComponent& component = *at.component;
    // A written value, overrides included, comes before the default. If a file says "speed": 5,
    // that 5 is returned; if not, the value is read from the type's prototype.
    if (auto written = component.values.find(std::string(field)); written != component.values.end())
        return *written;
    const ComponentType* type = ComponentRegistry::Instance().Find(component.type);
    const FieldInfo* info = type ? type->fields.Find(field) : nullptr;
    // An unknown type or field gives a JSON null, which a rule has to expect before it reads the
    // value as a number or a string.
    if (!info) return nullptr;
    // The const is cast away only because fieldsOf takes a plain pointer. The prototype is shared
    // by everyone who asks, so nothing may be changed through it.
    return info->dump(type->fieldsOf(const_cast<Component*>(type->Prototype())));
}

void SceneCheck::Error(const SceneComponent& at, std::string_view field,
                       const std::string& message) {
    if (field.empty()) {
        errors.push_back({at.component->at.file, at.component->at.pointer, message});
        return;
    }
    // "pools/1/template": a place inside the field's value.
    const size_t slash = field.find('/');
    const std::string_view name = field.substr(0, slash);
    const ContentLocation& where = at.component->FieldAt(name);
    const bool written = at.component->fieldsAt.count(name) != 0;
    // If "pools" was written at ".../components/2/pools", the problem lands at
    // ".../components/2/pools/1/template". If it was not, `where` is the component itself and the
    // inner path is dropped, since the file has no such place.
    const std::string inside =
        written && slash != std::string_view::npos ? std::string(field.substr(slash)) : "";
    errors.push_back({where.file, where.pointer + inside, message});
}

bool SceneCheck::AnyBeneath(std::string_view holder, std::string_view type) const {
    const std::vector<SceneComponent> holders = Find(holder);
    return std::any_of(holders.begin(), holders.end(), [&](const SceneComponent& each) {
        // The holder's own object counts too, because a search within an object starts at that
        // object.
        return !Find(type, each.object).empty();
    });
}

void SceneCheck::OnlyOne(const SceneComponent& self, const std::string& why) {
    // `self` must come from this check: then the search finds at least `self`, and front() has an
    // element to return. The first one passes without an error; each later one is reported against
    // it.
    const SceneComponent first = Find(self.component->type).front();
    if (first.component != self.component) Second(self, first, "in the scene", why);
}

void SceneCheck::OneOfEachClass(const std::vector<SceneComponent>& found, const std::string& where,
                                const std::string& why) {
    for (auto it = found.begin(); it != found.end(); ++it) {
        // Searches only the entries before `it`, so a result equal to `it` means there was no
        // earlier one. For types A, B, A the third entry is reported and names the first.
        auto first = std::find_if(found.begin(), it, [&](const SceneComponent& each) {
            return each.component->type == it->component->type;
        });
        if (first != it) Second(*it, *first, where, why);
    }
}

void SceneCheck::Second(const SceneComponent& at, const SceneComponent& first,
                        const std::string& where, const std::string& why) {
    Error(at, "",
          "a second " + at.component->type + " " + where + " (the first is at " +
              first.component->at.ToString() + "): " + why);
}

void ContentLibrary::ValidateFile(const Template& file, std::vector<ContentError>& errors) const {
    // Shape runs here, before anything is checked, which is why BuildShape has to cope with
    // malformed nodes.
    CheckContext context(file.file, *this, Shape(file), file.isScene, errors);
    NodeChecker checker(*this, file, context);
    if (!file.isScene) {
        checker.Check(file.root, "");
        return;
    }
    if (!file.root.is_object() || !file.root.contains("objects") ||
        !file.root["objects"].is_array()) {
        context.Error("", "a scene is an object with a list of \"objects\"");
        // Without a list of objects there is nothing further to check; the shape of such a scene
        // is empty.
        return;
    }
    // "objects" is the only key a scene may have at the top; names, tags and the like belong to
    // the objects inside the list.
    for (const auto& [key, value] : file.root.items())
        if (key != "objects") context.Error(JsonPointer("", key), "unknown key '" + key + "'");
    const Json& objects = file.root["objects"];
    // The pointers match those that Shape records for the same objects, so errors from the file
    // check and from the scene rules name places in the same way.
    for (size_t i = 0; i < objects.size(); ++i)
        checker.Check(objects[i], JsonPointer("/objects", i));
}
