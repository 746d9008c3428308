/*
 * Checks that only local files really inside the Html folder count as the client's own pages. The
 * test lays out a real directory tree with a sibling folder, an outside file and a symlink.
 */
#include <gtest/gtest.h>

#include <QUrl>

#include <filesystem>

#include "browser/bridge/OwnPages.h"
#include "tests/support/TempDir.h"

namespace {

using webvane::IsOwnPageUrl;

TEST(OwnPagesTest, OnlyFilesInsideTheHtmlFolderAreOwnPages) {
  testing_support::TempDir dir;
  std::filesystem::create_directories(dir / "Html/student");
  // HtmlOther shares the prefix "Html", so a plain string prefix comparison of paths would wrongly
  // accept it.
  std::filesystem::create_directories(dir / "HtmlOther");
  testing_support::WriteBytes(dir / "Html/student/waiting.html", "<html></html>");
  testing_support::WriteBytes(dir / "HtmlOther/page.html", "<html></html>");
  testing_support::WriteBytes(dir / "outside.html", "<html></html>");
  // The link's path lies inside Html but its target does not, and the case expects it refused.
  std::filesystem::create_symlink(dir / "outside.html", dir / "Html/link.html");
  const QString html = QString::fromStdString((dir / "Html").string());
  const QString root = QString::fromStdString(dir.Path().string());

  // Query and fragment do not change the answer. A `..` path that leaves the folder, the folder
  // itself, non-file schemes and an empty URL are all refused.
  const struct {
    QUrl url;
    bool own;
  } cases[] = {
      {QUrl::fromLocalFile(root + "/Html/student/waiting.html"), true},
      {QUrl(QUrl::fromLocalFile(root + "/Html/student/waiting.html").toString() + "?a=1#x"), true},
      {QUrl::fromLocalFile(root + "/Html/student/../../outside.html"), false},
      {QUrl::fromLocalFile(root + "/HtmlOther/page.html"), false},
      {QUrl::fromLocalFile(root + "/outside.html"), false},
      {QUrl::fromLocalFile(root + "/Html/link.html"), false},
      {QUrl::fromLocalFile(root + "/Html"), false},
      {QUrl("http://127.0.0.1/Html/student/waiting.html"), false},
      {QUrl("data:text/html,<p>"), false},
      {QUrl("about:blank"), false},
      {QUrl(), false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsOwnPageUrl(c.url, html), c.own) << c.url.toString().toStdString();
  }
}

}  // namespace
