/*
 * Holds the behaviour behind the widgets: which fields a scene can set, how a button's wired calls
 * are read, copied and shown as text, and what a press does. A wired call has its type, operation
 * and argument checked as it is read, and its target through a reference request, so press() needs
 * only to look up the operation and run it on a target that still exists. Enabling and disabling
 * widgets moves one shared counter, by which a kept draw list notices that it is out of date.
 */
#include "engine/ui/widgets.hpp"

#include <nlohmann/json.hpp>

#include "engine/core/content_file.hpp"
#include "engine/core/engine.hpp"

namespace ic {

void Widget::describe(Describe<Widget>& d) {
    d.field("anchor", &Widget::anchor).field("position", &Widget::position).field("size", &Widget::size);
    d.field("order", &Widget::order).field("stretch", &Widget::stretch);
}

// A derived widget that overrides this or onDisable must call the base method, or UiDrawList
// misses the change.
void Widget::onEnable() { ++liveGeneration_; }

// Counts up here too, not down: a disable followed by an enable must not bring back a number that
// a draw list has kept.
void Widget::onDisable() { ++liveGeneration_; }

void FieldCodec<WiredCall>::read(WiredCall& v, const Json& j, ReadContext& ctx) {
    if (!j.is_object() || !j.contains("target") || !j.contains("type") || !j.contains("op"))
        throw FieldError(
            "a wired call is {\"target\": path, \"type\": component, \"op\": operation, \"arg\": n}");
    if (!j["target"].is_string() || !j["type"].is_string() || !j["op"].is_string())
        throw FieldError("a wired call's target, type and op are texts");
    const std::string type = j["type"].get<std::string>();
    const TypeInfo* info = TypeRegistry::instance().find(type);
    if (!info) throw FieldError("unknown component type \"" + type + "\"");
    // Set before the reference is requested, because the callback compares the target's components
    // with it.
    v.type = info;
    v.operation = j["op"].get<std::string>();
    const OpInfo* op = info->op(v.operation);
    if (!op) throw FieldError(type + " has no operation \"" + v.operation + "\"");
    // Reset first, so reading over an earlier call without "arg" leaves no old argument behind.
    v.argument = 0;
    if (j.contains("arg")) {
        if (!op->takesInt) throw FieldError(type + "." + v.operation + " takes no argument");
        FieldCodec<std::int32_t>::read(v.argument, j["arg"], ctx);
    }
    // The callback gets the address of `v` back as its slot, so `v` must stay in place until the
    // reference is resolved. The component's type has to be the named one itself; if the object
    // has two of them, the first is taken.
    ctx.requestRef(&v, j["target"].get<std::string>(), [](void* slot, Object* target, std::string& why) {
        auto& call = *static_cast<WiredCall*>(slot);
        for (const auto& c : target->components()) {
            if (c->type() == call.type) {
                call.target = Ref<Component>(c.get());
                return true;
            }
        }
        why = "object '" + target->path() + "' has no " + call.type->name;
        return false;
    });
}

// Gives, for example, "Canvas/HUD:GameUI.Select_level(3)". An argument of 0 is left out, even when
// the scene wrote it.
std::string FieldCodec<WiredCall>::format(const WiredCall& v) {
    Component* c = v.target.get();
    std::string out = c ? c->object().path() + ":" + std::string(c->typeName()) : "none";
    out += "." + v.operation;
    if (v.argument) out += "(" + std::to_string(v.argument) + ")";
    return out;
}

void FieldCodec<WiredCall>::parse(WiredCall&, std::string_view, TextContext&) {
    throw FieldError("wired calls are set in the scene file");
}

void FieldCodec<WiredCall>::copy(WiredCall& d, const WiredCall& s, const RemapContext& ctx) {
    d.type = s.type;
    d.operation = s.operation;
    d.argument = s.argument;
    // The target goes through the context's mapping, so a button copied along with its target can
    // call the copy. A call without a target stays without one.
    d.target = Ref<Component>(s.target.get() ? ctx.mapComponent(s.target.get()) : nullptr);
}

namespace {
// An active modal layer in front of `button`, if any: one that does not hold it and whose
// order is at least that of the front-most layer holding it.
const Object* coveringLayer(const Button& button) {
    auto live = [](const Object& o) -> const ModalLayer* {
        auto* layer = o.get<ModalLayer>();
        return layer && layer->enabled() && o.activeInHierarchy() ? layer : nullptr;
    };
    bool held = false;
    std::int32_t heldOrder = 0;
    // All layers around the button are looked at and the highest order counts: inside layers of
    // order 2 and 5, it takes another layer of 5 or more to cover it.
    for (const Object* o = &button.object(); o; o = o->parent())
        if (const ModalLayer* layer = live(*o); layer && (!held || layer->order > heldOrder)) {
            held = true;
            heldOrder = layer->order;
        }
    const Object* cover = nullptr;
    button.engine().forEachObject([&](Object& o) {
        // Layers above the button in the tree hold it, so they cannot cover it. The first cover
        // met is kept; it need not be the front-most one.
        if (cover || button.object().isDescendantOf(o)) return;
        if (const ModalLayer* layer = live(o); layer && (!held || layer->order >= heldOrder)) cover = &o;
    });
    return cover;
}
}  // namespace

// Every refusal comes before the first change, so a press that returns false leaves the group's
// selection alone and runs no call.
bool Button::press(std::string* why) {
    if (!object().activeInHierarchy() || !enabled()) {
        if (why) *why = "button '" + object().path() + "' is not active";
        return false;
    }
    if (!interactable) {
        if (why) *why = "button '" + object().path() + "' is not interactable";
        return false;
    }
    if (const Object* cover = coveringLayer(*this)) {
        if (why) *why = "button '" + object().path() + "' is covered by '" + cover->path() + "'";
        return false;
    }
    // The choice is made before the calls run, so an operation they start already sees the new
    // selection. The search covers all roots and does not ask whether objects are active, so a
    // tile on a hidden panel is cleared too.
    if (!group.empty()) {
        std::vector<Object*> stack;
        for (const auto& r : engine().roots()) stack.push_back(r.get());
        while (!stack.empty()) {
            Object* o = stack.back();
            stack.pop_back();
            for (const auto& c : o->components())
                if (auto* b = dynamic_cast<Button*>(c.get()); b && b->group == group) b->selected = b == this;
            for (const auto& k : o->children()) stack.push_back(k.get());
        }
    }
    // Copy: a call may load a scene or destroy this button.
    const std::vector<WiredCall> calls(onTap.begin(), onTap.end());
    for (const WiredCall& call : calls) {
        // Looked up just before each call, as an earlier call may have removed the target. A
        // missing one is logged and the rest still run, so true means the press was accepted, not
        // that every call was made.
        Component* target = call.target.get();
        if (!target) {
            engine().log().error("button '" + object().path() + "': the target of " + call.operation +
                                 " is missing");
            continue;
        }
        if (const OpInfo* op = call.type->op(call.operation)) engine().call(*target, *op, call.argument);
    }
    return true;
}

void Button::describe(Describe<Button>& d) {
    d.inherit<Widget>();
    d.field("onTap", &Button::onTap).field("label", &Button::label).field("color", &Button::color);
    d.field("labelColor", &Button::labelColor).field("interactable", &Button::interactable);
    d.field("group", &Button::group).field("selected", &Button::selected);
    d.field("navigable", &Button::navigable).field("backAction", &Button::backAction);
    d.field("shortcut", &Button::shortcut);
}

void ModalLayer::describe(Describe<ModalLayer>& d) { d.inherit<Widget>(); }

void Label::describe(Describe<Label>& d) {
    d.inherit<Widget>();
    d.field("text", &Label::text).field("fontSize", &Label::fontSize).field("color", &Label::color);
    d.field("align", &Label::align);
}

void Image::describe(Describe<Image>& d) {
    d.inherit<Widget>();
    d.field("color", &Image::color)
        .field("file", &Image::file)
        .field("blocksTaps", &Image::blocksTaps)
        .check(&Image::loadProblem);
}

std::optional<FieldProblem> Image::loadProblem() const {
    if (file.empty()) return std::nullopt;
    if (std::string why = contentNameProblem(file); !why.empty()) return FieldProblem{"file", why};
    return std::nullopt;
}

// Widget has no registration here: its fields reach the scene through inherit<Widget>() in these
// four types.
IC_REGISTER_COMPONENT(Button);
IC_REGISTER_COMPONENT(ModalLayer);
IC_REGISTER_COMPONENT(Label);
IC_REGISTER_COMPONENT(Image);

}  // namespace ic
