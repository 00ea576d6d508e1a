/*
 * Looks up component types by name or by type id and fills its maps only when first asked.
 * Registrations wait in a queue; each lookup first runs that queue, and every queued description
 * hands its finished TypeInfo to insert(). The name map owns the entries, while the id map only
 * points at them.
 */
#include "engine/core/type_registry.hpp"

#include <cstdio>
#include <cstdlib>

namespace ic {

const FieldInfo* TypeInfo::field(std::string_view n) const {
    for (const auto& f : fields)
        if (f.name == n) return &f;
    return nullptr;
}

const OpInfo* TypeInfo::op(std::string_view n) const {
    for (const auto& o : ops)
        if (o.name == n) return &o;
    return nullptr;
}

const StaticInfo* TypeInfo::staticField(std::string_view n) const {
    for (const auto& s : statics)
        if (s.name == n) return &s;
    return nullptr;
}

TypeRegistry& TypeRegistry::instance() {
    static TypeRegistry registry;
    return registry;
}

void TypeRegistry::build() {
    // Descriptions run lazily, after every static registration has been queued.
    while (!pending_.empty()) {
        // Emptying the queue before running it lets a description register further types without
        // disturbing this loop; the outer loop then picks them up.
        auto todo = std::move(pending_);
        pending_.clear();
        for (auto& fn : todo) fn(*this);
    }
}

void TypeRegistry::insert(std::unique_ptr<TypeInfo> info) {
    // Two types under one name would make scene files and the console silently pick one.
    if (byName_.count(info->name)) {
        std::fprintf(stderr, "iron-convoy: two component types are registered as '%s'\n", info->name.c_str());
        std::abort();
    }
    // The plain pointer is taken before ownership moves into byName_ below.
    byId_[info->id] = info.get();
    byName_[info->name] = std::move(info);
}

const TypeInfo* TypeRegistry::find(std::string_view name) {
    build();
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second.get();
}

const TypeInfo* TypeRegistry::find(std::type_index id) {
    build();
    auto it = byId_.find(id);
    return it == byId_.end() ? nullptr : it->second;
}

const std::map<std::string, std::unique_ptr<TypeInfo>, std::less<>>& TypeRegistry::types() {
    build();
    return byName_;
}

}  // namespace ic
