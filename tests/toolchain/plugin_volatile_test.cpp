// QuorvelGBA tests - the plugin's volatile part: hardware accesses are volatile and an I/O
// register store is a memory barrier. Compile fixtures in fixtures/plugin/volatile, and old
// programs that need it in mGBA.
#include <gtest/gtest.h>

#include "pluginfixture.h"

namespace {

using namespace pluginfixture;

class PluginVolatile : public ::testing::TestWithParam<std::string> {};

TEST_P(PluginVolatile, AssemblyShowsIt) { checkcompile(GetParam()); }

INSTANTIATE_TEST_SUITE_P(Fixtures, PluginVolatile, ::testing::ValuesIn(compilefixtures("volatile")),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                           return fixturename(info.param);
                         });

class PluginVolatileBoot : public ::testing::TestWithParam<const char*> {};

// The habit works in both boot modes with the plugin, and fails as boot.txt says without it.
TEST_P(PluginVolatileBoot, WorksAsItsAuthorSawIt) { checkboot(GetParam()); }

INSTANTIATE_TEST_SUITE_P(Fixtures, PluginVolatileBoot,
                         ::testing::Values("dmalocal", "deadpixel", "registerhelpers",
                                           "biosframes"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                           return std::string(info.param);
                         });

}  // namespace
