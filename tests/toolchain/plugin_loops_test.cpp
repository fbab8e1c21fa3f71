// QuorvelGBA tests - the plugin's loops part: delays keep their iterations, waits re-read
// memory, every other loop is the plain compiler's. Compile fixtures in fixtures/plugin/loops,
// and old programs that need it in mGBA.
#include <gtest/gtest.h>

#include "pluginfixture.h"

namespace {

using namespace pluginfixture;

class PluginLoops : public ::testing::TestWithParam<std::string> {};

TEST_P(PluginLoops, AssemblyShowsIt) { checkcompile(GetParam()); }

INSTANTIATE_TEST_SUITE_P(Fixtures, PluginLoops, ::testing::ValuesIn(compilefixtures("loops")),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                           return fixturename(info.param);
                         });

class PluginLoopsBoot : public ::testing::TestWithParam<const char*> {};

// The habit works in both boot modes with the plugin, and fails as boot.txt says without it.
TEST_P(PluginLoopsBoot, WorksAsItsAuthorSawIt) { checkboot(GetParam()); }

INSTANTIATE_TEST_SUITE_P(Fixtures, PluginLoopsBoot,
                         ::testing::Values("waits", "delayloop", "isrflag", "nestedsleep",
                                           "delaycalls", "isrcounter", "busywait", "gotowait",
                                           "isrhelpers"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                           return std::string(info.param);
                         });

}  // namespace
