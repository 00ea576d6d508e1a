/*
 * Keeps the tree of scene objects and drives the components on them through creation, start, frame
 * hooks, sequences, delayed calls and destruction. frame() sets the order, and the other methods
 * mostly feed the queues it works through: goLive fills the hook lists and the start queue,
 * startSequence and invoke add waiting work, and destroy and loadScene leave requests that
 * endOfFrame carries out. The hook lists and the start queue hold raw component pointers, so a
 * component must be taken out of them before its last owner lets go. Hooks can call back into the
 * engine at nearly any point, which is why many loops run over copies or by index and read flags
 * again after each hook.
 */
#include "engine/core/engine.hpp"

#include <cxxabi.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <unordered_map>

#include "engine/core/content_file.hpp"
#include "engine/core/scene_file.hpp"
#include "engine/core/type_registry.hpp"

namespace ic {

namespace {
// Slack for comparing accumulated game time with a wait's length.
constexpr double kTimeSlack = 1e-9;
// Wait and frame lengths mostly come from 32-bit floats (scene fields, console text), so a
// length counts as reached within its float rounding: three frames of 0.1 reach a wait of 0.3.
constexpr double kFloatRounding = 1e-6;
// For a wait of 0.3 s this gives 1e-9 + 3e-7, about 0.0000003 s, so the relative part outweighs
// the fixed one for all but very short waits.
double waitSlack(double seconds) { return kTimeSlack + std::abs(seconds) * kFloatRounding; }

// "ic::Store" from the compiler's name for the type, shown without the namespace.
std::string typeLabel(const std::type_info& type) {
    int status = 0;
    // __cxa_demangle returns memory from malloc, hence std::free as the deleter. When it fails,
    // the raw type name is used instead.
    std::unique_ptr<char, void (*)(void*)> readable(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    std::string name = status == 0 && readable ? readable.get() : type.name();
    if (const auto colons = name.rfind("::"); colons != std::string::npos) name.erase(0, colons + 2);
    return name;
}
}  // namespace

MissingService::MissingService(const std::type_info& type)
    : std::runtime_error("no " + typeLabel(type) + " service") {}

Engine::Engine() = default;

// Calling shutdown() earlier is fine: it empties the containers it works through, so this second
// run finds nothing left to tear down.
Engine::~Engine() { shutdown(); }

void Engine::shutdown() {
    unloadScene();
    // unloadScene leaves the roots that survive loads in roots_; at shutdown they go as well.
    auto survivors = std::move(roots_);
    roots_.clear();
    for (auto& r : survivors) tearDown(*r);
    // pendingStart_ holds raw pointers, so it is purged while survivors still owns the components.
    dropDestroyedStarts();
    survivors.clear();
    for (auto& s : sequences_)
        if (s->handle) s->handle.destroy();
    sequences_.clear();
    invokes_.clear();
}

// ---------------------------------------------------------------- scenes

bool Engine::loadBuildList() {
    const auto file = contentRoot_ / "build.json";
    std::string text, why;
    if (!readTextFile(file, text, why)) {
        log_.error("cannot read the build list " + why);
        return false;
    }
    if (auto at = jsonTooDeep(text)) {
        log_.error(file.string() + ":" + *at + ": nested too deep");
        return false;
    }
    try {
        const Json j = Json::parse(text);
        // A missing 'scenes' key or a wrong element type throws before the assignment, so a failed
        // load keeps the previous list.
        buildList_ = j.at("scenes").get<std::vector<std::string>>();
        return true;
    } catch (const std::exception& e) {
        log_.error(file.string() + ": " + e.what());
        return false;
    }
}

// Only records the request, which endOfFrame carries out. A later request in the same frame
// replaces this one.
void Engine::loadScene(std::string_view name) { pendingLoad_ = std::string(name); }

void Engine::loadScene(int buildNumber) {
    if (buildNumber < 0 || buildNumber >= static_cast<int>(buildList_.size())) {
        log_.error("no scene number " + std::to_string(buildNumber) + " in the build list");
        return;
    }
    pendingLoad_ = buildList_[buildNumber];
}

int Engine::sceneNumber() const {
    // A scene listed twice reports its first position, and one loaded by name from outside the
    // list gives -1.
    for (std::size_t i = 0; i < buildList_.size(); ++i)
        if (buildList_[i] == sceneName_) return static_cast<int>(i);
    return -1;
}

bool Engine::loadSceneNow(std::string_view name, std::string* error) {
    SceneFile scene;
    std::string why = contentNameProblem(name);
    if (!why.empty()) {
        why = "cannot load the scene " + why;
        log_.error(why);
        if (error) *error = why;
        return false;
    }
    // The file is read completely before the running scene is touched, so a bad file leaves the
    // current scene as it was.
    if (!readSceneFile(contentRoot_ / "scenes" / (std::string(name) + ".json"), contentRoot_, scene, why)) {
        log_.error(why);
        if (error) *error = why;
        return false;
    }
    // Subsystems hear of the unload while the old objects still exist, and sceneLoaded below comes
    // once the new roots are in place but before their components are created.
    for (Subsystem* s : subsystems_) s->sceneUnloading();
    unloadScene();
    sceneName_ = std::string(name);
    templates_ = std::move(scene.templates);
    // Templates get their engine but are not marked as in the scene, unlike the roots below, so
    // loading runs no hooks on them.
    for (auto& t : templates_) t->setEngineRecursive(this);
    // Survivors already occupy the front of roots_: with two of them, the new scene's roots start
    // at index 2.
    const std::size_t firstNew = roots_.size();
    for (auto& r : scene.roots) {
        r->setEngineRecursive(this);
        roots_.push_back(std::move(r));
    }
    for (Subsystem* s : subsystems_) s->sceneLoaded();
    // Attach every new object before any hook runs, so created hooks see the whole scene.
    std::vector<Object*> fresh;
    for (std::size_t i = firstNew; i < roots_.size(); ++i) fresh.push_back(roots_[i].get());
    for (Object* r : fresh) markInScene(*r, true);
    // Passing all the new roots in one call sets the active flags of every one before the first
    // onCreate; one call per root would show early hooks an inactive rest of the scene.
    activationChanged(fresh);
    return true;
}

void Engine::unloadScene() {
    // Survivors (kept across loads) stay; everything else is destroyed now.
    std::vector<std::shared_ptr<Object>> leaving;
    std::vector<std::shared_ptr<Object>> staying;
    for (auto& r : roots_) (r->survivesLoad_ ? staying : leaving).push_back(r);
    // Hooks run while roots_ still lists the leaving objects, so lookups made from onDisable or
    // onDestroy still find them.
    for (auto& r : leaving) tearDown(*r);
    roots_ = std::move(staying);
    for (auto& t : templates_) tearDown(*t);
    // Must come before leaving and templates_ are cleared, since the start queue points at their
    // components without owning them.
    dropDestroyedStarts();
    leaving.clear();
    templates_.clear();
    destroyQueue_.clear();
    destroyComponentQueue_.clear();
}

// ---------------------------------------------------------------- objects

Object& Engine::createObject(std::string name, Object* parent) {
    auto o = std::make_shared<Object>(std::move(name));
    Object& ref = *o;
    o->engine_ = this;
    o->parent_ = parent;
    // A child takes over its parent's state, so an object created under a template stays out of
    // the scene; one without a parent becomes a scene root.
    o->inScene_ = parent ? parent->inScene_ : true;
    (parent ? parent->children_ : roots_).push_back(std::move(o));
    activationChanged(ref);
    return ref;
}

// Hierarchy surgery for copies made outside the engine's roots.
struct ObjectAccess {
    // Links both directions but runs no activation; Engine::adopt does that for the finished tree.
    static void appendChild(Object& parent, std::shared_ptr<Object> child) {
        child->parent_ = &parent;
        parent.children_.push_back(std::move(child));
    }
};

namespace {

// Translates references while a tree is copied. A reference to something inside the tree leads to
// its copy, while one to an object elsewhere, or a null one, is returned unchanged.
class CloneMap : public RemapContext {
public:
    std::unordered_map<const Object*, Object*> objects;
    std::unordered_map<const Component*, Component*> components;
    Object* mapObject(Object* source) const override {
        auto it = objects.find(source);
        return it == objects.end() ? source : it->second;
    }
    Component* mapComponent(Component* source) const override {
        auto it = components.find(source);
        return it == components.end() ? source : it->second;
    }
};

// First pass of a copy: builds objects, components and children and records each pair in the map,
// but copies no described fields, because a field may refer to an object that has not been built
// yet.
std::shared_ptr<Object> cloneStructure(const Object& src, CloneMap& map, Log& log) {
    auto copy = std::make_shared<Object>(src.name());
    map.objects[&src] = copy.get();
    copy->setTag(src.tag());
    copy->setLayer(src.layer());
    copy->setLocalPosition(src.localPosition());
    copy->setLocalRotation(src.localRotation());
    copy->setLocalScale(src.localScale());
    if (!src.activeSelf()) copy->setActive(false);
    for (const auto& c : src.components()) {
        // Without a type there is neither a factory nor a field list. The component is left out of
        // the map too, which makes copyFields pass over it.
        if (!c->type()) {
            log.error("cannot copy an undescribed component on '" + src.path() + "'");
            continue;
        }
        auto made = c->type()->create();
        map.components[c.get()] = made.get();
        // Set before attach, so that the component is already disabled when the copy is activated.
        if (!c->enabled()) made->setEnabled(false);
        copy->attach(std::move(made));
    }
    for (const auto& child : src.children()) {
        ObjectAccess::appendChild(*copy, cloneStructure(*child, map, log));
    }
    return copy;
}

// Second pass, run once the map is complete, so that references forward, backward and between
// siblings all resolve to the copies.
void copyFields(const Object& src, const CloneMap& map) {
    for (const auto& c : src.components()) {
        auto it = map.components.find(c.get());
        // Also protects the line below: a component skipped by cloneStructure has no type to take
        // fields from.
        if (it == map.components.end()) continue;
        for (const auto& f : c->type()->fields) f.ops->copy(f.access(*it->second), f.access(*c), map);
    }
    for (const auto& child : src.children()) copyFields(*child, map);
}

}  // namespace

// The result belongs to no engine, parent or scene yet, and no hook has run on it; adopt completes
// it.
std::shared_ptr<Object> Engine::cloneTree(const Object& source) {
    CloneMap map;
    auto copy = cloneStructure(source, map, log_);
    copyFields(source, map);
    return copy;
}

Object& Engine::spawn(const Object& source, Object* parent) {
    return adopt(cloneTree(source), parent, nullptr);
}

Object& Engine::spawn(const Object& source, const Vec3& position, const Quat& rotation, Object* parent) {
    const std::pair<Vec3, Quat> pose{position, rotation};
    return adopt(cloneTree(source), parent, &pose);
}

// Brings a detached copy into the tree. The engine, parent and scene marks are set first, then the
// pose, then the tree is linked and activated, so hooks meet an object that is fully in place. A
// null pose keeps the local transform copied from the source.
Object& Engine::adopt(std::shared_ptr<Object> copy, Object* parent, const std::pair<Vec3, Quat>* pose) {
    Object& ref = *copy;
    copy->setEngineRecursive(this);
    copy->parent_ = parent;
    markInScene(ref, parent ? parent->inScene_ : true);
    // Placed before activation, so created hooks see the final pose.
    if (pose) {
        ref.setPosition(pose->first);
        ref.setRotation(pose->second);
    }
    (parent ? parent->children_ : roots_).push_back(std::move(copy));
    activationChanged(ref);
    return ref;
}

// Only sets the marks. The active flags follow when activationChanged runs, so callers must do
// that afterwards.
void Engine::markInScene(Object& object, bool inScene) {
    object.inScene_ = inScene;
    for (auto& c : object.children_) markInScene(*c, inScene);
}

// Marks and queues only: the object stays in the tree and its live components keep getting hooks
// until endOfFrame. The mark makes repeated requests harmless, and the queue holds weak pointers,
// so it does not prolong the object's life.
void Engine::destroy(Object& object) {
    if (object.destroyPending_) return;
    object.destroyPending_ = true;
    destroyQueue_.push_back(object.weak_from_this());
}

void Engine::destroy(Component& component) {
    if (component.destroyPending_) return;
    component.destroyPending_ = true;
    destroyComponentQueue_.push_back(component.weak_from_this());
}

// The mark goes on the root because unloadScene decides per root, so the whole tree around the
// object survives.
void Engine::keepAcrossLoads(Object& object) { object.root().survivesLoad_ = true; }

Object* Engine::findPath(std::string_view path) const {
    const auto slash = path.find('/');
    const std::string_view head = path.substr(0, slash);
    // For 'World/Door/Handle' the head is 'World' and the root is asked for 'Door/Handle'. Roots
    // may share a name, so a failed search goes on to the next one.
    for (const auto& r : roots_) {
        if (r->name() != head) continue;
        if (slash == std::string_view::npos) return r.get();
        if (Object* o = r->find(path.substr(slash + 1))) return o;
    }
    return nullptr;
}

void Engine::forEachObject(const std::function<void(Object&)>& fn) const {
    std::function<void(Object&)> walk = [&](Object& o) {
        fn(o);
        // Counts by index and reads the size anew each time, so fn may add children or roots;
        // those added behind the current position are visited too.
        for (std::size_t i = 0; i < o.children_.size(); ++i) walk(*o.children_[i]);
    };
    for (std::size_t i = 0; i < roots_.size(); ++i) walk(*roots_[i]);
}

Object* Engine::findTag(std::string_view tag) const {
    Object* found = nullptr;
    // The walk cannot stop early, so the !found test keeps the first match, with parents coming
    // before their children.
    forEachObject([&](Object& o) {
        if (!found && o.activeInHierarchy() && o.tag() == tag) found = &o;
    });
    return found;
}

std::vector<Object*> Engine::findAllTagged(std::string_view tag) const {
    std::vector<Object*> found;
    forEachObject([&](Object& o) {
        if (o.activeInHierarchy() && o.tag() == tag) found.push_back(&o);
    });
    return found;
}

Object* Engine::findTemplate(std::string_view name) const {
    for (const auto& t : templates_)
        if (t->name() == name) return t.get();
    return nullptr;
}

Component* Engine::findComponent(std::string_view typeName) const {
    Component* found = nullptr;
    forEachObject([&](Object& o) {
        // Unlike the tag searches this also looks at inactive objects.
        if (!found) found = o.getByTypeName(typeName);
    });
    return found;
}

void Engine::removeSubsystem(Subsystem& subsystem) {
    subsystems_.erase(std::remove(subsystems_.begin(), subsystems_.end(), &subsystem), subsystems_.end());
}

// ---------------------------------------------------------------- activation

void Engine::attachComponent(Object& object, Component& c) {
    // On an inactive object nothing happens yet; activationChanged creates the component when the
    // object first becomes active.
    if (!object.activeInHierarchy()) return;
    c.created_ = true;
    guard(c, "onCreate", [&] { c.onCreate(); });
    // Everything is tested again because onCreate may have disabled or destroyed the component,
    // switched its object off, or already made it live.
    if (c.enabled_ && !c.live_ && !c.destroyPending_ && object.activeInHierarchy()) goLive(c);
}

void Engine::activationChanged(Object& object) { activationChanged(std::vector<Object*>{&object}); }

void Engine::activationChanged(const std::vector<Object*>& objects) {
    // Flags first for the whole subtrees, so hooks see a consistent hierarchy.
    std::vector<Object*> turnedOn, turnedOff;
    // Recomputes the flag down the subtree and notes only the objects that changed. Switching off
    // a parent with one active and one inactive child lists the parent and the active child; the
    // inactive one gets no hooks.
    std::function<void(Object&, bool)> walk = [&](Object& o, bool parentActive) {
        const bool was = o.activeInHierarchy_;
        o.activeInHierarchy_ = o.activeSelf_ && parentActive && o.inScene_ && !o.destroyPending_;
        if (o.activeInHierarchy_ != was) (o.activeInHierarchy_ ? turnedOn : turnedOff).push_back(&o);
        for (auto& c : o.children_) walk(*c, o.activeInHierarchy_);
    };
    for (Object* object : objects)
        walk(*object, object->parent_ ? object->parent_->activeInHierarchy_ : object->inScene_);

    for (Object* o : turnedOff) {
        // A copy of the list, because hooks may add or remove components; its shared pointers also
        // keep each one alive through the loop.
        auto comps = o->components_;
        for (auto& c : comps) {
            if (c->live_)
                goDead(*c);
            else
                stopSequences(*c);  // a disabled component may still run sequences
        }
    }
    for (Object* o : turnedOn) {
        // A hook that ran earlier in this pass may have switched the object off again.
        if (!o->activeInHierarchy_) continue;
        auto keep = o->shared_from_this();
        auto comps = o->components_;
        for (auto& c : comps) {
            if (!o->activeInHierarchy_) break;
            if (c->destroyPending_) continue;
            if (!c->created_) {
                // Set before the call: if onCreate switches its own object off and on, the nested
                // activationChanged must not create the component a second time.
                c->created_ = true;
                guard(*c, "onCreate", [&] { c->onCreate(); });
            }
            if (c->enabled_ && !c->live_ && o->activeInHierarchy_) goLive(*c);
        }
    }
}

// Makes a component eligible for frame hooks. All bookkeeping is finished before onEnable runs, so
// a component that disables itself there finds valid list slots for goDead to clear.
void Engine::goLive(Component& c) {
    c.live_ = true;
    // A component without a type has no known set of overridden hooks, so it joins every list.
    const unsigned hooks = c.type_ ? c.type_->hooks : ~0u;
    const unsigned bits[kListCount] = {kHookFrame, kHookLateFrame, kHookFixedStep};
    for (int l = 0; l < kListCount; ++l) {
        if (!(hooks & bits[l])) continue;
        c.listSlots_[l] = static_cast<int>(lists_[l].size());
        lists_[l].push_back(&c);
    }
    // startQueued_ stays set while the component waits, so switching it off and on before its
    // start does not queue it twice.
    if (!c.started_ && !c.startQueued_) {
        c.startQueued_ = true;
        pendingStart_.push_back(&c);
    }
    guard(c, "onEnable", [&] { c.onEnable(); });
}

// Reverses goLive, except that a component still waiting for onStart keeps its place in the start
// queue. It has left the lists and lost its sequences by the time onDisable runs.
void Engine::goDead(Component& c) {
    c.live_ = false;
    for (int l = 0; l < kListCount; ++l) listRemove(static_cast<HookList>(l), c);
    stopSequences(c);
    guard(c, "onDisable", [&] { c.onDisable(); });
}

void Engine::listRemove(HookList list, Component& c) {
    int& slot = c.listSlots_[list];
    if (slot < 0) return;
    // Leaves a hole instead of erasing, because runList may be walking this list by index and the
    // other components' slots must stay right. A slot of -1 makes repeated removal do nothing.
    lists_[list][slot] = nullptr;
    slot = -1;
    ++holes_[list];
}

// Closes the holes while keeping the order: [A, null, C] becomes [A, C], and C's slot changes from
// 2 to 1.
void Engine::compact(HookList list) {
    if (!holes_[list]) return;
    auto& v = lists_[list];
    std::size_t out = 0;
    for (Component* c : v) {
        if (!c) continue;
        c->listSlots_[list] = static_cast<int>(out);
        v[out++] = c;
    }
    v.resize(out);
    holes_[list] = 0;
}

// ---------------------------------------------------------------- the frame

template <class Hook>
void Engine::runList(HookList list, std::string_view name, Hook hook) {
    auto& v = lists_[list];
    // Components that go live during the pass wait for the next one.
    const std::size_t n = v.size();
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = v[i];
        // A component that is live but has not started is skipped, so onStart precedes its first
        // hook of any kind. One enabled during onFrame therefore gets no onLateFrame in that
        // frame.
        if (c && c->started_) guard(*c, name, [&] { hook(*c); });
    }
    // Only now may slots move; compacting during the loop would shift components past the index.
    compact(list);
}

void Engine::frame(double unscaledSeconds) {
    if (unscaledSeconds < 0) unscaledSeconds = 0;
    // With a time scale of 0 game time stands still, but frame hooks, starts and the drawing
    // callback still run.
    const double scaled = unscaledSeconds * time_.timeScale_;
    ++time_.frameCount_;
    time_.unscaledDeltaTime_ = static_cast<float>(unscaledSeconds);
    time_.deltaTime_ = static_cast<float>(scaled);
    time_.unscaledTime_ += unscaledSeconds;
    time_.time_ += scaled;

    // 2. fixed steps
    const double step = time_.fixedDeltaTime_;
    time_.fixedAccumulator_ += scaled;
    int steps = 0;
    time_.inFixedStep_ = true;
    // The slack lets a step run when rounding leaves the accumulator a hair short. The cap on
    // steps keeps one long frame from causing an ever longer one.
    while (time_.fixedAccumulator_ + kTimeSlack >= step && steps < time_.maxStepsPerFrame_) {
        time_.fixedAccumulator_ -= step;
        ++steps;
        runList(kFixedList, "onFixedStep", [](Component& c) { c.onFixedStep(); });
        // Subsystems advance after the components' hooks of the same step, so they work with what
        // those hooks have just set.
        for (Subsystem* s : subsystems_) s->fixedStep(static_cast<float>(step));
    }
    // Whole steps beyond the cap are dropped and only the fraction is kept. With a step of 0.02, a
    // cap of 3 and 0.11 s to cover, three steps leave 0.05, which becomes 0.01.
    if (time_.fixedAccumulator_ >= step) time_.fixedAccumulator_ = std::fmod(time_.fixedAccumulator_, step);
    // A step taken on the slack can leave the accumulator slightly below zero.
    if (time_.fixedAccumulator_ < 0) time_.fixedAccumulator_ = 0;
    time_.inFixedStep_ = false;

    // Starts come before the frame hooks, so a component that went live earlier, even in a fixed
    // step above, gets onStart and its first onFrame in the same frame.
    runStarts();                                                               // 3
    runList(kFrameList, "onFrame", [](Component& c) { c.onFrame(); });         // 4
    runDelayedCalls();                                                         // 5
    runSequences();                                                            // 6
    runList(kLateList, "onLateFrame", [](Component& c) { c.onLateFrame(); });  // 7
    if (draw_) draw_();                                                        // 8
    endOfFrame();                                                              // 9
}

void Engine::runStarts() {
    // Index loop: starting one component may make others live, and they start too.
    std::vector<Component*> waiting;
    for (std::size_t i = 0; i < pendingStart_.size(); ++i) {
        Component* c = pendingStart_[i];
        if (c->destroyPending_) {
            c->startQueued_ = false;
            continue;
        }
        if (!c->live_) {
            // startQueued_ stays true here, so goLive does not add a second entry when the
            // component comes back.
            waiting.push_back(c);  // starts once it is live again
            continue;
        }
        c->startQueued_ = false;
        c->started_ = true;
        guard(*c, "onStart", [&] { c->onStart(); });
    }
    // Nothing queued during the loop is lost: the loop reads the size each time, so it has already
    // handled those entries.
    pendingStart_ = std::move(waiting);
}

void Engine::endOfFrame() {
    // Destroys first; a handler of a destroyed hook may ask for more, handled in the same loop.
    while (!destroyQueue_.empty() || !destroyComponentQueue_.empty()) {
        // The dying stay alive until the start queue has let go of them, in one pass.
        std::vector<std::shared_ptr<Object>> deadObjects;
        std::vector<std::shared_ptr<Component>> deadComponents;
        // Takes the current batch, so that requests made by its hooks go to an empty queue and are
        // handled in the next round.
        auto objects = std::move(destroyQueue_);
        destroyQueue_.clear();
        for (auto& w : objects)
            if (auto o = w.lock()) {
                destroyNow(*o);
                deadObjects.push_back(std::move(o));
            }
        auto comps = std::move(destroyComponentQueue_);
        destroyComponentQueue_.clear();
        for (auto& w : comps)
            if (auto c = w.lock()) {
                destroyComponentNow(*c);
                deadComponents.push_back(std::move(c));
            }
        // Runs before deadObjects and deadComponents leave scope, while the raw pointers in the
        // start queue can still be read.
        dropDestroyedStarts();
    }
    if (pendingLoad_) {
        const std::string name = std::move(*pendingLoad_);
        // Cleared before loading, so that a loadScene call from a hook of the new scene is kept
        // for the next frame end instead of being wiped.
        pendingLoad_.reset();
        loadSceneNow(name);
    }
}

// ---------------------------------------------------------------- destruction

void Engine::tearDown(Object& object) {
    // Deactivation hooks, then destroyed hooks, children after their parent.
    object.destroyPending_ = true;
    // With the destroy mark set, the walk finds the whole subtree inactive, so each onDisable in
    // it runs before the first onDestroy.
    if (object.activeInHierarchy_) activationChanged(object);
    std::function<void(Object&)> destroyed = [&](Object& o) {
        o.destroyPending_ = true;
        auto comps = o.components_;
        for (auto& c : comps) {
            c->destroyPending_ = true;
            // Usually dead already through the deactivation above; this catches a component that
            // is live all the same.
            if (c->live_) goDead(*c);
            stopSequences(*c);
            cancelInvokes(*c);
            // A component that was never active got no onCreate, so it gets no onDestroy either.
            if (c->created_) guard(*c, "onDestroy", [&] { c->onDestroy(); });
            for (int l = 0; l < kListCount; ++l) listRemove(static_cast<HookList>(l), *c);
        }
        for (auto& child : o.children_) destroyed(*child);
    };
    destroyed(object);
}

void Engine::dropDestroyedStarts() {
    // Reads each component's own mark, so the components must still exist when this runs.
    std::erase_if(pendingStart_, [](Component* c) { return c->destroyPending_; });
}

void Engine::destroyNow(Object& object) {
    // Keeps the object alive past the erase below, which may release its last other owner.
    auto keep = object.shared_from_this();
    tearDown(object);
    auto& siblings = object.parent_ ? object.parent_->children_ : roots_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), keep), siblings.end());
    // Others may still hold the object, and its former parent could be gone before they let go.
    object.parent_ = nullptr;
}

