#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>

namespace Lumfield::Ostrel::Common::PlayerPrefsUtils {

// Reads the store: the value under `key`, or `defaultValue` when it is absent.
template <class TValue>
using PlayerPrefsGetter = std::function<TValue(const std::string& key, TValue defaultValue)>;
// Writes the store.
template <class TValue>
using PlayerPrefsSetter = std::function<void(const std::string& key, TValue value)>;

// A typed handle on one key of the current host's preference store. It keeps
// no copy of the value: every read goes to the store.
template <class TValue>
class PlayerPrefsEntryBase {
public:
    // Told (old value, new value) after each write; may be empty.
    using OnValueSetDelegate = std::function<void(TValue oldValue, TValue newValue)>;

    // The store key.
    const std::string Key;
    OnValueSetDelegate OnValueSet;

    // True when the store holds the key; nothing else is consulted.
    bool HasValue() const;
    // The stored value; a missing key reads as the default.
    TValue Value() const { return _getter(Key, _defaultValue); }
    // Writes through the setter, then tells OnValueSet (old, new). No
    // comparison: an equal value is still written and still announced.
    void SetValue(TValue value) {
        TValue oldValue = Value();
        _setter(Key, value);
        if (OnValueSet) OnValueSet(std::move(oldValue), std::move(value));
    }
    // Removes the key from the store, without telling OnValueSet.
    void Delete();

protected:
    // Stores its arguments and touches nothing in the store.
    PlayerPrefsEntryBase(std::string key, PlayerPrefsGetter<TValue> getter, PlayerPrefsSetter<TValue> setter,
                         TValue defaultValue = TValue{})
        : Key(std::move(key)),
          _getter(std::move(getter)),
          _setter(std::move(setter)),
          _defaultValue(std::move(defaultValue)) {}
    ~PlayerPrefsEntryBase() = default;

private:
    const PlayerPrefsGetter<TValue> _getter;
    const PlayerPrefsSetter<TValue> _setter;
    const TValue _defaultValue;
};

namespace detail {
bool StoreHasKey(const std::string& key);
void StoreDeleteKey(const std::string& key);
}  // namespace detail

template <class TValue>
bool PlayerPrefsEntryBase<TValue>::HasValue() const {
    return detail::StoreHasKey(Key);
}

template <class TValue>
void PlayerPrefsEntryBase<TValue>::Delete() {
    detail::StoreDeleteKey(Key);
}

// A bool stored as the integer 1 or 0; any non-zero integer reads as true.
class PlayerPrefsEntryBool final : public PlayerPrefsEntryBase<bool> {
public:
    explicit PlayerPrefsEntryBool(std::string key) : PlayerPrefsEntryBool(std::move(key), false) {}
    PlayerPrefsEntryBool(std::string key, bool defaultValue)
        : PlayerPrefsEntryBase(std::move(key), &GetBool, &SetBool, defaultValue) {}

private:
    static bool GetBool(const std::string& key, bool defaultValue = false);
    static void SetBool(const std::string& key, bool value);
};

class PlayerPrefsEntryInt final : public PlayerPrefsEntryBase<std::int32_t> {
public:
    explicit PlayerPrefsEntryInt(std::string key) : PlayerPrefsEntryInt(std::move(key), 0) {}
    PlayerPrefsEntryInt(std::string key, std::int32_t defaultValue);
};

class PlayerPrefsEntryFloat final : public PlayerPrefsEntryBase<float> {
public:
    explicit PlayerPrefsEntryFloat(std::string key) : PlayerPrefsEntryFloat(std::move(key), 0.0f) {}
    PlayerPrefsEntryFloat(std::string key, float defaultValue);
};

// A string entry; its default when not given is no string (std::nullopt).
// Writing no string stores the empty text.
class PlayerPrefsEntryString final : public PlayerPrefsEntryBase<std::optional<std::string>> {
public:
    explicit PlayerPrefsEntryString(std::string key) : PlayerPrefsEntryString(std::move(key), std::nullopt) {}
    PlayerPrefsEntryString(std::string key, std::optional<std::string> defaultValue);
};

}  // namespace Lumfield::Ostrel::Common::PlayerPrefsUtils
