/*
 * Turns parsed content files into live object hierarchies. A Builder first walks the JSON,
 * creating detached objects and components and queueing each component's values; only then does it
 * apply the queue, because a field may refer to an object or component created later in the walk.
 * A nested template gets its own ApplyContext, so its paths resolve within that instance. The
 * finished roots are attached to the scene last, and if applying a field throws, they are
 * discarded instead.
 */
#include "platform/content/Instantiate.h"

#include <deque>

#include "platform/content/ComponentRegistry.h"
#include "platform/content/ContentLibrary.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Engine.h"
#include "platform/core/Layers.h"

namespace {

// One queued set of values for one component. Nothing here is owned: `values` points into the
// source template's JSON, which must stay alive and unchanged until ApplyFields has run.
struct PendingFields {
    Component* component;
    const ComponentType* type;
    const Json* values;
    ApplyContext* context;
};

// Expects an array of at least three numbers.
glm::vec3 Triple(const Json& v) {
    return {v[0].get<float>(), v[1].get<float>(), v[2].get<float>()};
}

// Builds detached objects first and applies every field once all objects of all files exist.
class Builder {
public:
    explicit Builder(Scene& scene) : scene(scene) {}

    GameObject* BuildTemplate(const Template& source, Transform* parent) {
        ApplyContext& context = NewContext(source);
        // The template's own name serves as the root's name when the root node writes none.
        GameObject* root = BuildNode(source.root, source, parent, context, source.name);
        context.SetRoots({root});
        return root;
    }

    std::vector<GameObject*> BuildSceneRoots(const Template& source) {
        ApplyContext& context = NewContext(source);
        std::vector<GameObject*> roots;
        for (const Json& node : source.root["objects"])
            roots.push_back(BuildNode(node, source, nullptr, context, "GameObject"));
        context.SetRoots(roots);
        return roots;
    }

    // Works in queue order, so when two entries set the same field the later one wins. An
    // instance's inner values are queued before the overrides on it: a template's speed of 5
    // overridden with 8 ends as 8.
    void ApplyFields() {
        static const std::vector<std::string> kReserved{"type", "enabled"};
        for (const PendingFields& p : pending) {
            p.type->fields.Apply(p.type->fieldsOf(p.component), *p.values, *p.context, kReserved);
            // Not an entry of the field table, so it is handled apart, and has an effect only on a
            // Behaviour. Without the key the component keeps its current state.
            if (p.values->contains("enabled"))
                if (auto* behaviour = dynamic_cast<Behaviour*>(p.component))
                    behaviour->SetEnabled((*p.values)["enabled"].get<bool>());
        }
    }

private:
    // Each instance gets a context of its own, so "." in two copies of one template means two
    // different roots. The roots are filled in once they are built.
    ApplyContext& NewContext(const Template& source) {
        contexts.emplace_back(source.file, *source.library, std::vector<GameObject*>{},
                              source.isScene);
        return contexts.back();
    }

    GameObject* BuildNode(const Json& node, const Template& file, Transform* parent,
                          ApplyContext& context, const std::string& fallbackName) {
        GameObject* object = nullptr;
        if (node.contains("template")) {
            const std::string name = node["template"].get<std::string>();
            const Template* inner = file.library->Find(name);
            if (!inner) throw ContentException({file.file, "", "unknown template '" + name + "'"});
            // The inner template queues its fields under its own context; the keys read below then
            // apply on top of it, so an instance can rename or move its root.
            object = BuildTemplate(*inner, parent);
        } else {
            object = scene.CreateDetached(fallbackName, parent);
        }
        if (node.contains("name")) object->name = node["name"].get<std::string>();
        if (node.contains("tag")) object->tag = node["tag"].get<std::string>();
        if (node.contains("layer")) {
            const Json& layer = node["layer"];
            object->layer =
                layer.is_string() ? Layers::FromName(layer.get<std::string>()) : layer.get<int>();
        }
        if (node.contains("active")) object->SetActive(node["active"].get<bool>());
        Transform* t = object->transform();
        if (node.contains("position")) t->SetLocalPosition(Triple(node["position"]));
        if (node.contains("rotation")) t->SetLocalEulerAngles(Triple(node["rotation"]));
        if (node.contains("scale")) t->SetLocalScale(Triple(node["scale"]));

        if (node.contains("components")) {
            for (const Json& spec : node["components"]) {
                const std::string type = spec["type"].get<std::string>();
                const ComponentType* registered = ComponentRegistry::Instance().Find(type);
                if (!registered)
                    throw ContentException({file.file, "", "unknown component '" + type + "'"});
                Component* component = registered->addTo(*object);
                // The component already exists on its object here, so a reference applied later
                // can find it whatever the order in the file.
                pending.push_back({component, registered, &spec, &context});
            }
        }
        if (node.contains("overrides")) {
            // Paths start at this node's object. They are resolved before the node's own
            // "children" are built, so they reach what the template brought in, not those
            // additions.
            for (const auto& [path, byType] : node["overrides"].items()) {
                Transform* target = path == "." ? t : t->FindPath(path);
                if (!target)
                    throw ContentException({file.file, "", "no object '" + path + "' to override"});
                for (const auto& [type, values] : byType.items()) {
                    Component* component = FindComponent(*target->gameObject(), type);
                    const ComponentType* registered = ComponentRegistry::Instance().Find(type);
                    if (!component || !registered)
                        throw ContentException(
                            {file.file, "",
                             "object '" + path + "' has no component '" + type + "'"});
                    // Queued with the outer file's context: a reference written in an override is
                    // resolved from that file's roots, not from the inner template's.
                    pending.push_back({component, registered, &values, &context});
                }
            }
        }
        if (node.contains("children"))
            for (const Json& child : node["children"])
                BuildNode(child, file, t, context, "GameObject");
        return object;
    }

