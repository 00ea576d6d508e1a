#pragma once
// The engine: the loaded scene and its objects, the frame loop, timed sequences,
// delayed calls, scene loading and the error boundary for missing references.
//
// Frame order, kept everywhere (headless and windowed):
//   1. the clock advances: deltaTime = unscaled frame length x time scale;
//   2. fixed steps, as many as the accumulated scaled time allows (capped): each runs
//      the fixed hooks of started live components, then every subsystem's step
//      (the physics step and its contact events);
//   3. started hooks of live components not yet started (also those that become
//      live during this phase);
//   4. frame hooks;
//   5. due delayed calls, in the order they fall due (ties: order of scheduling), also
//      those of components whose object is inactive or that are disabled;
//   6. due timed sequences, in the order they were started;
//   7. after-frame hooks;
//   8. drawing (windowed only);
//   9. end of frame: destroys asked for during the frame, then a pending scene load.
// Within a phase components run in the order they became live.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/log.hpp"
#include "engine/core/object.hpp"
#include "engine/core/random.hpp"
#include "engine/core/sequence.hpp"
#include "engine/core/time.hpp"

namespace ic {

struct OpInfo;

// A service asked for with Engine::require that nobody provided.
struct MissingService : std::runtime_error {
    explicit MissingService(const std::type_info& type);
};

// A service that follows the engine's frame (physics, rendering, audio).
class Subsystem {
public:
    virtual ~Subsystem() = default;
    // After the fixed hooks of each fixed step.
    virtual void fixedStep(float) {}
    // A new scene's objects are in place, before their created hooks run.
    virtual void sceneLoaded() {}
    // The current scene is about to be torn down.
    virtual void sceneUnloading() {}
    // An object was put at a new pose in one step (Object::place).
    virtual void objectPlaced(Object&) {}
};

class Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // Tears every object down (destroyed hooks run) while the services still exist;
    // the destructor does it too. Safe to call twice.
    void shutdown();

    Time& time() { return time_; }
    Log& log() { return log_; }
    Random& random() { return random_; }

    // ---- content and scenes ----
    void setContentRoot(std::filesystem::path root) { contentRoot_ = std::move(root); }
    const std::filesystem::path& contentRoot() const { return contentRoot_; }
    // Build list: number -> scene name.
    void setBuildList(std::vector<std::string> scenes) { buildList_ = std::move(scenes); }
    const std::vector<std::string>& buildList() const { return buildList_; }
    // Reads content/build.json; false with an error line when it is missing or malformed.
    bool loadBuildList();

    // Asks for a scene load at the end of the current frame (the last request wins).
    void loadScene(std::string_view name);
    void loadScene(int buildNumber);
    // Loads at once (start-up and tools). A scene file that fails to load leaves the
    // current scene as it was; the error names the file, object and field.
    bool loadSceneNow(std::string_view name, std::string* error = nullptr);
    const std::string& sceneName() const { return sceneName_; }
    // Build number of the loaded scene, or -1.
    int sceneNumber() const;
    bool loadPending() const { return pendingLoad_.has_value(); }

    // ---- objects ----
    // A new, active, empty object under `parent` (nullptr: a scene root).
    Object& createObject(std::string name, Object* parent = nullptr);
    // A copy of `source` and its subtree with every component and field value;
    // references inside the copied subtree point at the copy.
    Object& spawn(const Object& source, Object* parent = nullptr);
    Object& spawn(const Object& source, const Vec3& position, const Quat& rotation, Object* parent = nullptr);
    // Takes effect at the end of the frame.
    void destroy(Object& object);
    void destroy(Component& component);
    // The root of `object` survives scene loads.
    void keepAcrossLoads(Object& object);

    const std::vector<std::shared_ptr<Object>>& roots() const { return roots_; }
    // Object by path of names from a root.
    Object* findPath(std::string_view path) const;
    // First object active in the hierarchy with the tag, in scene order.
    Object* findTag(std::string_view tag) const;
    std::vector<Object*> findAllTagged(std::string_view tag) const;
    // A template of the loaded scene, by name.
    Object* findTemplate(std::string_view name) const;
    // Every scene object in scene order (roots in order, each depth first).
    void forEachObject(const std::function<void(Object&)>& fn) const;
    // First component of the type in scene order, active or not.
    Component* findComponent(std::string_view typeName) const;
    template <class T>
    T* findComponent() const {
        T* found = nullptr;
        forEachObject([&](Object& o) {
            if (!found) found = o.get<T>();
        });
        return found;
    }

    // ---- the frame ----
    void frame(double unscaledSeconds);
    void setDrawCallback(std::function<void()> draw) { draw_ = std::move(draw); }

