/*
 * Turns a JSON scene file into object trees in two passes. The first collects templates from the
 * file and its includes, expands template instances by merging JSON, and builds objects,
 * components and fields, while references to other objects are only queued as paths. The second,
 * resolve, runs once every template and root exists and binds the queued paths, so a reference may
 * point to something written later. Problems found on the way are thrown as LoadError or a JSON
 * exception and become one error text in readSceneFile, which hands over the result only when the
 * whole load succeeded.
 */
#include "engine/core/scene_file.hpp"

#include <nlohmann/json.hpp>

#include <map>
#include <set>
#include <unordered_map>

#include "engine/core/content_file.hpp"
#include "engine/core/field.hpp"
#include "engine/core/type_registry.hpp"

namespace ic {

namespace {

struct LoadError {
    std::string message;
};

// Layers are bits of a 32-bit mask (ray casts).
constexpr std::int64_t kLayers = 32;
// Far past any level, and where a float still tells centimetres apart.
constexpr float kMaxCoordinate = 1e6f;

// Keys a node may have; others are refused, so a misspelt key is an error and not a silently
// missing setting.
const std::set<std::string, std::less<>> kObjectKeys = {"name",     "tag",      "layer",    "active",
                                                        "position", "rotation", "scale",    "components",
                                                        "children", "keep",     "template", "overrides"};

std::string lineColumn(const std::string& text, std::size_t byte) {
    std::size_t line = 1, column = 1;
    // Both counts start at 1 and go by bytes, so a multi-byte character moves the column by more
    // than one. In a text of "{", a newline, two spaces and "x", byte 4 gives 2:3.
    for (std::size_t i = 0; i < byte && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return std::to_string(line) + ":" + std::to_string(column);
}

Json parseFile(const std::filesystem::path& file) {
    std::string text, error;
    if (!readTextFile(file, text, error)) throw LoadError{error};
    // Checked on the raw text, so a file past the depth limit is refused before the parser builds
    // anything from it.
    if (auto at = jsonTooDeep(text))
        throw LoadError{file.string() + ":" + *at + ": nested deeper than " + std::to_string(kMaxJsonDepth) +
                        " arrays and objects"};
    try {
        // A pointer range reads faster than the string's iterators.
        return Json::parse(text.data(), text.data() + text.size());
    } catch (const Json::parse_error& e) {
        // The parser reports the byte after the offending one.
        const std::size_t at = e.byte > 0 ? e.byte - 1 : 0;
        std::string why = e.what();
        if (auto p = why.find("parse error"); p != std::string::npos) why = why.substr(p);
        throw LoadError{file.string() + ":" + lineColumn(text, at) + ": malformed JSON: " + why};
    }
}

// Merges an instance's or override's keys into an object node.
void patchNode(Json& node, const Json& patch, const std::string& where) {
    for (auto it = patch.begin(); it != patch.end(); ++it) {
        const std::string& key = it.key();
        // expand deals with these two itself; a copied template key would make the merged node ask
        // for the same template again.
        if (key == "template" || key == "overrides") continue;
        if (key == "components") {
            if (!it->is_array()) throw LoadError{where + ": \"components\" must be a list"};
            Json& list = node["components"];
            if (!list.is_array()) list = Json::array();
            for (const Json& c : *it) {
                if (!c.is_object() || !c.contains("type"))
                    throw LoadError{where + ": every component needs a \"type\""};
                // Components match by type, and the first of that type in the list takes the patch
                // field by field: speed 2 and size 1 patched with speed 5 gives speed 5 and size
                // 1. A type not found is appended, so a patch that brings the same new type twice
                // ends with one component, the second merged into the first.
                Json* target = nullptr;
                for (Json& existing : list)
                    if (existing.value("type", "") == c["type"]) {
                        target = &existing;
                        break;
                    }
                if (!target) {
                    list.push_back(c);
                    continue;
                }
                for (auto f = c.begin(); f != c.end(); ++f) (*target)[f.key()] = *f;
            }
        } else if (key == "children") {
            if (!it->is_array()) throw LoadError{where + ": \"children\" must be a list"};
            // Children are only added here, after those the node already has; changing an
            // inherited child is what an override path is for.
            Json& list = node["children"];
            if (!list.is_array()) list = Json::array();
            for (const Json& c : *it) list.push_back(c);
        } else {
            node[key] = *it;
        }
    }
}

}  // namespace

// Builds objects from JSON nodes; friend of Object for the flags the file sets.
class SceneBuilder : public ReadContext {
public:
    SceneBuilder(std::filesystem::path contentRoot) : contentRoot_(std::move(contentRoot)) {}

