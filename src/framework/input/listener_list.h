#pragma once

#include <algorithm>
#include <vector>

namespace Lumfield::Ostrel::Common::Input {

// The listeners of an input handler, told from the last added to the first.
// A listener added twice is told twice; removing takes out its first
// occurrence. A listener may remove others while being told: entries gone
// meanwhile are skipped, and so are empty ones.
template <class Listener>
class ListenerList {
public:
    void Add(Listener* listener) { listeners_.push_back(listener); }

    void Remove(Listener* listener) {
        if (const auto it = std::find(listeners_.begin(), listeners_.end(), listener); it != listeners_.end())
            listeners_.erase(it);
    }

    template <class Call>
    void ForEachLastToFirst(Call&& call) {
        for (std::size_t i = listeners_.size(); i-- > 0;) {
            if (i >= listeners_.size()) continue;  // a listener removed others
            if (Listener* listener = listeners_[i]) call(*listener);
        }
    }

private:
    std::vector<Listener*> listeners_;
};

}  // namespace Lumfield::Ostrel::Common::Input
