/*
 * Turns the scene's widgets into canvas rectangles in back-to-front order. place() needs the
 * parent's rectangle first, so every traversal goes from the outermost object inwards. walk()
 * serves forEachWidget and, through it, buttonAt, while flatten() writes the same order into the
 * list that UiDrawList keeps; its update() walks the scene again only when that list is out of
 * date. Both traversals must keep the same sorting and the same choice of holder, or taps would
 * land on something other than what is drawn.
 */
#include "engine/ui/ui_layout.hpp"

#include <algorithm>
#include <vector>

#include "engine/core/engine.hpp"
#include "engine/ui/widgets.hpp"

namespace ic {

Canvas Canvas::forScreen(Vec2 screenPixels) {
    Canvas c;
    if (screenPixels.x <= 0 || screenPixels.y <= 0) return c;
    // The smaller ratio makes the whole reference fit. A 2400 x 1080 screen gives min(1.875, 1.5)
    // = 1.5, so the canvas is 1600 x 720.
    c.scale = std::min(screenPixels.x / kReferenceCanvas.x, screenPixels.y / kReferenceCanvas.y);
    c.size = screenPixels / c.scale;
    return c;
}

namespace {

// The first enabled widget in component order stands for the object: its rectangle is the one the
// children are anchored in, the same choice walk makes with `placed`.
const Widget* ownWidget(const Object& o) {
    for (const auto& c : o.components())
        if (auto* w = dynamic_cast<const Widget*>(c.get()); w && w->enabled()) return w;
    return nullptr;
}

// Sort key among siblings: the object's own widget order, or for a plain grouping object
// (a panel root, a service's overlay root) the front-most order found beneath it.
int drawOrder(const Object& o) {
    if (const Widget* w = ownWidget(o)) return w->order;
    // Starting from 0 means a group whose widgets all have negative orders still sorts as 0.
    // Inactive children count too.
    int order = 0;
    for (const auto& k : o.children()) order = std::max(order, drawOrder(*k));
    return order;
}

// On an axis from 0 to 1280, anchor 1, position -100 and size 160 put the centre at 1180 and the
// widget from 1100 to 1260.
UiRect place(const Widget& w, const UiRect& parent) {
    Vec2 centre = parent.min + parent.size() * w.anchor + w.position;
    Vec2 size = w.size;
    // Anchor and position no longer matter on a stretched axis. A size of 20 in a parent 1280 wide
    // gives 1240, from 20 to 1260.
    if (w.stretch.x > 0)
        centre.x = (parent.min.x + parent.max.x) * 0.5f, size.x = parent.size().x - 2 * w.size.x;
    if (w.stretch.y > 0)
        centre.y = (parent.min.y + parent.max.y) * 0.5f, size.y = parent.size().y - 2 * w.size.y;
    return {centre - size * 0.5f, centre + size * 0.5f};
}

void walk(const Object& o, const UiRect& parentRect,
          const std::function<void(const Widget&, const UiRect&)>& fn) {
    if (!o.activeInHierarchy()) return;
    UiRect rect = parentRect;
    bool placed = false;
    for (const auto& c : o.components()) {
        const auto* w = dynamic_cast<const Widget*>(c.get());
        if (!w || !w->enabled()) continue;
        const UiRect r = place(*w, parentRect);
        // Only the first enabled widget passes its rectangle on to the children; further ones on
        // the same object are placed in the parent's rectangle as well.
        if (!placed) rect = r, placed = true;
        fn(*w, r);
    }
    // Pointers are sorted instead of the children themselves: the scene's own order must stay, as
    // it settles ties.
    std::vector<const Object*> kids;
    kids.reserve(o.children().size());
    for (const auto& k : o.children()) kids.push_back(k.get());
    std::stable_sort(kids.begin(), kids.end(),
                     [](auto* a, auto* b) { return drawOrder(*a) < drawOrder(*b); });
    for (const Object* k : kids) walk(*k, rect, fn);
}

WidgetKind kindOf(const Widget& w) {
    if (dynamic_cast<const Image*>(&w)) return WidgetKind::Image;
    if (dynamic_cast<const Button*>(&w)) return WidgetKind::Button;
    if (dynamic_cast<const Label*>(&w)) return WidgetKind::Label;
    if (dynamic_cast<const ModalLayer*>(&w)) return WidgetKind::ModalLayer;
    return WidgetKind::Other;
}

// The same walk as `walk`, flattened: each widget with the index of the one whose rectangle
// holds it. Only live widgets: one that is not live is never kept, so it cannot be destroyed
// unseen while the list holds it.
template <class Fn>
void flatten(const Object& o, int parentItem, int& next, const Fn& fn) {
    if (!o.activeInHierarchy()) return;
    int holder = parentItem;
    bool placed = false;
    for (const auto& c : o.components()) {
        const auto* w = dynamic_cast<const Widget*>(c.get());
        if (!w || !w->live()) continue;
        fn(*w, parentItem);
        // `next` is the index the widget just handed to fn has in the list, so it is taken before
        // the count goes up.
        if (!placed) holder = next, placed = true;
        ++next;
    }
    std::vector<const Object*> kids;
    kids.reserve(o.children().size());
    for (const auto& k : o.children()) kids.push_back(k.get());
    std::stable_sort(kids.begin(), kids.end(),
                     [](auto* a, auto* b) { return drawOrder(*a) < drawOrder(*b); });
    for (const Object* k : kids) flatten(*k, holder, next, fn);
}

}  // namespace

bool UiDrawList::stale() const {
    // The generation is compared first: the widget pointers below may be followed only while no
    // widget has gone live or stopped being live since the walk.
    if (generation_ != Widget::liveGeneration()) return true;
    for (std::size_t i = 0; i < items_.size(); ++i) {
        const Widget& w = *items_[i].widget;
        if (w.order != sources_[i].order || w.object().parent() != sources_[i].parent) return true;
    }
    return false;
}

bool UiDrawList::update(const Engine& engine, const Canvas& canvas) {
    const bool rebuild = engine_ != &engine || stale();
    if (rebuild) {
        engine_ = &engine;
        generation_ = Widget::liveGeneration();
        items_.clear();
        sources_.clear();
        std::vector<const Object*> roots;
        for (const auto& r : engine.roots()) roots.push_back(r.get());
        std::stable_sort(roots.begin(), roots.end(),
                         [](auto* a, auto* b) { return drawOrder(*a) < drawOrder(*b); });
        // One counter runs through all the roots, because the holder indexes point into a single
        // list.
        int next = 0;
        for (const Object* r : roots)
            flatten(*r, -1, next, [&](const Widget& w, int parentItem) {
                items_.push_back({&w, kindOf(w), {}});
                sources_.push_back({w.object().parent(), w.order, parentItem});
            });
    }
    const UiRect screen{{0, 0}, canvas.size};
    firstShown_ = 0;
    backdrop_.reset();
    // A holder comes before the items it holds, so its rectangle is already the new one when
    // theirs are placed from it.
    for (std::size_t i = 0; i < items_.size(); ++i) {
        const int holder = sources_[i].parentItem;
        items_[i].rect =
            place(*items_[i].widget, holder < 0 ? screen : items_[static_cast<std::size_t>(holder)].rect);
        if (items_[i].kind != WidgetKind::Image) continue;
        const auto& image = static_cast<const Image&>(*items_[i].widget);
        const UiRect& r = items_[i].rect;
        // Later items are in front, so the last match wins and replaces an earlier one. An image
        // with a file does not count, since its picture may have clear parts. The covering image
        // itself is left out of the shown items; its colour stands in for it.
        if (image.file.empty() && image.color.a >= 1 && r.min.x <= 0 && r.min.y <= 0 &&
            r.max.x >= screen.max.x && r.max.y >= screen.max.y) {
            firstShown_ = i + 1;
            backdrop_ = image.color;
        }
    }
    return rebuild;
}

// The span points into items_, so it must not be kept past the next update. It is empty when the
// covering image is the last item.
std::span<const UiDrawList::Item> UiDrawList::shown() const {
    return std::span<const Item>(items_).subspan(firstShown_);
}

std::optional<Color> UiDrawList::backdrop() const { return backdrop_; }

UiRect widgetRect(const Widget& widget, const Canvas& canvas) {
    UiRect parent{{0, 0}, canvas.size};
    std::vector<const Widget*> chain;
    for (const Object* o = widget.object().parent(); o; o = o->parent())
        if (const Widget* w = ownWidget(*o)) chain.push_back(w);
    // The chain was gathered from the nearest ancestor outwards, so it is placed in reverse,
    // starting at the canvas. Activity is not asked for: a widget on an inactive object gets a
    // rectangle too.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) parent = place(**it, parent);
    return place(widget, parent);
}

void forEachWidget(const Engine& engine, const Canvas& canvas,
                   const std::function<void(const Widget&, const UiRect&)>& fn) {
    const UiRect screen{{0, 0}, canvas.size};
    std::vector<const Object*> roots;
    for (const auto& r : engine.roots()) roots.push_back(r.get());
    std::stable_sort(roots.begin(), roots.end(),
                     [](auto* a, auto* b) { return drawOrder(*a) < drawOrder(*b); });
    for (const Object* r : roots) walk(*r, screen, fn);
}

// Gathers whatever can take a tap from back to front, then reads the list from its end so that the
// front-most decides. `interactable` is not looked at here: a button that is switched off still
// takes the tap, and press() then refuses it.
Button* buttonAt(const Engine& engine, const Canvas& canvas, Vec2 point) {
    struct Hit {
        const Widget* widget;
        UiRect rect;
    };
    std::vector<Hit> drawn;
    forEachWidget(engine, canvas, [&](const Widget& w, const UiRect& r) {
        const auto* image = dynamic_cast<const Image*>(&w);
        if (dynamic_cast<const Button*>(&w) || dynamic_cast<const ModalLayer*>(&w) ||
            (image && image->blocksTaps))
            drawn.push_back({&w, r});
    });
    for (auto it = drawn.rbegin(); it != drawn.rend(); ++it) {
        // Buttons inside the layer are drawn after it, so they have been tried by now.
        if (dynamic_cast<const ModalLayer*>(it->widget)) return nullptr;
        if (!it->rect.contains(point)) continue;
        if (dynamic_cast<const Image*>(it->widget)) return nullptr;
        return const_cast<Button*>(static_cast<const Button*>(it->widget));
    }
    return nullptr;
}

}  // namespace ic