    void read(const std::filesystem::path& file, SceneFile& out) {
        file_ = file.string();
        const Json doc = parseFile(file);
        if (!doc.is_object()) throw LoadError{file_ + ": a scene file is a JSON object"};
        collectTemplates(doc, file_, 0);
        for (auto it = doc.begin(); it != doc.end(); ++it)
            if (it.key() != "include" && it.key() != "templates" && it.key() != "objects")
                throw LoadError{file_ + ": unknown key \"" + it.key() + "\""};

        // Templates are built as objects of their own, which references of the form
        // "template:name" point to; instances are made from the JSON, not copied from these
        // objects. file_ follows the file each template came from, so error texts name the right
        // one.
        for (auto& [name, entry] : templateJson_) {
            file_ = entry.file;
            Json node = entry.json;
            if (!node.contains("name")) node["name"] = name;
            auto proto = build(node, nullptr, nullptr, "template " + name, 0);
            templates_[name] = proto;
            out.templates.push_back(proto);
        }
        file_ = file.string();
        if (doc.contains("objects")) {
            if (!doc["objects"].is_array()) throw LoadError{file_ + ": \"objects\" must be a list"};
            for (const Json& node : doc["objects"]) out.roots.push_back(build(node, nullptr, nullptr, "", 0));
        }
        roots_ = &out.roots;
        resolve();
    }

    void requestRef(void* slot, std::string path, RefBinder bind) override {
        // The target may not exist yet, so the slot is kept with what is needed to bind it later.
        // The object's path is copied because it lives in a local variable of build, while the
        // file name points into files_.
        requests_.push_back({slot, std::move(path), bind, base_, &*files_.insert(file_).first,
                             *fieldAt_.object, *fieldAt_.type, *fieldAt_.field});
    }

private:
    struct TemplateEntry {
        Json json;
        std::string file;
    };
    struct Request {
        // Address inside the tree being built, so what holds it must stay alive and in place until
        // resolve.
        void* slot;
        std::string path;
        RefBinder bind;
        Object* base;
        // Where the reference was written, joined into a message only if it fails.
        const std::string* file;
        std::string object;
        std::string_view type;
        std::string_view field;

        std::string where() const {
            return *file + ": object " + object + ", field " + std::string(type) + "." + std::string(field);
        }
    };
    struct FieldAt {
        const std::string* object = nullptr;
        const std::string* type = nullptr;
        const std::string* field = nullptr;
    };

    void collectTemplates(const Json& doc, const std::string& file, int depth) {
        if (depth > 16) throw LoadError{file + ": includes nest too deep"};
        if (doc.contains("include")) {
            const Json& inc = doc["include"];
            if (!inc.is_array()) throw LoadError{file + ": \"include\" must be a list of paths"};
            for (const Json& p : inc) {
                if (!p.is_string()) throw LoadError{file + ": \"include\" must be a list of paths"};
                const std::string name = p.get<std::string>();
                if (std::string why = contentNameProblem(name); !why.empty())
                    throw LoadError{file + ": include " + why};
                const auto path = contentRoot_ / name;
                // Each included path is read once, so two files may share an include without its
                // templates counting as defined twice, and includes that form a circle come to an
                // end. Normalising makes "a/../b.json" and "b.json" the same entry.
                if (!included_.insert(path.lexically_normal().string()).second) continue;
                const Json sub = parseFile(path);
                if (!sub.is_object()) throw LoadError{path.string() + ": a template file is a JSON object"};
                collectTemplates(sub, path.string(), depth + 1);
            }
        }
        if (doc.contains("templates")) {
            const Json& t = doc["templates"];
            if (!t.is_object()) throw LoadError{file + ": \"templates\" must be an object of name: object"};
            for (auto it = t.begin(); it != t.end(); ++it) {
                if (templateJson_.count(it.key()))
                    throw LoadError{file + ": template \"" + it.key() + "\" is defined twice"};
                templateJson_[it.key()] = {*it, file};
            }
        }
    }

