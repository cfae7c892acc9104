#pragma once

#include <cstddef>
#include <iterator>
#include <vector>

namespace host {

class Component;

// A read-only view of a list of components as type T (a type every listed
// component has). It shows the list as it is now: a change of hierarchy,
// activity or enabled state may change it, so copy it (ToVector) to keep it
// across calls that can make such changes.
template <class T>
class ComponentView {
public:
    class Iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = T*;
        using difference_type = std::ptrdiff_t;
        using pointer = T* const*;
        using reference = T*;

        Iterator() = default;
        explicit Iterator(Component* const* at) : at_(at) {}
        T* operator*() const { return static_cast<T*>(*at_); }
        Iterator& operator++() {
            ++at_;
            return *this;
        }
        Iterator operator++(int) {
            Iterator before = *this;
            ++at_;
            return before;
        }
        bool operator==(const Iterator&) const = default;

    private:
        Component* const* at_ = nullptr;
    };

    explicit ComponentView(const std::vector<Component*>& items) : items_(&items) {}

    std::size_t size() const { return items_->size(); }
    bool empty() const { return items_->empty(); }
    T* operator[](std::size_t index) const { return static_cast<T*>((*items_)[index]); }
    Iterator begin() const { return Iterator(items_->data()); }
    Iterator end() const { return Iterator(items_->data() + items_->size()); }
    std::vector<T*> ToVector() const { return std::vector<T*>(begin(), end()); }

private:
    const std::vector<Component*>* items_;
};

}  // namespace host
