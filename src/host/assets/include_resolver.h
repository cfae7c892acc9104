#pragma once

// What the object reader needs of the loader of the file it reads: the
// kinds the file may name, the assets it refers to and the templates it
// includes. The asset loader provides it, so the reader depends on this
// alone and the loader on the reader. Internal.

#include <string>
#include <string_view>

namespace host {
class Asset;
class DecodeContext;
class Template;
class TypeRegistry;
}  // namespace host

namespace host::detail {

class IncludeResolver {
public:
    virtual const TypeRegistry& Types() const = 0;
    // The asset at an authored path, or nullptr and the `problem`.
    virtual Asset* TryResolve(std::string_view authored, std::string& problem) = 0;
    // A template ready to be copied into the file being read; fails through
    // the context when it is missing or includes itself.
    virtual const Template& Include(std::string_view authored, DecodeContext& context) = 0;

protected:
    IncludeResolver() = default;
    ~IncludeResolver() = default;
};

}  // namespace host::detail