    // Replaces a template instance by the template's object with the instance's keys applied.
    Json expand(const Json& node, const std::string& where, bool& isInstance) {
        Json result = node;
        isInstance = false;
        // Each turn replaces the instance by its template with the instance's keys on top. If that
        // template is an instance too, the loop goes on from the merged result, so keys nearer to
        // the scene object win. A template that leads back to itself ends at the depth limit
        // instead of looping for ever.
        for (int depth = 0; result.contains("template"); ++depth) {
            if (depth > 16) throw LoadError{file_ + ": object " + where + ": templates nest too deep"};
            const Json& name = result["template"];
            if (!name.is_string())
                throw LoadError{file_ + ": object " + where + ": \"template\" must be a name"};
            auto it = templateJson_.find(name.get<std::string>());
            if (it == templateJson_.end())
                throw LoadError{file_ + ": object " + where + ": unknown template \"" +
                                name.get<std::string>() + "\""};
            Json merged = it->second.json;
            if (!merged.contains("name")) merged["name"] = it->first;
            const Json instance = result;
            merged.erase("template");
            patchNode(merged, instance, file_ + ": object " + where);
            // The patch left the template key out, and the erase above removed the template's own;
            // putting it back makes the next turn expand it.
            if (it->second.json.contains("template")) merged["template"] = it->second.json["template"];
            // Comes after the patch, so an override path can also reach a child that the instance
            // itself added.
            if (instance.contains("overrides")) applyOverrides(merged, instance["overrides"], where);
            result = std::move(merged);
            isInstance = true;
        }
        return result;
    }

    void applyOverrides(Json& root, const Json& overrides, const std::string& where) {
        if (!overrides.is_object())
            throw LoadError{file_ + ": object " + where +
                            ": \"overrides\" must be an object of path: changes"};
        for (auto it = overrides.begin(); it != overrides.end(); ++it) {
            Json* target = &root;
            std::string_view path = it.key();
            // An empty path or "." means the instance itself. "Body/Arm" first finds Body among
            // its children, then Arm among Body's, and patches Arm.
            while (!path.empty() && path != ".") {
                const auto slash = path.find('/');
                const std::string head(path.substr(0, slash));
                path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
                Json* next = nullptr;
                if (target->contains("children")) {
                    for (Json& child : (*target)["children"]) {
                        bool nested = false;
                        // A child that is an instance may get its name and children from its
                        // template, so it is expanded in place before the comparison. That removes
                        // its template key, hence the mark, which tells build that the child is
                        // still an instance. A second override finds it already expanded and adds
                        // to the first one's changes.
                        if (child.contains("template")) {
                            child = expand(child, where + "/" + head, nested);
                            child["$instance"] = true;
                        }
                        if (child.value("name", "") == head) {
                            next = &child;
                            break;
                        }
                    }
                }
                if (!next)
                    throw LoadError{file_ + ": object " + where + ": override for \"" + it.key() +
                                    "\": no such child"};
                target = next;
            }
            patchNode(*target, *it, file_ + ": object " + where);
        }
    }

