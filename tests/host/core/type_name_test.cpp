/*
 * Checks that simple type names lose their namespaces, inside template arguments too, while
 * qualified names keep them.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "host/core/type_name.h"

namespace outer::inner {
struct Named {};
template <class A, class B>
struct Pair {};
}  // namespace outer::inner

namespace {
struct Hidden {};
}  // namespace

TEST(TypeName, SimpleNamesDropEveryNamespaceKeepingTemplateArguments) {
    EXPECT_EQ(host::SimpleTypeName<outer::inner::Named>(), "Named");
    EXPECT_EQ(host::SimpleTypeName<Hidden>(), "Hidden");
    // The extra parentheses keep the macro from splitting its arguments at the template's comma.
    EXPECT_EQ((host::SimpleTypeName<outer::inner::Pair<outer::inner::Named, Hidden>>()), "Pair<Named, Hidden>");
    EXPECT_EQ(host::QualifiedTypeName(typeid(outer::inner::Named)), "outer::inner::Named");
}