    // ---- services ----
    template <class T>
    void provide(T* service) {
        services_[typeid(T)] = service;
    }
    // nullptr when nobody provided one (for code that tolerates its absence).
    template <class T>
    T* service() const {
        auto it = services_.find(typeid(T));
        return it == services_.end() ? nullptr : static_cast<T*>(it->second);
    }
    // The service, or MissingService naming the type ("no Store service").
    template <class T>
    T& require() const {
        if (T* s = service<T>()) return *s;
        throw MissingService(typeid(T));
    }
    void addSubsystem(Subsystem& subsystem) { subsystems_.push_back(&subsystem); }
    void removeSubsystem(Subsystem& subsystem);

    // ---- operations by name and the error boundary ----
    // Runs `fn` for `component`; a missing reference, or any other exception, stops it with one
    // error line naming the component, its object and the operation. Nothing else is stopped.
    template <class F>
    bool guard(Component& component, std::string_view operation, F&& fn) {
        try {
            fn();
            return true;
        } catch (const MissingReference& missing) {
            reportMissing(component, operation, missing);
        } catch (const std::exception& failure) {
            reportFailure(component, operation, failure);
        }
        return false;
    }
    // Calls a described operation (a button's wired call, a delayed call, the console).
    bool call(Component& component, const OpInfo& op, std::int32_t argument = 0);
    void reportMissing(const Component& component, std::string_view operation,
                       const MissingReference& missing);
    void reportFailure(const Component& component, std::string_view operation, const std::exception& failure);
    // Name of the field (or static field) at `address` on `component`, for error lines.
    std::string fieldName(const Component& component, const MissingReference& missing) const;

    // What is waiting: the console's `sequences` and `delayed-calls` queries.
    std::size_t sequenceCount() const;
    std::size_t delayedCallCount() const { return invokes_.size(); }

private:
    friend class Object;
    friend class Component;

    struct RunningSequence {
        Component* owner;
        std::string name;
        Sequence::Handle handle;
        WaitRequest wait;
        double waitStart = 0;
        std::int64_t waitFrame = 0;
        bool running = false;
        bool finished = false;
    };
    struct DelayedCall {
        std::weak_ptr<Component> owner;
        const OpInfo* op;
        double due;
        std::int64_t frame;
        std::uint64_t order;
    };
    enum HookList { kFrameList, kLateList, kFixedList, kListCount };

    // Activation and liveness
    void activationChanged(Object& object);
    // Several subtrees at once: every flag is set before the first hook runs.
    void activationChanged(const std::vector<Object*>& objects);
    void goLive(Component& c);
    void goDead(Component& c);
    void attachComponent(Object& object, Component& c);
    void listRemove(HookList list, Component& c);
    void compact(HookList list);
    template <class Hook>
    void runList(HookList list, std::string_view name, Hook hook);

    // Phases
    void runStarts();
    void runDelayedCalls();
    void runSequences();
    void resume(RunningSequence& s);
    void endOfFrame();

    // Sequences and delayed calls
    void startSequence(Component& owner, std::string_view name, Sequence sequence);
    void stopSequences(Component& owner);
    void invoke(Component& owner, std::string_view name, double delay);
    void cancelInvokes(const Component& owner);

    // Destruction and unloading
    void destroyNow(Object& object);
    void destroyComponentNow(Component& c);
    // Runs the deactivation and destroyed hooks of a subtree; the caller frees it after
    // dropDestroyedStarts() while it is still alive.
    void tearDown(Object& object);
    void dropDestroyedStarts();
    void unloadScene();

    std::shared_ptr<Object> cloneTree(const Object& source);
    Object& adopt(std::shared_ptr<Object> copy, Object* parent, const std::pair<Vec3, Quat>* pose);
    static void markInScene(Object& object, bool inScene);

    Time time_;
    Log log_;
    Random random_;

    std::filesystem::path contentRoot_;
    std::vector<std::string> buildList_;
    std::string sceneName_;
    std::optional<std::string> pendingLoad_;

    std::vector<std::shared_ptr<Object>> roots_;
    std::vector<std::shared_ptr<Object>> templates_;

    std::vector<Component*> lists_[kListCount];
    std::size_t holes_[kListCount] = {};
    std::vector<Component*> pendingStart_;

    std::vector<std::unique_ptr<RunningSequence>> sequences_;
    std::vector<DelayedCall> invokes_;
    std::uint64_t invokeOrder_ = 0;

    std::vector<std::weak_ptr<Object>> destroyQueue_;
    std::vector<std::weak_ptr<Component>> destroyComponentQueue_;

    std::unordered_map<std::type_index, void*> services_;
    std::vector<Subsystem*> subsystems_;
    std::function<void()> draw_;
};

}  // namespace ic
