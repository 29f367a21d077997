#pragma once
// All content files of a run: templates by name (assets/templates, assets/levels) and scenes
// (assets/scenes). Everything is checked before play starts; a bad file gives errors that name
// the file, the JSON location and the problem.
//
// An object is written as
//   {"name", "tag", "layer" (number or name), "active", "position", "rotation" (Euler degrees),
//    "scale", "components": [{"type": "Camera", field: value, ...}], "children": [...]}
// or as an instance of another template: {"template": "Station", ... the same keys ...,
//    "overrides": {"Child/Path": {"ComponentType": {field: value}}}} ("." is the instance root).
// A scene file is {"objects": [...]}. References to objects of the same file are paths: in a
// template relative to its root ("." is the root), in a scene starting with a root's name.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/content/ContentError.h"
#include "platform/content/Template.h"

class Component;

// Where something is written: a file and a JSON pointer into it.
struct ContentLocation {
    std::string file;
    std::string pointer;

    std::string ToString() const { return file + ": " + (pointer.empty() ? "/" : pointer); }
};

// A component of a file's hierarchy with the values an instance of it gets: as declared, then as
// the overrides of the instances around it change them.
struct ShapeComponent {
    std::string type;
    Json values;
    // Where it is declared in the file, or the instance that brings it in from another template.
    ContentLocation at;
    // Where each value in `values` is written (the declaration or an override).
    std::map<std::string, ContentLocation, std::less<>> fieldsAt;

    // Where `field` is written; the component's own place when it keeps its default.
    const ContentLocation& FieldAt(std::string_view field) const;
    // Whether its class is one that `accepts` takes; false for a class that is not registered.
    bool IsA(bool (*accepts)(const Component*)) const;
};

// A file's hierarchy with instances expanded and overrides applied; used to check paths and
// whole scenes.
struct ShapeNode {
    std::string name;
    std::string tag;
    std::vector<ShapeComponent> components;
    std::vector<ShapeNode> children;

    const ShapeComponent* ComponentOf(std::string_view type) const;
    // Whether it has a component of a class that `accepts` takes.
    bool Has(bool (*accepts)(const Component*)) const;
    // The descendant at `path` ("Child/Grandchild"; empty: this object), or null.
    const ShapeNode* FindPath(std::string_view path) const;
    ShapeNode* FindPath(std::string_view path);
};

class ContentLibrary {
public:
    ContentLibrary() = default;
    ContentLibrary(const ContentLibrary&) = delete;
    ContentLibrary& operator=(const ContentLibrary&) = delete;

    // Reads scenes/, levels/ and templates/ under `assetsDir`, then checks everything, unless
    // what was read has the fingerprint of content found valid before (`checkedBefore`). A
    // folder or file that cannot be read (a symbolic-link loop, a file where a folder belongs)
    // gives an error marked unreadable, and then nothing is checked.
    std::vector<ContentError> LoadFolder(const std::string& assetsDir,
                                         std::optional<uint64_t> checkedBefore = {});
    // Adds one file from text (tests build tiny fixtures this way); reports parse errors only.
    std::vector<ContentError> AddText(const std::string& name, const std::string& file,
                                      const std::string& text, bool isScene = false);
    // Checks every file added so far, then, when each is valid on its own, every scene as it plays
    // (see SceneCheck).
    std::vector<ContentError> Validate() const;

    // Of every file added so far, in order: its name, where it came from and its bytes.
    uint64_t fingerprint() const { return contentFingerprint; }

    const Template* Find(std::string_view name) const;
    const Template* FindScene(std::string_view name) const;
    // The file's hierarchy with instances expanded (an instance cycle is cut where it closes).
    const ShapeNode* Shape(const Template& file) const;
    // Whether `outer` contains an instance of `inner`, at any depth.
    bool Instances(const Template& outer, const Template& inner) const;

private:
    std::vector<ContentError> AddFile(const std::string& path, bool isScene);
    void ValidateFile(const Template& file, std::vector<ContentError>& errors) const;
    ShapeNode BuildShape(const Template& file, const Json& node, const std::string& pointer,
                         const std::string& fallbackName) const;
    // Runs the whole-scene rules of every component type on each scene, once with each template
    // that its fields name (levels, pooled copies) loaded beside it.
    void CheckScenes(std::vector<ContentError>& errors) const;
    // The templates that the fields of `shape`'s components name, and those that theirs name.
    void CollectLoaded(const ShapeNode& shape, std::vector<const Template*>& loaded) const;
    bool Reaches(const Template& from, const Template& target,
                 std::set<const Template*>& seen) const;

    std::map<std::string, std::unique_ptr<Template>, std::less<>> templates;
    std::map<std::string, std::unique_ptr<Template>, std::less<>> scenes;
    mutable std::map<const Template*, std::unique_ptr<ShapeNode>> shapes;
    mutable std::set<const Template*> shaping;         // cycle guard while shapes are built
    uint64_t contentFingerprint = 0xcbf29ce484222325;  // FNV-1a's start
};