// The single-component form of tearDown: deactivation, waiting work, onDestroy, then removal from
// the object. The local owner keeps the component valid after the list has dropped it.
void Engine::destroyComponentNow(Component& c) {
    auto keep = c.shared_from_this();
    if (c.live_) goDead(c);
    stopSequences(c);
    cancelInvokes(c);
    if (c.created_) guard(c, "onDestroy", [&] { c.onDestroy(); });
    for (int l = 0; l < kListCount; ++l) listRemove(static_cast<HookList>(l), c);
    auto& comps = c.object_->components_;
    comps.erase(std::remove(comps.begin(), comps.end(), keep), comps.end());
}

// ---------------------------------------------------------------- sequences

std::size_t Engine::sequenceCount() const {
    std::size_t n = 0;
    // Finished entries stay in the list until runSequences sweeps them, so they are left out of
    // the count.
    for (const auto& s : sequences_)
        if (!s->finished) ++n;
    return n;
}

void Engine::startSequence(Component& owner, std::string_view name, Sequence sequence) {
    // From here the engine owns the coroutine and must destroy it on every path: below if it is
    // refused, in resume when it ends, or in stopSequences or shutdown.
    Sequence::Handle h = sequence.release();
    if (!h) return;
    // A disabled component may run sequences as long as its object is active.
    if (!owner.live_ && !owner.object().activeInHierarchy()) {
        log_.error(std::string(owner.typeName()) + "." + std::string(name) + " on '" + owner.object().path() +
                   "' not started: its object is inactive");
        h.destroy();
        return;
    }
    auto s = std::make_unique<RunningSequence>();
    s->owner = &owner;
    s->name = std::string(name);
    s->handle = h;
    ++owner.sequenceCount_;
    // The reference points at the heap entry, not into the vector, so it stays valid if the
    // resumed sequence starts others and sequences_ grows.
    RunningSequence& ref = *s;
    sequences_.push_back(std::move(s));
    resume(ref);
}

