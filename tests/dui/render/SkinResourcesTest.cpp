/*
 * Checks how skin images and fonts are found: from a folder, from a zip held in memory, and
 * through font fallback for a Windows face name. SkinResources is a single shared instance. The
 * fixture clears its zip and path after each test so that one test's source does not serve the
 * next. Images are written by Qt and zipped by the zip tool, so the reader is tried on files it
 * did not produce.
 */
#include <gtest/gtest.h>

#include <QFontInfo>
#include <QImage>
#include <QPainter>

#include <string>

#include "dui/render/FontTable.h"
#include "dui/render/RenderEngine.h"
#include "dui/render/SkinResources.h"
#include "dui/render/ZipArchive.h"
#include "platform/text/TextCodec.h"
#include "tests/support/GuiTestApp.h"
#include "tests/support/TempDir.h"

using testing_support::GuiTestApp;
using testing_support::ReadBytes;
using testing_support::RunShell;
using testing_support::TempDir;

namespace {

// A small PNG of one colour, written by Qt.
void WritePng(const std::filesystem::path& path, QColor color, int w = 4, int h = 4) {
  std::filesystem::create_directories(path.parent_path());
  QImage image(w, h, QImage::Format_ARGB32);
  image.fill(color);
  ASSERT_TRUE(image.save(QString::fromStdString(path.string())));
}

class SkinResourcesTest : public ::testing::Test {
 protected:
  void SetUp() override { GuiTestApp(); }
  void TearDown() override {
    SkinResources::Instance().SetResourceZip(nullptr, 0);
    SkinResources::Instance().SetResourcePath(u"");
  }
};

TEST_F(SkinResourcesTest, ReadsFromTheFolderWithWindowsSeparatorsAndCachesOnlySuccesses) {
  TempDir dir;
  auto& resources = SkinResources::Instance();
  resources.SetResourcePath(text::CStringFromUtf8(dir.Path().string()));
  EXPECT_TRUE(resources.Image(u"msgbox\\icon_error.png").isNull());
  // The name uses a backslash, yet it resolves into the folder's msgbox subdirectory.
  WritePng(dir / "msgbox/icon_error.png", Qt::red);
  // The earlier failure was not remembered.
  QImage image = resources.Image(u"msgbox\\icon_error.png");
  ASSERT_FALSE(image.isNull());
  EXPECT_EQ(image.pixelColor(1, 1), QColor(Qt::red));
  // An absolute name is read as it is.
  EXPECT_FALSE(resources.Image(text::CStringFromUtf8((dir / "msgbox/icon_error.png").string())).isNull());
}

TEST_F(SkinResourcesTest, ReadsFromAnInMemoryZipMadeByTheZipTool) {
  TempDir dir;
  WritePng(dir / "skin/Login/btn_close.png", Qt::blue);
  int status = 0;
  RunShell("cd '" + (dir / "skin").string() + "' && zip -qr ../skin.zip Login", &status);
  ASSERT_EQ(status, 0);
  std::string zip = ReadBytes(dir / "skin.zip");
  auto& resources = SkinResources::Instance();
  ASSERT_TRUE(resources.SetResourceZip(zip.data(), static_cast<unsigned>(zip.size())));
  EXPECT_TRUE(resources.HasResourceZip());
  // The entry is stored as Login/btn_close.png; a name with a backslash and different letter case
  // still finds it.
  QImage image = resources.Image(u"login\\BTN_CLOSE.png");
  ASSERT_FALSE(image.isNull());
  EXPECT_EQ(image.pixelColor(0, 0), QColor(Qt::blue));
  EXPECT_FALSE(resources.Read(u"Login/missing.png"));

  // Damage the entry's data: it lies after its local header's name and extra field.
  std::string damaged = zip;
  const std::string entry = "Login/btn_close.png";
  size_t name = damaged.find(entry);
  ASSERT_NE(name, std::string::npos);
  // In a ZIP local header, the two bytes just before the name hold the extra field's length,
  // little-endian. The first match of the name is in the local header, since local headers come
  // before the central directory. Adding 10 past the name and extra field flips a byte inside the
  // entry's stored data.
  size_t extra = static_cast<unsigned char>(damaged[name - 2]) | (static_cast<unsigned char>(damaged[name - 1]) << 8);
  damaged[name + entry.size() + extra + 10] ^= 0x5A;
  ZipArchive archive(damaged);
  // If the damage makes the whole archive unreadable, there is no entry left to test; otherwise
  // the damaged entry must not read back.
  if (archive.IsValid()) {
    EXPECT_FALSE(archive.ReadEntry("Login/btn_close.png"));
  }
  std::string notZip = "not a zip archive at all";
  // Bytes that form no zip are refused, and the call reports the failure.
  EXPECT_FALSE(resources.SetResourceZip(notZip.data(), static_cast<unsigned>(notZip.size())));
}

TEST_F(SkinResourcesTest, TheWindowsFaceFallsBackToACjkFaceThatDrawsChinese) {
  QFont font = dui::MakeFont(u"微软雅黑", 16, false, false, false);
  EXPECT_EQ(font.pixelSize(), 16);
  QFontInfo info(font);
  EXPECT_TRUE(info.family().contains(QStringLiteral("CJK"))) << info.family().toStdString();

  QImage canvas(100, 30, QImage::Format_ARGB32);
  canvas.fill(Qt::white);
  {
    QPainter painter(&canvas);
    CRenderEngine::DrawText(&painter, font, RECT{0, 0, 100, 30}, u"确定", 0xFF000000,
                            DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  }
  int dark = 0;
  for (int y = 0; y < canvas.height(); ++y) {
    for (int x = 0; x < canvas.width(); ++x) dark += qGray(canvas.pixel(x, y)) < 128 ? 1 : 0;
  }
  EXPECT_GT(dark, 30);  // glyphs, not empty boxes or nothing
}

}  // namespace
