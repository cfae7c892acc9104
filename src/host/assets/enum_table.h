#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace host {

// The value names of an enumeration, as assets spell them. Declare one next
// to the enumeration, in its namespace, with HOST_ENUM_NAMES:
//
//     enum class LevelType { Normal = 0, Tutorial = 1, Bonus = 2 };
//     HOST_ENUM_NAMES(LevelType, Normal, Tutorial, Bonus)
//
// (it defines `DescribeEnum(LevelType)`, which field codecs find by
// argument-dependent lookup), or write that function by hand with a table.
template <class E>
class EnumTable {
public:
    EnumTable(std::initializer_list<std::pair<E, std::string>> entries) : entries_(entries) {}

    // From the values and the stringised list of their names ("A, B, C").
    static EnumTable FromList(std::initializer_list<E> values, std::string_view names) {
        EnumTable table({});
        auto value = values.begin();
        while (value != values.end()) {
            const std::size_t comma = names.find(',');
            std::string_view name = names.substr(0, comma);
            while (!name.empty() && name.front() == ' ') name.remove_prefix(1);
            while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
            table.entries_.emplace_back(*value++, std::string(name));
            names = comma == std::string_view::npos ? std::string_view() : names.substr(comma + 1);
        }
        return table;
    }

    std::optional<E> FromName(std::string_view name) const {
        for (const auto& [value, known] : entries_)
            if (known == name) return value;
        return std::nullopt;
    }
    // The value's name, or empty when the value has none.
    std::string_view NameOf(E value) const {
        for (const auto& [known, name] : entries_)
            if (known == value) return name;
        return {};
    }
    // "A, B, C", for messages.
    std::string NameList() const {
        std::string out;
        for (const auto& entry : entries_) out += (out.empty() ? "" : ", ") + entry.second;
        return out;
    }
    const std::vector<std::pair<E, std::string>>& Entries() const { return entries_; }

private:
    std::vector<std::pair<E, std::string>> entries_;
};

}  // namespace host

// Defines `DescribeEnum(E)` for an enumeration whose values are listed by
// name. Use it in the enumeration's namespace (for an enumeration nested in a
// class: in the class's namespace, with the qualified name).
#define HOST_ENUM_NAMES(E, ...)                                                      \
    inline const ::host::EnumTable<E>& DescribeEnum(E) {            \
        static const ::host::EnumTable<E> table = [] {                               \
            using enum E;                                                            \
            return ::host::EnumTable<E>::FromList({__VA_ARGS__}, #__VA_ARGS__);       \
        }();                                                                         \
        return table;                                                                \
    }
