/*
 * Connects the typed preference entries to the current host's preference store. Each entry type
 * passes its base a getter and a setter, and the base runs them on every read and write. Since
 * they call Store() when they run, building an entry needs no host, but reading, writing or
 * deleting through it does.
 */
#include "framework/core/player_prefs_entry.h"

#include <variant>

#include "host/host.h"

namespace Lumfield::Ostrel::Common::PlayerPrefsUtils {

namespace {
// Looked up anew on each call, so a long-lived entry follows whichever host is current and holds
// no reference to an earlier one.
host::PreferenceStore& Store() { return host::Host::Current().Preferences(); }
}  // namespace

namespace detail {
// These two plain functions let the templates in the header reach the store without including the
// host's headers there.
bool StoreHasKey(const std::string& key) { return Store().HasKey(key); }
void StoreDeleteKey(const std::string& key) { Store().DeleteKey(key); }
}  // namespace detail

// The default takes the same route as a stored value: true goes in as 1 and, when the key is
// missing, comes back as 1 and reads as true.
bool PlayerPrefsEntryBool::GetBool(const std::string& key, bool defaultValue) {
    return Store().GetInt(key, defaultValue ? 1 : 0) != 0;
}

void PlayerPrefsEntryBool::SetBool(const std::string& key, bool value) { Store().SetInt(key, value ? 1 : 0); }

PlayerPrefsEntryInt::PlayerPrefsEntryInt(std::string key, std::int32_t defaultValue)
    : PlayerPrefsEntryBase(
          std::move(key), [](const std::string& k, std::int32_t fallback) { return Store().GetInt(k, fallback); },
          [](const std::string& k, std::int32_t value) { Store().SetInt(k, value); }, defaultValue) {}

PlayerPrefsEntryFloat::PlayerPrefsEntryFloat(std::string key, float defaultValue)
    : PlayerPrefsEntryBase(
          std::move(key), [](const std::string& k, float fallback) { return Store().GetFloat(k, fallback); },
          [](const std::string& k, float value) { Store().SetFloat(k, value); }, defaultValue) {}

PlayerPrefsEntryString::PlayerPrefsEntryString(std::string key, std::optional<std::string> defaultValue)
    : PlayerPrefsEntryBase(
          std::move(key),
          [](const std::string& k, std::optional<std::string> fallback) -> std::optional<std::string> {
              // The store's string fallback cannot say "no string", so ask for the value itself.
              const auto stored = Store().Get(k);
              // A value of another type, such as an integer under this key, is treated like a
              // missing one and yields the fallback.
              if (stored && std::holds_alternative<std::string>(*stored)) return std::get<std::string>(*stored);
              return fallback;
          },
          [](const std::string& k, std::optional<std::string> value) { Store().SetString(k, value.value_or("")); },
          std::move(defaultValue)) {}

}  // namespace Lumfield::Ostrel::Common::PlayerPrefsUtils
