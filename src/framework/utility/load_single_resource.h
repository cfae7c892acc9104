#pragma once

#include <string_view>

#include "framework/core/ostrel_exception.h"
#include "framework/utility/formatted_name.h"
#include "host/host.h"

namespace Lumfield::Ostrel::Common::Utility::Utils {

// The one asset of kind T at a resource path, across every resource root.
// None, or more than one, is an authoring error.
template <class T>
T& LoadSingleResource(std::string_view path) {
    const auto found = host::Host::Current().Assets().LoadAll<T>(path);
    if (found.empty())
        throw Core::OstrelCommonException("No instances of " + GetFormattedName<T>() +
                                          " found! Make sure an instance exists under the root of a Resources folder.");
    if (found.size() > 1)
        throw Core::OstrelCommonException(
            "Multiple instances of " + GetFormattedName<T>() +
            " found! Make sure there is only one instance under the roots of all Resources folders combined.");
    return *found.front();
}

}  // namespace Lumfield::Ostrel::Common::Utility::Utils