void Engine::resume(RunningSequence& s) {
    // Tells stopSequences that the coroutine is executing; destroying it before it has suspended
    // would be undefined behaviour.
    s.running = true;
    s.handle.resume();
    s.running = false;
    auto& promise = s.handle.promise();
    if (promise.error) {
        try {
            // Rethrown only to sort the error by type for the right message.
            std::rethrow_exception(std::exchange(promise.error, nullptr));
        } catch (const MissingReference& missing) {
            // A sequence that was stopped while running has no owner any more, so there is nothing
            // to report against.
            if (!s.finished) reportMissing(*s.owner, s.name, missing);
        } catch (const std::exception& failure) {
            if (!s.finished) reportFailure(*s.owner, s.name, failure);
        }
        s.finished = true;
    }
    if (s.handle.done()) s.finished = true;
    if (s.finished) {
        // stopSequences clears the owner and lowers the count itself, so this must not lower it
        // again.
        if (s.owner && s.handle) --s.owner->sequenceCount_;
        s.handle.destroy();
        // The empty handle marks the entry for removal at the end of runSequences.
        s.handle = {};
        s.owner = nullptr;
        return;
    }
    s.wait = promise.wait;
    s.waitStart = time_.time_;
    // Together with the test in runSequences this puts the next resume in a later frame at the
    // earliest, even for a wait of zero seconds.
    s.waitFrame = time_.frameCount_;
}

