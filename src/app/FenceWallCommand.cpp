/*
 * Rebuilds fence walls in one level file from the command line, without a running game. The
 * content folder is loaded and checked, the level is instantiated in a private engine, and each
 * FenceWall component generates its walls there. The results are copied into a second tree, the
 * level's own JSON, so nodes the command does not touch keep their source form instead of an
 * expanded one. Live object and JSON node are matched by the names on the path from the root. The
 * file is written once, after the last fence has succeeded.
 */
#include "app/FenceWallCommand.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <optional>
#include <ostream>
#include <regex>
#include <sstream>

#include "app/Game.h"
#include "platform/content/ContentLibrary.h"
#include "platform/content/Instantiate.h"
#include "platform/core/AtomicFile.h"
#include "platform/core/Engine.h"
#include "platform/core/Layers.h"
#include "platform/physics/BoxCollider.h"
#include "tools/FenceWall.h"

namespace fs = std::filesystem;

namespace {

// Rounds to four decimals in double, so the float 0.1, really 0.10000000149, is written as 0.1.
// Adding 0.0 turns a negative zero into plain zero: -0.00001 rounds to -0.0 and comes out as 0.0.
double Tidy(float value) {
    return std::round(static_cast<double>(value) * 10000.0) / 10000.0 + 0.0;
}

Json Triple(const glm::vec3& v) { return Json::array({Tidy(v.x), Tidy(v.y), Tidy(v.z)}); }

Json PlacementOf(const Transform& t, const std::string& name) {
    Json node = Json::object();
    node["name"] = name;
    node["position"] = Triple(t.localPosition());
    node["rotation"] = Triple(t.localEulerAngles());
    // Scale is left out when it is exactly one on each axis; position and rotation are written
    // even when zero.
    if (t.localScale() != glm::vec3(1)) node["scale"] = Triple(t.localScale());
    return node;
}

// The container is named FenceWall because the command finds the old node and the new transform by
// that name. Each child must carry a BoxCollider, whose size and center are read directly.
Json WallsJson(const Transform& walls) {
    Json container = PlacementOf(walls, "FenceWall");
    Json children = Json::array();
    for (const Transform* wall : walls.Children()) {
        Json node = PlacementOf(*wall, wall->gameObject()->name);
        node["layer"] = Layers::Name(wall->gameObject()->layer);
        const BoxCollider* box = wall->gameObject()->GetComponent<BoxCollider>();
        Json collider = Json::object();
        collider["type"] = "BoxCollider";
        collider["size"] = Triple(box->size());
        collider["center"] = Triple(box->center());
        node["components"] = Json::array({collider});
        children.push_back(std::move(node));
    }
    container["children"] = std::move(children);
    return container;
}

// The node of `file`'s JSON that describes `object`; null when it comes from another template.
Json* NodeOf(Json& root, const GameObject& object, std::string& why) {
    // Names are collected from the object upwards and put in front, so they read top down. The
    // root has no parent and is left out: a fence at root/Shop/Fence gives [Shop, Fence], and a
    // fence on the root itself gives an empty list and the root node.
    std::vector<std::string> names;
    for (const Transform* t = object.transform(); t->parent(); t = t->parent())
        names.insert(names.begin(), t->gameObject()->name);
    Json* node = &root;
    for (const std::string& name : names) {
        // Tested before stepping down, so what is refused is a child of an instance; the node that
        // names the template can itself be the result.
        if (node->contains("template")) {
            why = "it lies inside an instance of " + (*node)["template"].get<std::string>();
            return nullptr;
        }
        Json* next = nullptr;
        if (node->contains("children"))
            for (Json& child : (*node)["children"])
                if (child.value("name", "") == name) {
                    next = &child;
                    break;
                }
        if (!next) {
            why = "no object '" + name + "' in the file";
            return nullptr;
        }
        node = next;
    }
    return node;
}

// Short lists of numbers stay on one line, as the content files are written by hand.
std::string Format(const Json& root) {
    // Matches arrays holding only numbers, exponents included; an empty array or one with objects
    // does not match. The three lines of a dumped position become [1.0, 0.0, 2.5].
    static const std::regex numbers(R"(\[\s*(-?[0-9.eE+-]+(?:,\s*-?[0-9.eE+-]+)*)\s*\])");
    std::string text = root.dump(2);
    std::string out;
    std::sregex_iterator it(text.begin(), text.end(), numbers), end;
    // End of the last match copied; the text between matches is passed through unchanged.
    size_t last = 0;
    for (; it != end; ++it) {
        out += text.substr(last, it->position() - last);
        out += "[" + std::regex_replace((*it)[1].str(), std::regex(R"(,\s*)"), ", ") + "]";
        last = it->position() + it->length();
    }
    return out + text.substr(last) + "\n";
}

}  // namespace

