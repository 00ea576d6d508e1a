#pragma once
// Checked references and lists. Game code uses them like pointers and arrays; a use
// of an empty reference (never set, set to null, or its target destroyed) or an
// index past the end throws MissingReference, which the engine catches at the
// boundary of the hook, button, delayed call or sequence that is running: that
// handler stops at that step, the earlier steps stay done, and one error line
// names the component, the operation and the field.

#include <cstddef>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace ic {

class Object;
class Component;

struct MissingReference {
    const void* where;     // address of the Ref or List that was used
    bool listIndex;        // an index outside a list rather than an empty reference
    std::ptrdiff_t index;  // the index that was asked for
    std::size_t size;      // the list's length
};

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T& target) : target_(weakOf(target)) {}
    Ref(T* target) {
        if (target) target_ = weakOf(*target);
    }

    // The target, or nullptr when empty or destroyed.
    T* get() const { return target_.lock().get(); }
    explicit operator bool() const { return !target_.expired(); }
    bool empty() const { return target_.expired(); }

    T& operator*() const { return checked(); }
    T* operator->() const { return &checked(); }

    bool operator==(const Ref& other) const { return get() == other.get(); }
    bool operator==(const T* other) const { return get() == other; }

    void reset() { target_.reset(); }

private:
    T& checked() const {
        T* t = get();
        if (!t) throw MissingReference{this, false, 0, 0};
        return *t;
    }
    static std::weak_ptr<T> weakOf(T& target);

    std::weak_ptr<T> target_;
};

// A list whose element access is checked: an index past the end throws MissingReference.
template <class T>
class List : public std::vector<T> {
public:
    using std::vector<T>::vector;

    T& operator[](std::ptrdiff_t i) { return this->std::vector<T>::operator[](checkedIndex(i)); }
    const T& operator[](std::ptrdiff_t i) const { return this->std::vector<T>::operator[](checkedIndex(i)); }
    int count() const { return static_cast<int>(this->size()); }

private:
    std::size_t checkedIndex(std::ptrdiff_t i) const {
        if (i < 0 || static_cast<std::size_t>(i) >= this->size())
            throw MissingReference{this, true, i, this->size()};
        return static_cast<std::size_t>(i);
    }
};

}  // namespace ic
