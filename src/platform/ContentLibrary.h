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

#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ContentError.h"
#include "platform/Template.h"

// The names and component types of a file's hierarchy, instances expanded; used to check paths.
struct ShapeNode {
    std::string name;
    std::vector<std::string> componentTypes;
    std::vector<ShapeNode> children;

    const ShapeNode* Child(std::string_view childName) const;
};

class ContentLibrary {
public:
    ContentLibrary() = default;
    ContentLibrary(const ContentLibrary&) = delete;
    ContentLibrary& operator=(const ContentLibrary&) = delete;

    // Reads scenes/, levels/ and templates/ under `assetsDir`, then checks everything. A folder or
    // file that cannot be read (a symbolic-link loop, a file where a folder belongs) gives an
    // error marked unreadable, and then nothing is checked.
    std::vector<ContentError> LoadFolder(const std::string& assetsDir);
    // Adds one file from text (tests build tiny fixtures this way); reports parse errors only.
    std::vector<ContentError> AddText(const std::string& name, const std::string& file, const std::string& text,
                                      bool isScene = false);
    // Checks every file added so far.
    std::vector<ContentError> Validate() const;

    const Template* Find(std::string_view name) const;
    const Template* FindScene(std::string_view name) const;
    // The file's hierarchy with instances expanded (an instance cycle is cut where it closes).
    const ShapeNode* Shape(const Template& file) const;
    // Whether `outer` contains an instance of `inner`, at any depth.
    bool Instances(const Template& outer, const Template& inner) const;

private:
    std::vector<ContentError> AddFile(const std::string& path, bool isScene);
    void ValidateFile(const Template& file, std::vector<ContentError>& errors) const;
    ShapeNode BuildShape(const Json& node, const std::string& fallbackName) const;
    bool Reaches(const Template& from, const Template& target, std::set<const Template*>& seen) const;

    std::map<std::string, std::unique_ptr<Template>, std::less<>> templates;
    std::map<std::string, std::unique_ptr<Template>, std::less<>> scenes;
    mutable std::map<const Template*, std::unique_ptr<ShapeNode>> shapes;
    mutable std::set<const Template*> shaping;  // cycle guard while shapes are built
};
