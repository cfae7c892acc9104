/*
 * Demangles a type's name through the C++ ABI, then drops the qualifiers in one pass for the short
 * form.
 */
#include "host/core/type_name.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <string_view>

namespace host {

std::string QualifiedTypeName(const std::type_info& type) {
    int status = 0;
    // The demangler allocates its result with malloc, hence std::free as the deleter.
    std::unique_ptr<char, void (*)(void*)> demangled(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    return status == 0 && demangled ? std::string(demangled.get()) : std::string(type.name());
}

std::string SimpleTypeName(const std::type_info& type) {
    // Drop every "ns::" qualifier, keeping template structure intact.
    std::string full = QualifiedTypeName(type);
    // "(anonymous namespace)::" is a qualifier like any other.
    static constexpr std::string_view kAnonymous = "(anonymous namespace)::";
    // This has to come first: the space and "(" inside the marker would start segments of their
    // own below.
    for (auto at = full.find(kAnonymous); at != std::string::npos; at = full.find(kAnonymous, at))
        full.erase(at, kAnonymous.size());
    std::string out;
    out.reserve(full.size());
    // Where the current name begins in `out`; "::" cuts back to it. "host::Table<host::Entry>" is
    // cut to "", grows to "Table<", and the second "host" is cut there too, leaving
    // "Table<Entry>".
    std::size_t segment_start = 0;
    for (std::size_t i = 0; i < full.size(); ++i) {
        const char c = full[i];
        if (c == ':' && i + 1 < full.size() && full[i + 1] == ':') {
            out.resize(segment_start);
            ++i;
            continue;
        }
        out.push_back(c);
        if (c == '<' || c == ',' || c == ' ' || c == '(' || c == '*' || c == '&') segment_start = out.size();
    }
    return out;
}

}  // namespace host
