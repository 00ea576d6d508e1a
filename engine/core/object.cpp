/*
 * Keeps a tree of objects whose stored transforms are local to the parent; world values are worked
 * out on request by walking up the parents. World setters convert to local values first, and the
 * setters end in touchPose, so that poseVersion shows holders of a cached pose that it may be
 * stale. Without an engine, as while a scene file is being built, the tree works alone; with one,
 * activation changes, attached components and placed poses are passed on to it.
 */
#include "engine/core/object.hpp"

#include <algorithm>

#include "engine/core/engine.hpp"
#include "engine/core/type_registry.hpp"

namespace ic {

Object::Object(std::string name) : name_(std::move(name)) {}

Object::~Object() = default;

std::string Object::path() const {
    if (!parent_) return name_;
    return parent_->path() + "/" + name_;
}

void Object::setActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    // Without an engine the flags are refreshed here; a root then takes inScene_ in place of a
    // parent's state.
    if (engine_)
        engine_->activationChanged(*this);
    else
        refreshActive(parent_ ? parent_->activeInHierarchy_ : inScene_);
}

void Object::refreshActive(bool parentActiveInHierarchy) {
    activeInHierarchy_ = activeSelf_ && parentActiveInHierarchy && inScene_;
    for (auto& c : children_) c->refreshActive(activeInHierarchy_);
}

Object* Object::child(std::string_view name) const {
    for (const auto& c : children_)
        if (c->name_ == name) return c.get();
    return nullptr;
}

Object* Object::find(std::string_view path) const {
    const Object* at = this;
    // An empty path gives this object itself.
    while (!path.empty()) {
        const auto slash = path.find('/');
        const std::string_view head = path.substr(0, slash);
        at = at->child(head);
        if (!at) return nullptr;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<Object*>(at);
}

bool Object::isDescendantOf(const Object& ancestor) const {
    for (const Object* o = this; o; o = o->parent_)
        if (o == &ancestor) return true;
    return false;
}

Object& Object::root() {
    Object* o = this;
    while (o->parent_) o = o->parent_;
    return *o;
}

void Object::setParent(Object* parent) {
    if (parent == parent_ || (parent && parent->isDescendantOf(*this))) return;
    const Vec3 worldPos = position();
    const Quat worldRot = rotation();
    if (!engine_ && (!parent_ || !parent)) return;  // roots exist only in a scene
    // Erasing from the old list drops the owner's share, so this one keeps the object alive until
    // the new list holds it.
    std::shared_ptr<Object> self = shared_from_this();
    auto& from = parent_ ? parent_->children_ : engine_->roots_;
    from.erase(std::remove(from.begin(), from.end(), self), from.end());
    parent_ = parent;
    (parent ? parent->children_ : engine_->roots_).push_back(self);
    // Also when the setters below change nothing: the ancestors are others now.
    poseAsked_ = true;
    touchPose();
    setPosition(worldPos);
    setRotation(worldRot);
    if (engine_) engine_->activationChanged(*this);
}

void Object::setLocalPosition(const Vec3& p) {
    localPosition_ = p;
    touchPose();
}

void Object::setLocalRotation(const Quat& q) {
    localRotation_ = glm::normalize(q);
    touchPose();
}

void Object::setLocalScale(const Vec3& s) {
    localScale_ = s;
    touchPose();
}

void Object::touchPose() {
    // An object not asked since its last change has no asked descendants, so the walk can end
    // here. Ten moves between two poseVersion calls raise the version once, at the first move.
    if (!poseAsked_) return;
    poseAsked_ = false;
    ++poseVersion_;
    for (auto& c : children_) c->touchPose();
}

std::uint64_t Object::poseVersion() const {
    for (const Object* o = this; o && !o->poseAsked_; o = o->parent_) o->poseAsked_ = true;
    return poseVersion_;
}

Vec3 Object::position() const { return parent_ ? parent_->transformPoint(localPosition_) : localPosition_; }

Quat Object::rotation() const { return parent_ ? parent_->rotation() * localRotation_ : localRotation_; }

void Object::setPosition(const Vec3& world) {
    localPosition_ = parent_ ? parent_->inverseTransformPoint(world) : world;
    touchPose();
}

void Object::setRotation(const Quat& world) {
    localRotation_ = glm::normalize(parent_ ? glm::inverse(parent_->rotation()) * world : world);
    touchPose();
}

void Object::place(const Vec3& position, const Quat& rotation) {
    setPosition(position);
    setRotation(rotation);
    // Told only after both values are set, so no subsystem sees the new position with the old
    // rotation.
    if (engine_)
        for (Subsystem* s : engine_->subsystems_) s->objectPlaced(*this);
}

Vec3 Object::transformPoint(const Vec3& local) const {
    // Scale first, then rotation, then offset. With scale 2, no rotation and local position (1, 0,
    // 0), the point (1, 0, 0) becomes (3, 0, 0) in the parent's space, which the parent then maps
    // on upwards.
    const Vec3 p = localPosition_ + localRotation_ * (localScale_ * local);
    return parent_ ? parent_->transformPoint(p) : p;
}

Vec3 Object::inverseTransformPoint(const Vec3& world) const {
    const Vec3 inParent = parent_ ? parent_->inverseTransformPoint(world) : world;
    const Vec3 unrotated = glm::inverse(localRotation_) * (inParent - localPosition_);
    // A zero scale has no inverse, so that axis is divided by 1 and the result stays finite.
    auto safe = [](float s) { return s == 0 ? 1.0f : s; };
    return unrotated / Vec3(safe(localScale_.x), safe(localScale_.y), safe(localScale_.z));
}

void Object::translate(const Vec3& delta, Space space) {
    setPosition(position() + (space == Space::Self ? rotation() * delta : delta));
}

void Object::rotate(const Vec3& eulerDegrees, Space space) {
    const Quat turn = fromEuler(eulerDegrees);
    if (space == Space::Self)
        setLocalRotation(localRotation_ * turn);
    else
        setRotation(turn * rotation());
}

void Object::rotateAround(const Vec3& point, const Vec3& worldAxis, float degrees) {
    // The axis needs a length above zero, as normalising zero gives no direction. A turn of 90
    // degrees about up through the origin takes (0, 0, 1) to (1, 0, 0).
    const Quat turn = glm::angleAxis(glm::radians(degrees), glm::normalize(worldAxis));
    setPosition(point + turn * (position() - point));
    setRotation(turn * rotation());
}

void Object::lookAt(const Vec3& worldPoint, const Vec3& up) {
    const Vec3 dir = worldPoint - position();
    // On top of the point there is no direction, so the present rotation stays; lookRotation alone
    // would return identity.
    if (glm::length(dir) > 1e-6f) setRotation(lookRotation(dir, up));
}

Component* Object::getByTypeName(std::string_view typeName) const {
    for (const auto& c : components_)
        if (c->typeName() == typeName) return c.get();
    return nullptr;
}

Component& Object::attach(std::shared_ptr<Component> component) {
    Component& c = *component;
    c.object_ = this;
    c.type_ = TypeRegistry::instance().find(typeid(c));
    components_.push_back(std::move(component));
    if (engine_) engine_->attachComponent(*this, c);
    return c;
}

void Object::setEngineRecursive(Engine* engine) {
    engine_ = engine;
    for (auto& c : children_) c->setEngineRecursive(engine);
}

}  // namespace ic