    // Compares exact class names, so a base class's name does not match; of several components of
    // one class, the first is taken.
    static Component* FindComponent(const GameObject& object, const std::string& type) {
        for (const auto& c : object.Components())
            if (c->TypeName() == type) return c.get();
        return nullptr;
    }

    Scene& scene;
    std::deque<ApplyContext> contexts;  // stable addresses for the pending list
    std::vector<PendingFields> pending;
};

}  // namespace

GameObject* ApplyContext::ResolvePath(const std::string& path) const {
    if (fileIsScene) {
        const size_t slash = path.find('/');
        // "Canvas/Panel/Button" splits into the root name "Canvas" and the path "Panel/Button"
        // beneath it. Without a slash the whole string is the root name.
        const std::string first = path.substr(0, slash);
        for (GameObject* root : roots) {
            if (root->name != first) continue;
            if (slash == std::string::npos) return root;
            Transform* found = root->transform()->FindPath(path.substr(slash + 1));
            // The first root of that name decides: if the rest of the path is not beneath it, a
            // later root with the same name is not tried.
            return found ? found->gameObject() : nullptr;
        }
        return nullptr;
    }
    if (roots.empty()) return nullptr;
    if (path.empty() || path == ".") return roots.front();
    Transform* found = roots.front()->transform()->FindPath(path);
    return found ? found->gameObject() : nullptr;
}

// The name is looked up in the library of the file that wrote the value; nothing is instantiated.
void FieldTraits<TemplateRef>::Apply(const Json& v, TemplateRef& out, ApplyContext& context) {
    out = TemplateRef(v.is_null() ? nullptr : context.library.Find(v.get<std::string>()));
}

namespace {
// The template's hierarchy with every field applied, not yet part of the scene.
GameObject* BuildInstance(Scene& scene, const Template& source) {
    Builder builder(scene);
    GameObject* root = builder.BuildTemplate(source, nullptr);
    try {
        builder.ApplyFields();
    } catch (...) {
        scene.DiscardDetached(root);
        throw;
    }
    return root;
}
}  // namespace

GameObject* Instantiate(const Template& source, Transform* parent) {
    Scene& scene = Engine::Current().scene;
    GameObject* root = BuildInstance(scene, source);
    scene.AttachBuilt(root, parent);
    return root;
}

GameObject* Instantiate(const Template& source, const glm::vec3& position,
                        const glm::quat& rotation, Transform* parent) {
    Scene& scene = Engine::Current().scene;
    GameObject* root = BuildInstance(scene, source);
    // World placement against the parent the object is about to join.
    Transform* t = root->transform();
    // Converts world to local: under an unrotated, unscaled parent at (10, 0, 0), position (12, 0,
    // 0) becomes (2, 0, 0). This replaces the root position the template wrote; its scale is kept.
    t->SetLocalPosition(parent ? parent->InverseTransformPoint(position) : position);
    t->SetLocalRotation(parent ? glm::normalize(glm::inverse(parent->rotation()) * rotation)
                               : rotation);
    scene.AttachBuilt(root, parent);
    return root;
}

std::vector<GameObject*> BuildScene(const Template& source) {
    Scene& scene = Engine::Current().scene;
    Builder builder(scene);
    std::vector<GameObject*> roots = builder.BuildSceneRoots(source);
    try {
        builder.ApplyFields();
    } catch (...) {
        for (GameObject* root : roots) scene.DiscardDetached(root);
        throw;
    }
    // Attached together, after the fields of the whole file are applied, so no root joins the
    // scene while another still lacks its values.
    scene.AttachBuiltRoots(roots);
    return roots;
}