void Engine::runSequences() {
    // Sequences started during the pass are appended beyond n and wait for the next frame.
    const std::size_t n = sequences_.size();
    for (std::size_t i = 0; i < n; ++i) {
        RunningSequence& s = *sequences_[i];
        if (s.finished || !s.handle || s.waitFrame >= time_.frameCount_) continue;
        // Only waits in seconds look at the clock; every other kind is due on the next frame.
        const bool due = s.wait.kind != WaitRequest::Kind::Seconds ||
                         time_.time_ - s.waitStart + waitSlack(s.wait.seconds) >= s.wait.seconds;
        if (due) resume(s);
    }
    // Entries are erased only after the loop, because erasing inside it would shift the indices.
    sequences_.erase(
        std::remove_if(sequences_.begin(), sequences_.end(), [](const auto& s) { return !s->handle; }),
        sequences_.end());
}

void Engine::stopSequences(Component& owner) {
    // Keeps the common case cheap, as every deactivated or destroyed component comes through here.
    if (owner.sequenceCount_ == 0) return;
    for (auto& s : sequences_) {
        if (s->owner != &owner || !s->handle) continue;
        s->finished = true;
        --owner.sequenceCount_;
        s->owner = nullptr;
        // A sequence that stops itself is destroyed once it has suspended (in resume()).
        if (!s->running) {
            s->handle.destroy();
            s->handle = {};
        }
    }
}

