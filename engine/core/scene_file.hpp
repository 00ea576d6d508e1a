#pragma once
// Scene files: JSON under content/scenes/<name>.json.
//
//   {
//     "include": ["templates/trucks.json"],       // more templates, paths from the content root
//     "templates": { "Crate": { ...object... } },
//     "objects": [ ...object... ]
//   }
//   object:   { "name", "tag", "layer", "active", "position": [x,y,z],
//               "rotation": [pitch,yaw,roll], "scale": [x,y,z], "keep": true (survives loads),
//               "components": [ { "type": "Button", "enabled": true, "<field>": value } ],
//               "children": [ ...object... ] }
//   instance: { "template": "Crate", ...object keys that override the template's root...,
//               "overrides": { "Lid/Hinge": { ...object keys, "components": [...] } } }
//             Components given for an instance or an override merge field by field into
//             the first component of the same type, or are added when there is none.
//
// References are paths of object names from a scene root ("Canvas/Pause"), paths
// from the root of the enclosing template ("./Arm/Missile", "." for the root
// itself), "template:Name" for a template, or null for a deliberate empty one.
// They are resolved after the whole file and its templates have been read.
// A file with any error is refused whole, with one message naming the file, the
// object path and the field (line and column for malformed JSON).

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/object.hpp"

namespace ic {

struct SceneFile {
    std::vector<std::shared_ptr<Object>> roots;
    std::vector<std::shared_ptr<Object>> templates;
};

// Reads a scene; its objects are built but not attached to any engine.
bool readSceneFile(const std::filesystem::path& file, const std::filesystem::path& contentRoot,
                   SceneFile& out, std::string& error);

}  // namespace ic