    std::shared_ptr<Object> build(const Json& raw, Object* parent, Object* base,
                                  const std::string& parentPath, int depth) {
        // Also ends a template whose children contain an instance of itself.
        if (depth > 64) throw LoadError{file_ + ": objects nest too deep under " + parentPath};
        if (!raw.is_object())
            throw LoadError{file_ + ": under '" + parentPath + "': an object must be a JSON object"};
        bool isInstance = false;
        // Messages about an instance name the instance itself (or its template while it has no name).
        auto text = [&](const char* key) -> std::string {
            return raw.contains(key) && raw[key].is_string() ? raw[key].get<std::string>() : "?";
        };
        const std::string ownName = raw.contains("name") ? text("name") : text("template");
        // Only a template instance needs a merged copy; any other node is read where it is.
        Json expanded;
        const Json* nodeAt = &raw;
        if (raw.contains("template")) {
            expanded = expand(raw, parentPath.empty() ? ownName : parentPath + "/" + ownName, isInstance);
            nodeAt = &expanded;
        }
        const Json& node = *nodeAt;
        isInstance = isInstance || node.value("$instance", false);

        const bool named = node.contains("name") && node["name"].is_string();
        const std::string name = named ? node["name"].get<std::string>() : "";
        if (name.empty() || name.find('/') != std::string::npos)
            throw LoadError{file_ + ": under '" + parentPath +
                            "': every object needs a \"name\" without '/'"};
        const std::string path = parentPath.empty() ? name : parentPath + "/" + name;
        // Error text is only built when something is wrong: loading is on the critical path.
        auto where = [&] { return file_ + ": object " + path; };
        for (auto it = node.begin(); it != node.end(); ++it)
            if (!kObjectKeys.count(it.key()) && it.key() != "$instance")
                throw LoadError{where() + ": unknown key \"" + it.key() + "\""};

        // Private fields are written directly and no engine is set, so attaching components
        // reports nothing to an engine and the object stays inactive in the hierarchy.
        auto object = std::make_shared<Object>(name);
        object->parent_ = parent;
        // base is what "." means in a reference: the nearest template instance, this object
        // included, or the outermost object when there is none. Two instances of one template thus
        // each refer to their own parts.
        if (isInstance || !base) base = object.get();
        try {
            if (node.contains("tag")) object->tag_ = node["tag"].get<std::string>();
            if (node.contains("active")) object->activeSelf_ = node["active"].get<bool>();
            if (node.contains("keep")) object->survivesLoad_ = node["keep"].get<bool>();
        } catch (const Json::exception&) {
            throw LoadError{where() + ": tag is a text, active and keep true or false"};
        }
        if (node.contains("layer")) {
            const Json& layer = node["layer"];
            // Checked as 64-bit before the narrowing to int, so 4294967297 is refused and cannot
            // wrap to layer 1. A number written as 2.0 is not an integer and is refused as well.
            if (!layer.is_number_integer() || layer.get<std::int64_t>() < 0 ||
                layer.get<std::int64_t>() >= kLayers)
                throw LoadError{where() + ", layer: expected an integer from 0 to " +
                                std::to_string(kLayers - 1) + ", got " + describeJson(layer)};
            object->layer_ = layer.get<int>();
        }
        readVector(node, "position", path, [&](Vec3 v) { object->localPosition_ = v; });
        readVector(node, "rotation", path, [&](Vec3 v) { object->localRotation_ = fromEuler(v); });
        readVector(node, "scale", path, [&](Vec3 v) { object->localScale_ = v; });

        if (node.contains("components")) {
            if (!node["components"].is_array()) throw LoadError{where() + ": \"components\" must be a list"};
            for (const Json& c : node["components"]) readComponent(*object, c, base, path);
        }
        if (node.contains("children")) {
            if (!node["children"].is_array()) throw LoadError{where() + ": \"children\" must be a list"};
            for (const Json& child : node["children"])
                object->children_.push_back(build(child, object.get(), base, path, depth + 1));
        }
        return object;
    }

    template <class Set>
    void readVector(const Json& node, const char* key, const std::string& path, Set set) {
        if (!node.contains(key)) return;
        Vec3 v;
        try {
            FieldCodec<Vec3>::read(v, node[key], *this);
        } catch (const FieldError& e) {
            throw LoadError{file_ + ": object " + path + ", " + key + ": " + e.what()};
        }
        // The limit itself passes: 1000000 is accepted, 1000001 refused. Rotation and scale go
        // through the same test.
        if (glm::any(glm::greaterThan(glm::abs(v), Vec3(kMaxCoordinate))))
            throw LoadError{file_ + ": object " + path + ", " + key + ": every value must lie within " +
                            formatFloat(kMaxCoordinate) + " of 0, got " + node[key].dump()};
        set(v);
    }

