#pragma once
// A scene object: name, tag, layer, active flag, a place in the hierarchy, a
// transform and an ordered set of components. Objects are owned by their parent
// (roots by the engine); everything else refers to them through Ref<Object>.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/math.hpp"
#include "engine/core/ref.hpp"

namespace ic {

class Engine;
class Component;

enum class Space { Self, World };

class Object : public std::enable_shared_from_this<Object> {
public:
    explicit Object(std::string name);
    ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    // Identity
    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string tag) { tag_ = std::move(tag); }
    int layer() const { return layer_; }
    void setLayer(int layer) { layer_ = layer; }
    // Path from its root, names joined by '/'.
    std::string path() const;

    // Activation. An object is active in the hierarchy when it and all its parents are
    // active and it belongs to a loaded scene (templates never are).
    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void setActive(bool active);
    // Destroy has been asked for; it takes effect at the end of the frame.
    bool destroyPending() const { return destroyPending_; }

    // Hierarchy
    Object* parent() const { return parent_; }
    const std::vector<std::shared_ptr<Object>>& children() const { return children_; }
    Object* child(std::string_view name) const;
    // Descendant by a path of names joined by '/', relative to this object.
    Object* find(std::string_view path) const;
    // Moves this object under `parent` (nullptr: to the scene roots), keeping its world pose.
    void setParent(Object* parent);
    bool isDescendantOf(const Object& ancestor) const;
    Object& root();

    // Transform: local values relative to the parent, world values derived.
    const Vec3& localPosition() const { return localPosition_; }
    const Quat& localRotation() const { return localRotation_; }
    const Vec3& localScale() const { return localScale_; }
    void setLocalPosition(const Vec3& p);
    void setLocalRotation(const Quat& q);
    void setLocalScale(const Vec3& s);
    Vec3 localEulerAngles() const { return toEuler(localRotation_); }
    void setLocalEulerAngles(const Vec3& e) { setLocalRotation(fromEuler(e)); }
    // Changes whenever the world pose (or scale) may have changed: a local transform of it
    // or of an ancestor was set, or it moved to another parent. Cheap to ask often: what
    // keeps a world pose (the physics layer) asks it instead of walking up the parents.
    std::uint64_t poseVersion() const;

    Vec3 position() const;
    Quat rotation() const;
    Vec3 eulerAngles() const { return toEuler(rotation()); }
    void setPosition(const Vec3& world);
    void setRotation(const Quat& world);
    void setEulerAngles(const Vec3& e) { setRotation(fromEuler(e)); }
    // Places the object at a world pose in one step (and tells the physics layer through the engine).
    void place(const Vec3& position, const Quat& rotation);

    Vec3 forward() const { return rotation() * kForward; }
    Vec3 right() const { return rotation() * kRight; }
    Vec3 up() const { return rotation() * kUp; }
    Vec3 transformPoint(const Vec3& local) const;
    Vec3 inverseTransformPoint(const Vec3& world) const;

    void translate(const Vec3& delta, Space space = Space::Self);
    // Turns by (pitch, yaw, roll) degrees about its own axes (or the world's).
    void rotate(const Vec3& eulerDegrees, Space space = Space::Self);
    void rotateAround(const Vec3& point, const Vec3& worldAxis, float degrees);
    void lookAt(const Vec3& worldPoint, const Vec3& up = kUp);

    // Components
    template <class T, class... Args>
    T& addComponent(Args&&... args);
    template <class T>
    T* get() const;
    template <class T>
    T* getInChildren() const;
    Component* getByTypeName(std::string_view typeName) const;
    const std::vector<std::shared_ptr<Component>>& components() const { return components_; }
    Component& attach(std::shared_ptr<Component> component);

    Engine* engine() const { return engine_; }

private:
    friend class Engine;
    friend class SceneBuilder;
    friend struct ObjectAccess;

    void refreshActive(bool parentActiveInHierarchy);
    // A local transform changed: a new pose version for it and every descendant that has
    // been asked since its last change (one not asked since still has a new one unseen).
    void touchPose();
    void setEngineRecursive(Engine* engine);

    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool inScene_ = false;  // under a loaded scene's roots (false for templates and staging)
    bool destroyPending_ = false;
    bool survivesLoad_ = false;

    Object* parent_ = nullptr;
    std::vector<std::shared_ptr<Object>> children_;
    std::vector<std::shared_ptr<Component>> components_;

    Vec3 localPosition_{0};
    Quat localRotation_{1, 0, 0, 0};
    Vec3 localScale_{1};
    std::uint64_t poseVersion_ = 0;
    // Its version has been asked since it last changed. An asked object's parent has been
    // asked too, so a change stops going down at the first object not asked.
    mutable bool poseAsked_ = false;

    Engine* engine_ = nullptr;
};

}  // namespace ic

#include "engine/core/component.hpp"

namespace ic {

template <class T, class... Args>
T& Object::addComponent(Args&&... args) {
    auto c = std::make_shared<T>(std::forward<Args>(args)...);
    T& ref = *c;
    attach(std::move(c));
    return ref;
}

template <class T>
T* Object::get() const {
    for (const auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
}

template <class T>
T* Object::getInChildren() const {
    if (auto* t = get<T>()) return t;
    for (const auto& child : children_)
        if (auto* t = child->getInChildren<T>()) return t;
    return nullptr;
}

}  // namespace ic
