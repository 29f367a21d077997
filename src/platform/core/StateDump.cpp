/*
 * Walks the hierarchy from the scene's roots and turns it into one flat JSON array, in which an
 * object comes before its descendants and its path tells where it belongs. DumpState adds the
 * engine's time and frame count, so it needs a current engine. WriteStateDump formats that result
 * as text and hands it to AtomicFile, turning a reported problem into a log line and false.
 */
#include "platform/core/StateDump.h"

#include <exception>
#include <optional>

#include "platform/content/ComponentRegistry.h"
#include "platform/core/AtomicFile.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Engine.h"
#include "platform/core/Layers.h"
#include "platform/core/Log.h"

namespace {

Json Vec(const glm::vec3& v) { return Json::array({v.x, v.y, v.z}); }

void DumpObject(const GameObject& object, Json& into) {
    Json entry = Json::object();
    entry["path"] = object.ScenePath();
    entry["activeSelf"] = object.activeSelf();
    entry["activeInHierarchy"] = object.activeInHierarchy();
    entry["tag"] = object.tag;
    entry["layer"] = Layers::Name(object.layer);
    const Transform* t = object.transform();
    entry["position"] = Vec(t->position());
    entry["rotation"] = Vec(t->eulerAngles());
    entry["scale"] = Vec(t->lossyScale());
    Json components = Json::array();
    for (const auto& c : object.Components()) {
        // The transform's placement is already in the entry itself.
        if (c.get() == t) continue;
        Json component = Json::object();
        component["type"] = c->TypeName();
        if (const auto* behaviour = dynamic_cast<const Behaviour*>(c.get()))
            component["enabled"] = behaviour->enabled();
        const Component& dumped = *c;
        // The lookup goes by the object's dynamic type, because typeid is applied to a reference.
        // A component whose type is not registered still appears, with its type name and, for a
        // behaviour, its enabled flag.
        if (const ComponentType* type = ComponentRegistry::Instance().Find(typeid(dumped))) {
            try {
                // The fields are gathered completely before any is copied, so a throw from Dump
                // leaves none of them half listed.
                Json fields = type->fields.Dump(type->fieldsOf(c.get()));
                // "type" names the class; a field may not stand in for it.
                for (auto& [key, value] : fields.items())
                    if (key != "type") component[key] = std::move(value);
            } catch (const std::exception& e) {
                component["dumpError"] = e.what();
            }
        }
        components.push_back(std::move(component));
    }
    entry["components"] = std::move(components);
    into.push_back(std::move(entry));
    for (const Transform* child : t->Children()) DumpObject(*child->gameObject(), into);
}

}  // namespace

Json DumpState(const Scene& scene) {
    Json objects = Json::array();
    for (const Transform* root : scene.Roots()) DumpObject(*root->gameObject(), objects);
    Json out = Json::object();
    out["time"] = Engine::Current().clock.time;
    out["frame"] = Engine::Current().clock.frameCount;
    out["objects"] = std::move(objects);
    return out;
}

bool WriteStateDump(const Scene& scene, const std::string& file) {
    const std::string text =
        DumpState(scene).dump(2, ' ', false, Json::error_handler_t::replace) + '\n';
    if (const std::optional<std::string> problem = AtomicFile::Write(file, text)) {
        Log::Write("cannot write the state dump to " + file + " (" + *problem + ")");
        return false;
    }
    return true;
}