    void readComponent(Object& object, const Json& c, Object* base, const std::string& path) {
        auto where = [&] { return file_ + ": object " + path; };
        if (!c.is_object() || !c.contains("type") || !c["type"].is_string())
            throw LoadError{where() + ": every component is an object with a \"type\""};
        const std::string typeName = c["type"].get<std::string>();
        const TypeInfo* type = TypeRegistry::instance().find(typeName);
        if (!type) throw LoadError{where() + ": unknown component type \"" + typeName + "\""};
        auto component = type->create();
        // Attached before its fields are read, so the component already has its object and type
        // during the reads. The reference stays valid, since the object now owns the component.
        Component& comp = object.attach(std::move(component));
        for (auto it = c.begin(); it != c.end(); ++it) {
            const std::string& key = it.key();
            if (key == "type") continue;
            if (key == "enabled") {
                if (!it->is_boolean())
                    throw LoadError{where() + ", field " + typeName + ".enabled: expected true or false"};
                comp.setEnabled(it->get<bool>());
                continue;
            }
            const FieldInfo* field = type->field(key);
            if (!field) throw LoadError{where() + ", field " + typeName + "." + key + ": no such field"};
            // Set for each field, since the read may call requestRef, whose arguments do not say
            // which object or field they come from.
            base_ = base;
            fieldAt_ = {&path, &type->name, &field->name};
            try {
                field->ops->read(field->access(comp), *it, *this);
            } catch (const FieldError& e) {
                throw LoadError{where() + ", field " + typeName + "." + key + ": " + e.what()};
            }
        }
        // Runs after all the keys, so it can compare fields with one another whatever their order;
        // references queued through requestRef are still unbound here.
        if (type->check)
            if (std::optional<FieldProblem> problem = type->check(comp))
                throw LoadError{where() + ", field " + typeName + "." + problem->field + ": " +
                                problem->message};
    }

    void resolve() {
        // Roots by name, in scene order, so that a path's first step is not a search of every root.
        std::unordered_map<std::string_view, std::vector<Object*>> rootsByName;
        for (const auto& root : *roots_) rootsByName[root->name()].push_back(root.get());
        for (const Request& r : requests_) {
            Object* target = nullptr;
            std::string_view path = r.path;
            // Paths take three forms: "template:" names a template by its key, "." or "./" starts
            // at the base, and the rest start at a scene root. Templates are not among the roots,
            // so a plain path cannot reach them.
            if (path.rfind("template:", 0) == 0) {
                auto it = templates_.find(std::string(path.substr(9)));
                target = it == templates_.end() ? nullptr : it->second.get();
            } else if (path == "." || path.rfind("./", 0) == 0) {
                target = path == "." ? r.base : r.base->find(path.substr(2));
            } else {
                const auto slash = path.find('/');
                if (auto named = rootsByName.find(path.substr(0, slash)); named != rootsByName.end()) {
                    // Roots may share a name, and the first whose remaining path leads to an
                    // object wins: with two roots Wall, of which the second alone has a Lamp,
                    // "Wall/Lamp" finds the second's.
                    for (Object* root : named->second) {
                        target = slash == std::string_view::npos ? root : root->find(path.substr(slash + 1));
                        if (target) break;
                    }
                }
            }
            if (!target) throw LoadError{r.where() + ": no object at \"" + r.path + "\""};
            std::string why;
            // The binder can refuse a target that exists and give its reason in why; one refused
            // reference ends the whole load.
            if (!r.bind(r.slot, target, why)) throw LoadError{r.where() + ": \"" + r.path + "\": " + why};
        }
    }

    std::filesystem::path contentRoot_;
    std::string file_;
    FieldAt fieldAt_;
    // Keeps one copy of each file name. Elements of a set do not move, so a Request can point to
    // them while file_ changes.
    std::set<std::string> files_;
    Object* base_ = nullptr;
    std::map<std::string, TemplateEntry> templateJson_;
    std::map<std::string, std::shared_ptr<Object>> templates_;
    std::set<std::string> included_;
    std::vector<Request> requests_;
    std::vector<std::shared_ptr<Object>>* roots_ = nullptr;
};

bool readSceneFile(const std::filesystem::path& file, const std::filesystem::path& contentRoot,
                   SceneFile& out, std::string& error) {
    // Built aside and moved over at the end, so a failed load leaves out as it was and only sets
    // error.
    SceneFile staged;
    try {
        SceneBuilder builder(contentRoot);
        builder.read(file, staged);
    } catch (const LoadError& e) {
        error = e.message;
        return false;
    } catch (const Json::exception& e) {
        // A value of an unexpected JSON type in a place the builder reads directly.
        error = file.string() + ": " + e.what();
        return false;
    }
    out = std::move(staged);
    return true;
}

}  // namespace ic