// ---------------------------------------------------------------- delayed calls

void Engine::invoke(Component& owner, std::string_view name, double delay) {
    // The operation is looked up now, so a wrong name is reported where the call was requested and
    // not when it falls due.
    const OpInfo* op = owner.type_ ? owner.type_->op(name) : nullptr;
    if (!op) {
        log_.error(std::string(owner.typeName()) + " has no operation '" + std::string(name) +
                   "' to call later");
        return;
    }
    // The time is moved forward by the float rounding: a delay of 2 s falls due 0.000002 s early.
    // The frame number stored below keeps even a zero delay from running in the frame that asked
    // for it.
    const double due = time_.time_ + delay - std::abs(delay) * kFloatRounding;  // as for waits
    invokes_.push_back({owner.weak_from_this(), op, due, time_.frameCount_, invokeOrder_++});
    ++owner.invokeCount_;
}

void Engine::cancelInvokes(const Component& owner) {
    // Most components destroyed have nothing waiting; a scan per destroyed component made
    // destroying many of them quadratic.
    if (owner.invokeCount_ == 0) return;
    owner.invokeCount_ = 0;
    invokes_.erase(std::remove_if(invokes_.begin(), invokes_.end(),
                                  [&](const DelayedCall& d) {
                                      auto o = d.owner.lock();
                                      // Entries whose owner has already gone are swept out along
                                      // the way.
                                      return !o || o.get() == &owner;
                                  }),
                   invokes_.end());
}

