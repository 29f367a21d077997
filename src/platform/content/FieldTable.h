#pragma once
// The editor and state fields of one class, declared once: the same table loads content,
// validates it and dumps live state.

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/content/ContentError.h"

class Component;
class ContentLibrary;
class GameObject;
struct ShapeComponent;
struct ShapeNode;

// Validation of one file's values, before anything is instantiated.
class CheckContext {
public:
    CheckContext(std::string file, const ContentLibrary& library, const ShapeNode* fileShape,
                 bool fileIsScene, std::vector<ContentError>& errors)
        : file(std::move(file)),
          library(library),
          fileShape(fileShape),
          fileIsScene(fileIsScene),
          errors(errors) {}

    void Error(const std::string& pointer, const std::string& message) {
        errors.push_back({file, pointer, message});
    }
    // Reports a dangling path, or a target without a component that `accepts`.
    void CheckReference(const std::string& pointer, const std::string& path,
                        const std::string& wanted, bool (*accepts)(const Component*)) const;
    void CheckTemplateName(const std::string& pointer, const std::string& name) const;
    // Whether the template called `name` has a component that `accepts` on its root.
    bool TemplateRootHas(const std::string& name, bool (*accepts)(const Component*)) const;
    // Errors reported so far, so that a rule can run only on a value that passed its type check.
    size_t ErrorCount() const { return errors.size(); }

    std::string file;
    const ContentLibrary& library;

private:
    const ShapeNode* fileShape;  // null when the file's shape could not be built
    bool fileIsScene;
    std::vector<ContentError>& errors;
};

// Resolution of references while one file's objects are being instantiated.
class ApplyContext {
public:
    ApplyContext(std::string file, const ContentLibrary& library, std::vector<GameObject*> roots,
                 bool fileIsScene)
        : file(std::move(file)),
          library(library),
          roots(std::move(roots)),
          fileIsScene(fileIsScene) {}

    // Template files: relative to the root ("." is the root). Scene files: from a root's name.
    GameObject* ResolvePath(const std::string& path) const;
    // The roots are known once the file's objects are built, before any field is applied.
    void SetRoots(std::vector<GameObject*> built) { roots = std::move(built); }

    std::string file;
    const ContentLibrary& library;

private:
    std::vector<GameObject*> roots;
    bool fileIsScene;
};

// One component of a whole scene and the object that carries it.
struct SceneComponent {
    const ShapeNode* object;
    const ShapeComponent* component;
};

// A scene as it plays, checked before play for set-up that only fails once it runs (two of a
// single-instance manager, a pool or a panel that the game asks for and does not find): a scene
// file's objects and one template that it loads at run time (a level, a pooled copy), instances
// expanded and overrides applied. A component type's whole-scene rules (ComponentRegistry) run
// once for each of its components; they run only once every file is valid on its own.
class SceneCheck {
public:
    // `loaded` may be null: a scene that loads no template.
    SceneCheck(const ContentLibrary& library, std::vector<const ShapeNode*> sceneObjects,
               const ShapeNode* loaded, std::vector<ContentError>& errors);

    // The components of exactly class `type`, or of a class that `accepts` takes, in hierarchy
    // order: in the whole scene, or on `within` and beneath it.
    std::vector<SceneComponent> Find(std::string_view type,
                                     const ShapeNode* within = nullptr) const;
    std::vector<SceneComponent> Find(bool (*accepts)(const Component*),
                                     const ShapeNode* within = nullptr) const;
    template <class T>
    std::vector<SceneComponent> FindKind(const ShapeNode* within = nullptr) const {
        return Find([](const Component* c) { return dynamic_cast<const T*>(c) != nullptr; },
                    within);
    }
    // Null for a root: the scene's objects and the loaded template's root.
    const ShapeNode* Parent(const ShapeNode& object) const;
    const ShapeNode* Root(const ShapeNode& object) const;
    // Whether `object` is part of the loaded template, which comes into play after the scene's
    // own creation steps.
    bool IsLoaded(const ShapeNode& object) const { return loaded && Root(object) == loaded; }
    // The object at `path` from `root` ("." is the root), as a template's references name it.
    const ShapeNode* Resolve(const ShapeNode& root, std::string_view path) const;
    // The value the component's field gets: as written, else the class's default (ReadField in
    // FieldTraits.h reads it as the field's type).
    Json Value(const SceneComponent& at, std::string_view field) const;
    // Reports a problem with `at`, or with its `field` where that is written; `field` may go on
    // into the value ("pools/1/template").
    void Error(const SceneComponent& at, std::string_view field, const std::string& message);
    // Whether some component of class `holder` has one of class `type` on its object or beneath.
    bool AnyBeneath(std::string_view holder, std::string_view type) const;
    // Reports `self` unless it is the first of its class in the scene; `why` says what a second
    // one does.
    void OnlyOne(const SceneComponent& self, const std::string& why);
    // Reports each of `found` after the first of its class: "a second <class> <where> ...: <why>".
    void OneOfEachClass(const std::vector<SceneComponent>& found, const std::string& where,
                        const std::string& why);

    const ContentLibrary& library;

private:
    std::vector<SceneComponent> Collect(const std::function<bool(const ShapeComponent&)>& match,
                                        const ShapeNode* within) const;
    void Second(const SceneComponent& at, const SceneComponent& first, const std::string& where,
                const std::string& why);

    std::vector<const ShapeNode*> roots;
    const ShapeNode* loaded;
    std::unordered_map<const ShapeNode*, const ShapeNode*> parents;
    std::vector<ContentError>& errors;
};

using SceneRule = std::function<void(SceneCheck&, const SceneComponent& self)>;

using FieldCheck = std::function<void(const Json&, CheckContext&, const std::string& pointer)>;

struct FieldInfo {
    std::string name;
    bool editor = true;  // false: state the game sets, dumped but never loaded
    bool required =
        false;  // must be written where its component is declared (an override may leave it out)
    FieldCheck check;  // the value's kind, then the field's own rules
    std::function<void(void* object, const Json&, ApplyContext&)> apply;
    std::function<Json(const void* object)> dump;
    // Adds the names of the templates that a valid value names.
    std::function<void(const Json&, std::vector<std::string>& names)> templates;
};

struct FieldTable {
    std::vector<FieldInfo> fields;

    const FieldInfo* Find(std::string_view name) const {
        for (const auto& f : fields)
            if (f.name == name) return &f;
        return nullptr;
    }
    // `whole`: the values declare the whole object (a component or a struct), not an override of
    // some of its fields, so every required field must be among them.
    void Check(const Json& values, CheckContext& context, const std::string& pointer,
               const std::vector<std::string>& reservedKeys, bool whole) const;
    void Apply(void* object, const Json& values, ApplyContext& context,
               const std::vector<std::string>& reservedKeys) const;
    Json Dump(const void* object) const;
};
