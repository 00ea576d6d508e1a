/*
 * Gives tests and scripts components they can drive and read back by name. Each describe binds
 * fields and operations to strings, and the registrations at the end name the component types.
 * Probe turns hooks and operations into log lines, while Ticker and Waiter keep their results in
 * fields to be read afterwards. Spawner and Director pass requests on to the engine and its
 * services. Sequences resume across frames, so their results appear some time after the operation
 * that started them has returned.
 */
#include "tests/support/testkit.hpp"

#include "engine/audio/audio.hpp"
#include "engine/browser/browser.hpp"

namespace ic {

// ---------------------------------------------------------------- Probe

std::int32_t Probe::pokes = 0;
// Shared by all probes, like pokes. No probe hook assigns or clears either one, so values carry
// over from one probe to the next.
Ref<Object> Probe::spot;

void Probe::describe(Describe<Probe>& d) {
    d.field("count", &Probe::count)
        .field("speed", &Probe::speed)
        .field("flag", &Probe::flag)
        .field("note", &Probe::note)
        .field("offset", &Probe::offset)
        .field("tint", &Probe::tint)
        .field("target", &Probe::target)
        .field("peer", &Probe::peer)
        .field("targets", &Probe::targets)
        .field("numbers", &Probe::numbers)
        .field("quiet", &Probe::quiet)
        .field("delay", &Probe::delay)
        .field("later", &Probe::later)
        .field("url", &Probe::url);
    // These strings are separate from the C++ names: renaming a method leaves callers by name
    // working, while changing a string breaks them.
    d.op("Poke", &Probe::poke)
        .op("Add", &Probe::add)
        .op("Run", &Probe::run)
        .op("Schedule", &Probe::schedule)
        .op("Reach", &Probe::reach)
        .op("Pick", &Probe::pick)
        .op("Aim", &Probe::aim)
        .op("ReachLater", &Probe::reachLater)
        .op("ReachStatic", &Probe::reachStatic)
        .op("Vanish", &Probe::vanish)
        .op("Halt", &Probe::halt)
        .op("Quit", &Probe::quit)
        .op("Open", &Probe::open);
    d.staticField("pokes", &Probe::pokes).staticField("spot", &Probe::spot);
}

void Probe::record(std::string_view event) const { log().write(object().path() + ":" + std::string(event)); }

void Probe::onFixedStep() {
    if (!quiet) record("onFixedStep");
}

void Probe::onFrame() {
    if (!quiet) record("onFrame");
}

void Probe::onLateFrame() {
    if (!quiet) record("onLateFrame");
}

void Probe::poke() {
    ++pokes;
    record("Poke");
}

void Probe::add(std::int32_t n) {
    count += n;
    record("Add " + std::to_string(n));
}

void Probe::run() { startSequence("Run", runSteps()); }

Sequence Probe::runSteps() {
    record("Run 0");
    // `delay` is read when this wait is reached, after "Run 0" is logged, not when the object is
    // created.
    co_await seconds(delay);
    record("Run 1");
    co_await nextFrame();
    record("Run 2");
}

void Probe::schedule() { invoke(later, delay); }

// Each of these does a first step, then uses a reference that may be empty.
void Probe::reach() {
    record("Reach begin");
    // The count goes up before the reference is used, so a handler cut short at the next line
    // still leaves count one higher and "Reach begin" without "Reach got" in the log.
    ++count;
    record("Reach got " + target->name());
}

void Probe::pick(std::int32_t index) {
    record("Pick begin");
    ++count;
    // The index is zero-based and used as given: with numbers 4 and 7, index 1 logs "Pick got 7".
    record("Pick got " + std::to_string(numbers[index]));
}

void Probe::aim(std::int32_t index) {
    record("Aim begin");
    ++count;
    // Two things must hold here: the index lies within the list, and the entry it picks refers to
    // an object.
    record("Aim got " + targets[index]->name());
}

void Probe::reachLater() { startSequence("ReachLater", reachSteps()); }

Sequence Probe::reachSteps() {
    record("ReachLater 0");
    co_await seconds(delay);
    record("ReachLater 1");
    ++count;
    // The target is looked up after the wait, so a change made to it during the delay decides what
    // is used.
    record("ReachLater got " + target->name());
    co_await nextFrame();
    record("ReachLater 2");
}

void Probe::reachStatic() {
    record("ReachStatic begin");
    ++count;
    record("ReachStatic got " + spot->name());
}

void Probe::vanish() { startSequence("Vanish", vanishSteps()); }

Sequence Probe::vanishSteps() {
    record("Vanish 0");
    object().setActive(false);
    // The rest of this step still runs; nothing after the next wait does.
    record("Vanish 1");
    co_await nextFrame();
    record("Vanish 2");
}

void Probe::halt() { stopSequences(); }

void Probe::quit() { startSequence("Quit", quitSteps()); }

Sequence Probe::quitSteps() {
    record("Quit 0");
    co_await nextFrame();
    // Called from within a running sequence. A C++ coroutine may not be destroyed while it
    // executes, so this one's frame has to last until the next wait.
    stopSequences();
    record("Quit 1");
    co_await nextFrame();
    record("Quit 2");
}

void Probe::open() {
    auto* browser = engine().service<Browser>();
    if (!browser) {
        log().error("Probe.Open: no browser");
        return;
    }
    browser->open(url);
}

// ---------------------------------------------------------------- Ticker

void Ticker::describe(Describe<Ticker>& d) {
    d.field("frames", &Ticker::frames)
        .field("lateFrames", &Ticker::lateFrames)
        .field("fixedSteps", &Ticker::fixedSteps)
        .field("lastFixed", &Ticker::lastFixed)
        .field("frameDelta", &Ticker::frameDelta)
        .field("fixedDelta", &Ticker::fixedDelta);
}

void Ticker::onFixedStep() {
    ++fixedSteps;
    ++fixedThisFrame_;
    fixedDelta = time().deltaTime();
}

void Ticker::onFrame() {
    ++frames;
    // Copy first, then reset. After three fixed steps lastFixed becomes 3 and the running counter
    // 0; a frame with no fixed step gives 0. Fixed steps that run after this hook count towards
    // the next frame.
    lastFixed = fixedThisFrame_;
    fixedThisFrame_ = 0;
    frameDelta = time().deltaTime();
}

// ---------------------------------------------------------------- Waiter

void Waiter::describe(Describe<Waiter>& d) {
    d.field("seconds", &Waiter::seconds)
        .field("oneFrame", &Waiter::oneFrame)
        .field("beganAt", &Waiter::beganAt)
        .field("resumedAt", &Waiter::resumedAt)
        .field("resumedTime", &Waiter::resumedTime);
    d.op("Begin", &Waiter::begin);
}

void Waiter::begin() {
    // Ends an earlier wait first, so that it cannot write its resume values over those of the new
    // one.
    stopSequences();
    beganAt = static_cast<std::int32_t>(time().frameCount());
    // -1 means not resumed yet, which keeps the previous wait's result from being taken for this
    // one.
    resumedAt = -1;
    resumedTime = -1;
    startSequence("Wait", waitOnce());
}

Sequence Waiter::waitOnce() {
    // The `seconds` field hides the function of the same name inside this class, hence the ic:: in
    // the other branch.
    if (oneFrame)
        co_await nextFrame();
    else
        co_await ic::seconds(seconds);
    // Subtracting beganAt gives the wait in frames: begun in 10 and resumed in 11 is 1.
    resumedAt = static_cast<std::int32_t>(time().frameCount());
    resumedTime = static_cast<float>(time().time());
}

// ---------------------------------------------------------------- Spawner

void Spawner::describe(Describe<Spawner>& d) {
    d.field("source", &Spawner::source).field("under", &Spawner::under).field("made", &Spawner::made);
    d.op("Spawn", &Spawner::spawn).op("DestroyLast", &Spawner::destroyLast);
}

// `source` must be set because it is dereferenced, while `under` is passed as a pointer and may be
// empty. New copies go at the end, so destroyLast removes the newest first.
void Spawner::spawn() { made.push_back(Ref<Object>(engine().spawn(*source, under.get()))); }

void Spawner::destroyLast() {
    if (made.empty()) return;
    // Destroy before removing the entry: with three copies this picks index 2, and popping first
    // would make it pick the one before. The empty check keeps the index from falling below zero.
    engine().destroy(*made[made.count() - 1]);
    made.pop_back();
}

// ---------------------------------------------------------------- Director

void Director::describe(Describe<Director>& d) {
    d.field("scene", &Director::scene).field("scale", &Director::scale).field("target", &Director::target);
    d.op("Load", &Director::load)
        .op("LoadNumber", &Director::loadNumber)
        .op("Keep", &Director::keep)
        .op("ApplyTimeScale", &Director::applyTimeScale)
        .op("SetVolume", &Director::setVolume)
        .op("DestroyTarget", &Director::destroyTarget)
        .op("Toggle", &Director::toggleTarget);
}

void Director::load() { engine().loadScene(scene); }

void Director::loadNumber(std::int32_t number) { engine().loadScene(static_cast<int>(number)); }

void Director::keep() { engine().keepAcrossLoads(object()); }

// Changing the `scale` field has no effect on game time until this runs.
void Director::applyTimeScale() { time().setTimeScale(scale); }

void Director::setVolume(std::int32_t percent) {
    // 50 becomes 0.5 and 100 becomes 1, with no limit applied here, so 150 is passed on as 1.5.
    // Without an audio service nothing happens and nothing is logged.
    if (auto* audio = engine().service<Audio>()) audio->setVolume(static_cast<float>(percent) / 100.0f);
}

void Director::destroyTarget() { engine().destroy(*target); }

void Director::toggleTarget() { target->setActive(!target->activeSelf()); }

IC_REGISTER_COMPONENT(Probe);
IC_REGISTER_COMPONENT(Ticker);
IC_REGISTER_COMPONENT(Waiter);
IC_REGISTER_COMPONENT(Spawner);
IC_REGISTER_COMPONENT(Director);

}  // namespace ic