int RunFenceWallCommand(const std::string& file, const std::string& assetsDir, std::ostream& out,
                        std::ostream& err) {
    RegisterAllComponents();
    ContentLibrary library;
    std::vector<ContentError> errors = library.LoadFolder(assetsDir);
    const Template* level = nullptr;
    // With an error code, a candidate path that does not exist counts as no match instead of
    // throwing.
    std::error_code ignored;
    for (const char* folder : {"levels", "templates"}) {
        const fs::path candidate = fs::path(assetsDir) / folder / fs::path(file).filename();
        // The folder load already holds this file under its stem, so levels/Level3.json is looked
        // up as Level3 and not added again.
        if (fs::equivalent(candidate, file, ignored))
            level = library.Find(fs::path(file).stem().string());
    }
    if (!level && errors.empty()) {
        std::ifstream in(file);
        std::stringstream text;
        text << in.rdbuf();
        if (!in) errors.push_back({file, "", "cannot be read"});
        const std::string name = fs::path(file).stem().string();
        auto added = in ? library.AddText(name, file, text.str()) : std::vector<ContentError>{};
        errors.insert(errors.end(), added.begin(), added.end());
        if (errors.empty()) {
            // Validation runs only once the extra file has been added without errors, so it is
            // checked together with the folder's content.
            auto invalid = library.Validate();
            errors.insert(errors.end(), invalid.begin(), invalid.end());
            level = library.Find(name);
        }
    }
    if (!errors.empty()) {
        for (const ContentError& error : errors) err << error.ToString() << '\n';
        return 2;
    }

    // Must exist before Instantiate and outlive the fences used below; no frame is run in it.
    Engine sandbox;
    GameObject* root = Instantiate(*level);
    const std::vector<FenceWall*> fences = root->GetComponentsInChildren<FenceWall>(true);
    if (fences.empty()) {
        err << file << ": no FenceWall to rebuild\n";
        return 1;
    }
    // A copy, as the library's template is const. Returning early from the loop drops the edits
    // and leaves the file untouched.
    Json edited = level->root;
    for (FenceWall* fence : fences) {
        fence->CreateFenceWall();
        std::string why;
        Json* node = NodeOf(edited, *fence->gameObject(), why);
        if (!node) {
            err << file << ": the FenceWall of " << fence->gameObject()->ScenePath()
                << " cannot be written back: " << why << '\n';
            return 1;
        }
        // Indexing creates a null entry when the node has no children, which the next line turns
        // into an empty array.
        Json& children = (*node)["children"];
        if (!children.is_array()) children = Json::array();
        for (auto it = children.begin(); it != children.end(); ++it)
            if (it->value("name", "") == "FenceWall") {
                children.erase(it);
                // Erasing invalidates the iterator, so the loop must stop here.
                break;
            }
        // A fence that produced no container gets none in the file: its old one has just been
        // removed. A new one goes to the end of the children.
        if (Transform* walls = fence->transform()->Find("FenceWall")) {
            children.push_back(WallsJson(*walls));
            out << fence->gameObject()->ScenePath() << ": " << walls->childCount() << " walls\n";
        }
    }
    if (const std::optional<std::string> problem = AtomicFile::Write(file, Format(edited))) {
        err << file << ": cannot be written (" << *problem << "); it is left as it was\n";
        return 1;
    }
    return 0;
}
