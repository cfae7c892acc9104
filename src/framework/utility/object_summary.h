#pragma once

#include <string>
#include <string_view>

#include "framework/utility/summary_text.h"

namespace Lumfield::Ostrel::Common::Utility {

// Collects a value's public members for ToObjectSummaryString. A record lists
// its members, in declaration order, in a member function
//
//   void ListMembers(MemberListing& listing) const {
//       listing.Property("LevelIndex", LevelIndex());
//       listing.Field("DebugMenu", DebugMenu);
//   }
//
// Properties come out before fields, whatever order they are listed in.
class MemberListing {
public:
    template <class T>
    void Property(std::string_view name, const T& value) {
        AppendLine(properties_, name, SummaryText(value));
    }
    template <class T>
    void Field(std::string_view name, const T& value) {
        AppendLine(fields_, name, SummaryText(value));
    }

    std::string Text() const { return properties_ + fields_; }

private:
    static void AppendLine(std::string& out, std::string_view name, const std::string& value) {
        out.append(name);
        out += ": ";
        out += value;
        out += '\n';
    }

    std::string properties_;
    std::string fields_;
};

template <class T>
concept HasMemberListing = requires(const T& value, MemberListing& listing) { value.ListMembers(listing); };

namespace Extensions {

// One line "<name>: <value>" per public property, then per public field, each
// ending in a line break. A value that lists no members gives the empty text.
template <class T>
std::string ToObjectSummaryString(const T& value) {
    if constexpr (HasMemberListing<T>) {
        MemberListing listing;
        value.ListMembers(listing);
        return listing.Text();
    } else {
        return {};
    }
}

}  // namespace Extensions

}  // namespace Lumfield::Ostrel::Common::Utility
