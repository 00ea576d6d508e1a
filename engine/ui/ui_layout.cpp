#include "engine/ui/ui_layout.hpp"

#include <algorithm>
#include <vector>

#include "engine/core/engine.hpp"
#include "engine/ui/widgets.hpp"

namespace ic {

Canvas Canvas::forScreen(Vec2 screenPixels) {
    Canvas c;
    if (screenPixels.x <= 0 || screenPixels.y <= 0) return c;
    c.scale = std::min(screenPixels.x / kReferenceCanvas.x, screenPixels.y / kReferenceCanvas.y);
    c.size = screenPixels / c.scale;
    return c;
}

namespace {

const Widget* ownWidget(const Object& o) {
    for (const auto& c : o.components())
        if (auto* w = dynamic_cast<const Widget*>(c.get()); w && w->enabled()) return w;
    return nullptr;
}

// Sort key among siblings: the object's own widget order, or for a plain grouping object
// (a panel root, a service's overlay root) the front-most order found beneath it.
int drawOrder(const Object& o) {
    if (const Widget* w = ownWidget(o)) return w->order;
    int order = 0;
    for (const auto& k : o.children()) order = std::max(order, drawOrder(*k));
    return order;
}

UiRect place(const Widget& w, const UiRect& parent) {
    Vec2 centre = parent.min + parent.size() * w.anchor + w.position;
    Vec2 size = w.size;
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
        if (!placed) rect = r, placed = true;
        fn(*w, r);
    }
    std::vector<const Object*> kids;
    kids.reserve(o.children().size());
    for (const auto& k : o.children()) kids.push_back(k.get());
    std::stable_sort(kids.begin(), kids.end(),
                     [](auto* a, auto* b) { return drawOrder(*a) < drawOrder(*b); });
    for (const Object* k : kids) walk(*k, rect, fn);
}

}  // namespace

UiRect widgetRect(const Widget& widget, const Canvas& canvas) {
    UiRect parent{{0, 0}, canvas.size};
    std::vector<const Widget*> chain;
    for (const Object* o = widget.object().parent(); o; o = o->parent())
        if (const Widget* w = ownWidget(*o)) chain.push_back(w);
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
        if (dynamic_cast<const ModalLayer*>(it->widget)) return nullptr;
        if (!it->rect.contains(point)) continue;
        if (dynamic_cast<const Image*>(it->widget)) return nullptr;
        return const_cast<Button*>(static_cast<const Button*>(it->widget));
    }
    return nullptr;
}

}  // namespace ic
