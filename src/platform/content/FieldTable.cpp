/*
 * Matches a JSON object against a table of fields, in two separate passes. Check reports problems
 * with their JSON location and changes no object; Apply writes values into an object and skips
 * keys it can't use without a word, so errors surface only through Check. Dump goes the other way,
 * from object to JSON. The CheckContext methods resolve object paths against the file's expanded
 * shape and template names against the library.
 */
#include "platform/content/FieldTable.h"

#include <algorithm>

#include "platform/content/ContentLibrary.h"

void FieldTable::Check(const Json& values, CheckContext& context, const std::string& pointer,
                       const std::vector<std::string>& reservedKeys, bool whole) const {
    if (!values.is_object()) {
        context.Error(pointer, "expected an object of fields");
        return;
    }
    // With `whole` false, a partial set of fields passes: absent required ones are not reported.
    if (whole)
        for (const FieldInfo& field : fields)
            if (field.required && !values.contains(field.name))
                context.Error(pointer, "missing field '" + field.name + "'");
    for (const auto& [key, value] : values.items()) {
        if (std::find(reservedKeys.begin(), reservedKeys.end(), key) != reservedKeys.end())
            continue;
        const FieldInfo* field = Find(key);
        if (!field) {
            context.Error(JsonPointer(pointer, key), "unknown field '" + key + "'");
        } else if (!field->editor) {
            context.Error(JsonPointer(pointer, key),
                          "field '" + key + "' is set by the game, not by content");
        } else {
            field->check(value, context, JsonPointer(pointer, key));
        }
    }
}

void FieldTable::Apply(void* object, const Json& values, ApplyContext& context,
                       const std::vector<std::string>& reservedKeys) const {
    for (const auto& [key, value] : values.items()) {
        if (std::find(reservedKeys.begin(), reservedKeys.end(), key) != reservedKeys.end())
            continue;
        // Same key filter as in Check; the two must stay in step, or a field could pass the check
        // and never be set.
        if (const FieldInfo* field = Find(key); field && field->editor)
            field->apply(object, value, context);
    }
}

// Includes fields that content may not set, so Check can reject a dump fed back to it.
Json FieldTable::Dump(const void* object) const {
    Json out = Json::object();
    for (const FieldInfo& field : fields) out[field.name] = field.dump(object);
    return out;
}

void CheckContext::CheckReference(const std::string& pointer, const std::string& path,
                                  const std::string& wanted,
                                  bool (*accepts)(const Component*)) const {
    // Without a shape there is nothing to resolve against, so the reference goes unreported.
    if (!fileShape) return;
    const ShapeNode* target = nullptr;
    if (fileIsScene) {
        target = fileShape->FindPath(path);
    } else {
        target = path == "." || path.empty() ? fileShape : fileShape->FindPath(path);
    }
    // In a scene the shape itself only holds the roots, so an empty path, which resolves to it,
    // counts as dangling; in a template it means the root.
    if (!target || (target == fileShape && fileIsScene)) {
        errors.push_back(
            {file, pointer, "dangling reference: no object '" + path + "' in this file"});
        return;
    }
    // An empty `wanted` asks only that the object exists, and `accepts` is not called.
    if (wanted.empty() || target->Has(accepts)) return;
    errors.push_back({file, pointer, "dangling reference: object '" + path + "' has no " + wanted});
}

void CheckContext::CheckTemplateName(const std::string& pointer, const std::string& name) const {
    if (!library.Find(name)) errors.push_back({file, pointer, "unknown template '" + name + "'"});
}

// Adds no error: an unknown template gives false, just like a root without the component.
bool CheckContext::TemplateRootHas(const std::string& name,
                                   bool (*accepts)(const Component*)) const {
    const Template* found = library.Find(name);
    const ShapeNode* root = found ? library.Shape(*found) : nullptr;
    return root && root->Has(accepts);
}