void Engine::runDelayedCalls() {
    std::vector<DelayedCall> due;
    // Moves the calls that must still wait to the front and leaves the due ones behind them. The
    // order within each part is not kept, hence the sort below.
    auto keep = std::partition(invokes_.begin(), invokes_.end(), [&](const DelayedCall& d) {
        return d.frame >= time_.frameCount_ || time_.time_ + kTimeSlack < d.due;
    });
    due.assign(std::make_move_iterator(keep), std::make_move_iterator(invokes_.end()));
    // Due calls leave the queue before any of them runs, so an operation may call invoke() without
    // disturbing this pass.
    invokes_.erase(keep, invokes_.end());
    for (auto& d : due)
        if (auto owner = d.owner.lock(); owner && owner->invokeCount_ > 0) --owner->invokeCount_;
    std::stable_sort(due.begin(), due.end(), [](const DelayedCall& a, const DelayedCall& b) {
        // Earlier due times run first, and equal ones in the order they were requested.
        return a.due != b.due ? a.due < b.due : a.order < b.order;
    });
    for (auto& d : due) {
        auto owner = d.owner.lock();
        // An earlier call in this batch may have destroyed the component or marked it for
        // destruction.
        if (owner && !owner->destroyPending_) call(*owner, *d.op);
    }
}

