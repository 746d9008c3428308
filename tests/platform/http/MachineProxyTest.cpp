// The machine's proxy for programs that run as root, from HKLM only.

#include "platform/http/MachineProxy.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include "platform/registry/RegistryKey.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TempDir.h"

namespace {

using http::MachineProxySetting;
using testing_support::ScopedVariable;

// Each row pairs a setting (enabled flag, server list, bypass list) with a URL and the proxy
// MachineProxyFor must return; an empty result means a direct connection.
TEST(MachineProxy, TheSettingNamesTheProxyPerSchemeAndTheHostsReachedDirectly) {
  struct Case {
    MachineProxySetting setting;
    const char* url;
    const char* expected;
  };
  // A server string holding "=" is read per scheme, so an http URL with only an https entry goes
  // direct. Bypass entries are split on ';' and compared ignoring case. "*.school.example" covers
  // hosts below the domain but not the domain itself. "<local>" covers dotless hosts. ";;"
  // bypasses nothing. A string that does not parse as a URL gets no proxy.
  const Case cases[] = {
      {{true, "proxy.school:3128", ""}, "http://update.example/x.xml", "proxy.school:3128"},
      {{true, "proxy.school:3128", ""}, "https://update.example/x.xml", "proxy.school:3128"},
      {{false, "proxy.school:3128", ""}, "http://update.example/x.xml", ""},
      {{true, "", ""}, "http://update.example/x.xml", ""},
      {{true, "http=p1:80;https=p2:443", ""}, "http://a.example/", "p1:80"},
      {{true, "http=p1:80;https=p2:443", ""}, "https://a.example/", "p2:443"},
      {{true, " HTTPS = p2:443 ", ""}, "http://a.example/", ""},
      {{true, "p:1", "update.example;other"}, "http://update.example/", ""},
      {{true, "p:1", "UPDATE.example"}, "http://update.example/", ""},
      {{true, "p:1", "*.school.example"}, "http://mirror.school.example/", ""},
      {{true, "p:1", "*.school.example"}, "http://school.example/", "p:1"},
      {{true, "p:1", "<local>"}, "http://mirror/", ""},
      {{true, "p:1", "<local>"}, "http://mirror.example/", "p:1"},
      {{true, "p:1", ";;"}, "http://a.example/", "p:1"},
      {{true, "p:1", ""}, "not a url", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(http::MachineProxyFor(c.setting, c.url), c.expected)
        << c.setting.enabled << " " << c.setting.server << " / " << c.setting.bypassed << " / " << c.url;
  }
}

// Root's environment may still carry what the caller set: root acting for a
// user takes only the machine's setting; root on its own, its environment.
TEST(MachineProxy, RootActingForAUserNeverUsesTheEnvironmentsProxy) {
  // The environment's proxy must win first, which holds only for root acting on its own.
  if (geteuid() != 0) GTEST_SKIP() << "only root acts for an invoking user";
  testing_support::TempDir dir;
  // Points the registry at the temporary folder, so the HKLM key created below lives there.
  ScopedVariable registryRoot("LUMOVA_REGISTRY_ROOT", (dir / "registry").string());
  ScopedVariable proxy("http_proxy", std::string("http://student.proxy:3128"));
  ScopedVariable allProxy("all_proxy", std::string("http://student.proxy:3128"));
  // With neither SUDO_UID nor PKEXEC_UID set, root counts as acting on its own, so the next check
  // expects http_proxy's value.
  ScopedVariable sudo("SUDO_UID", std::nullopt);
  ScopedVariable pkexec("PKEXEC_UID", std::nullopt);
  EXPECT_EQ(http::ProxyFor("http://update.example/x.xml"), "http://student.proxy:3128");
  setenv("PKEXEC_UID", "65534", 1);
  // Once root acts for a user and HKLM has no proxy key yet, there is no proxy at all, even though
  // http_proxy and all_proxy are still set.
  EXPECT_EQ(http::ProxyFor("http://update.example/x.xml"), "");
  registry::RegistryKey key;
  ASSERT_TRUE(key.Create(registry::Hive::LocalMachine, http::kMachineProxyKeyPath));
  ASSERT_TRUE(key.SetString(u"ProxyServer", u"proxy.school:3128"));
  EXPECT_EQ(http::ProxyFor("http://update.example/x.xml"), "") << "not enabled";
  // ProxyEnable is written as a four-byte REG_DWORD; only after it is set does ProxyServer take
  // effect.
  ASSERT_TRUE(key.SetValue(u"ProxyEnable", REG_DWORD, std::string("\x01\0\0\0", 4)));
  EXPECT_EQ(http::ProxyFor("http://update.example/x.xml"), "proxy.school:3128");
  // ProxyOverride is the bypass list, and the URL's host is on it.
  ASSERT_TRUE(key.SetString(u"ProxyOverride", u"update.example"));
  EXPECT_EQ(http::ProxyFor("http://update.example/x.xml"), "");
}

}  // namespace
