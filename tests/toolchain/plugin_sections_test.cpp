// QuorvelGBA tests - the plugin's sections part: variables in the code sections .iwram and
// .ewram get data sections of their own. A compile fixture in fixtures/plugin/sections, and an
// old program that needs it in mGBA.
#include <gtest/gtest.h>

#include "pluginfixture.h"

namespace {

using namespace pluginfixture;

class PluginSections : public ::testing::TestWithParam<std::string> {};

TEST_P(PluginSections, AssemblyShowsIt) { checkcompile(GetParam()); }

INSTANTIATE_TEST_SUITE_P(Fixtures, PluginSections, ::testing::ValuesIn(compilefixtures("sections")),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                           return fixturename(info.param);
                         });

class PluginSectionsBoot : public ::testing::TestWithParam<const char*> {};

// The habit works in both boot modes with the plugin, and fails as boot.txt says without it.
TEST_P(PluginSectionsBoot, WorksAsItsAuthorSawIt) { checkboot(GetParam()); }

INSTANTIATE_TEST_SUITE_P(Fixtures, PluginSectionsBoot, ::testing::Values("iwramsections"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                           return std::string(info.param);
                         });

}  // namespace
