#pragma once

#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

namespace host {

// The state a run keeps for the framework's static facades (an event bus's
// listeners, the registered singletons, the routine surrogates): one value
// per type, made on first use and owned by the host, so a new host starts
// clean and nothing outlives the run it served.
//
// Get<T>() is one index into a vector: each T gets a process-wide slot
// number the first time any run asks for it. Values go in the reverse of
// the order they were made; one made while others go is cleared as well.
class RunState {
public:
    RunState() = default;
    RunState(const RunState&) = delete;
    RunState& operator=(const RunState&) = delete;
    ~RunState() { Clear(); }

    template <class T>
    T& Get() {
        const std::size_t slot = SlotOf<T>();
        if (slot < values_.size()) [[likely]]
            if (void* value = values_[slot]) return *static_cast<T*>(value);
        return Make<T>(slot);
    }

    // The value of T, or nullptr when this run has not made one.
    template <class T>
    T* Find() const {
        const std::size_t slot = SlotOf<T>();
        return slot < values_.size() ? static_cast<T*>(values_[slot]) : nullptr;
    }

    // Destroys every value, last made first.
    void Clear() noexcept;

    std::size_t Count() const { return owned_.size(); }

private:
    struct Holder {
        virtual ~Holder() = default;
    };
    template <class T>
    struct HolderOf final : Holder {
        T value{};
    };
    struct Owned {
        std::size_t slot;
        std::unique_ptr<Holder> holder;
    };

    static std::size_t NextSlot();
    template <class T>
    static std::size_t SlotOf() {
        static const std::size_t slot = NextSlot();
        return slot;
    }

    template <class T>
    T& Make(std::size_t slot) {
        auto holder = std::make_unique<HolderOf<T>>();
        T& value = holder->value;
        if (values_.size() <= slot) values_.resize(slot + 1, nullptr);
        owned_.push_back({slot, std::move(holder)});
        values_[slot] = &value;
        return value;
    }

    std::vector<void*> values_;  // by slot
    std::vector<Owned> owned_;   // in the order made
};

}  // namespace host