// ---------------------------------------------------------------- calls and errors

bool Engine::call(Component& component, const OpInfo& op, std::int32_t argument) {
    return guard(component, op.name, [&] { op.call(component, argument); });
}

// Finds a readable name for the reference that failed by comparing its address with the
// component's fields and their list elements, then with the static fields of all registered types.
std::string Engine::fieldName(const Component& component, const MissingReference& missing) const {
    auto& self = const_cast<Component&>(component);
    auto describeAt = [&](const std::string& name, const FieldOps& ops, void* at) -> std::string {
        if (at == missing.where) {
            // Index 3 in a list 'doors' of three elements gives 'doors[3] (past the end of 3)'.
            if (missing.listIndex)
                return name + "[" + std::to_string(missing.index) + "] (past the end of " +
                       std::to_string(missing.size) + ")";
            return name;
        }
        if (ops.element && ops.size) {
            const std::size_t n = ops.size(at);
            for (std::size_t i = 0; i < n; ++i)
                if (ops.at(at, i) == missing.where) return name + "[" + std::to_string(i) + "]";
        }
        return {};
    };
    if (component.type_) {
        for (const auto& f : component.type_->fields) {
            auto s = describeAt(f.name, *f.ops, f.access(self));
            if (!s.empty()) return s;
        }
    }
    // Statics carry their type's name in front, because they need not belong to the failing
    // component.
    for (const auto& [typeName, info] : TypeRegistry::instance().types()) {
        for (const auto& st : info->statics) {
            auto s = describeAt(st.name, *st.ops, st.address);
            if (!s.empty()) return typeName + "." + s;
        }
    }
    return missing.listIndex ? "a list index " + std::to_string(missing.index) : "a reference";
}

void Engine::reportMissing(const Component& component, std::string_view operation,
                           const MissingReference& missing) {
    const std::string field = fieldName(component, missing);
    const bool pastEnd = missing.listIndex;
    // Gives, for example, "Store.onFrame on 'Shop/Counter' stopped: target is missing". A bad list
    // index already explains itself, so it gets no ending.
    log_.error(std::string(component.typeName()) + "." + std::string(operation) + " on '" +
               component.object().path() + "' stopped: " + field + (pastEnd ? "" : " is missing"));
}

void Engine::reportFailure(const Component& component, std::string_view operation,
                           const std::exception& failure) {
    log_.error(std::string(component.typeName()) + "." + std::string(operation) + " on '" +
               component.object().path() + "' failed: " + failure.what());
}

}  // namespace ic
