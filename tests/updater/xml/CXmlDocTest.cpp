/*
 * Tests CXmlDoc's parsing, navigation and editing: the first-error text each malformed input
 * yields, how an ill-formed tree stays walkable, the attribute lookup rules, and child navigation
 * with EnterElement and Rewind. It also covers building and editing text through SetTopElement,
 * AddElement and SetElementData, and saving to a file. Parsed is the common entry: it calls SetDoc
 * and then Parse.
 */
#include "updater/xml/CXmlDoc.h"

#include <gtest/gtest.h>

#include "tests/support/PathText.h"
#include "tests/updater/CStringPrinter.h"
#include "tests/support/TempDir.h"

namespace {

using testing_support::PathText;
using testing_support::ReadBytes;
using testing_support::TempDir;

// The document is returned whether or not Parse succeeds, so a test can check the result text and
// still navigate what was built; wellFormed is optional.
CXmlDoc Parsed(const char16_t* text, bool* wellFormed = nullptr) {
  CXmlDoc doc;
  doc.SetDoc(text);
  bool ok = doc.Parse();
  if (wellFormed) *wellFormed = ok;
  return doc;
}

// A document that was never parsed reports "Empty document", the same text that parsing "" gives.
TEST(CXmlDoc, NewDocumentIsEmpty) {
  CXmlDoc doc;
  EXPECT_EQ(doc.GetResultText(), u"Empty document");
  EXPECT_FALSE(doc.NextElement());
}

struct ParseCase {
  const char16_t* text;
  bool wellFormed;
  const char16_t* result;
};

// Only the first error is reported. Offsets count characters from the start of the text; for
// example, b's start tag in "<a><b></a>" is at 3.
TEST(CXmlDoc, ParseResultsAndFirstErrors) {
  const ParseCase cases[] = {
      {u"<?xml version=\"1.0\"?>\r\n<!-- c --><!DOCTYPE r [<!ELEMENT r ANY>]><r a='1'><x/></r>", true, u""},
      {u"<a><b></a>", false, u"End tag 'a' at offset 7 does not match start tag 'b' at offset 3"},
      {u"</x><a/>", false, u"No start tag for end tag 'x' at offset 0"},
      {u"<a/><b/>", false, u"Root element has sibling"},
      {u"", false, u"Empty document"},
      {u"just text", false, u"No root element"},
      {u"<a>", false, u"Element 'a' at offset 0 not ended"},
      {u"<a><b>", false, u"Root element has sibling"},  // b moves up beside a
      {u"<a><1/></a>", false, u"Incorrect tag name character at offset 3"},
      {u"<a><!-x--></a>", false, u"Incorrect comment tag at offset 3"},
      {u"<a><![X[y]]></a>", false, u"Incorrect tag at offset 3"},
      {u"<a><!Q></a>", false, u"Incorrect ! tag at offset 3"},
      {u"<a><!-- never", false, u"Comment at offset 3 unterminated"},
      {u"<a><![CDATA[x", false, u"CDATA Section at offset 3 unterminated"},
      {u"<a><?pi", false, u"Processing instruction at offset 3 unterminated"},
      {u"<r><a x='>", false, u"Element tag at offset 3 unterminated"},
      {u"<a x='>", false, u"No root element"},
      {u"<a></a", false, u"Element end tag at offset 3 unterminated"},
      {u"<a/><", false, u"tag at offset 4 unterminated"},
      {u"<a><![CDATA[<b>]]></a>", true, u""},
  };
  for (const ParseCase& c : cases) {
    bool wellFormed = false;
    CXmlDoc doc = Parsed(c.text, &wellFormed);
    // The failing input is printed as UTF-8 so gtest can show it.
    EXPECT_EQ(wellFormed, c.wellFormed) << text::Utf8FromCString(CString(c.text));
    EXPECT_EQ(doc.GetResultText(), c.result) << text::Utf8FromCString(CString(c.text));
  }
}

// r's end tag closes r even though a is still open. a keeps its attributes, and its children b and
// c become its siblings under r, so NextChildElement reaches them in order after a.
TEST(CXmlDoc, UnendedElementKeepsItsStartTagAndItsChildrenMoveUp) {
  CXmlDoc doc = Parsed(u"<r><a x='1'><b/><c/></r>");
  EXPECT_EQ(doc.GetResultText(), u"End tag 'r' at offset 21 does not match start tag 'a' at offset 3");
  // a, then its former children b and c as siblings after it
  ASSERT_TRUE(doc.NextElement(u"r"));
  EXPECT_TRUE(doc.NextChildElement(u"a"));
  EXPECT_EQ(doc.GetChildAttribute(u"x"), u"1");
  EXPECT_TRUE(doc.NextChildElement(u"b"));
  EXPECT_TRUE(doc.NextChildElement(u"c"));
}

// Parse reports the sibling, yet a and b are both reachable at the top level.
TEST(CXmlDoc, IllFormedDocumentStaysNavigable) {
  CXmlDoc doc = Parsed(u"<a/><b x='2'/>");
  ASSERT_TRUE(doc.NextElement());
  ASSERT_TRUE(doc.NextElement(u"b"));
  EXPECT_EQ(doc.GetAttribute(u"x"), u"2");
  EXPECT_FALSE(doc.NextElement());
  EXPECT_EQ(doc.GetAttribute(u"x"), u"2");  // a failed step changes nothing
}

TEST(CXmlDoc, EmptyElementForms) {
  // "<a x=1/>": the "/" belongs to the unquoted value, so a stays open.
  bool wellFormed = true;
  CXmlDoc open = Parsed(u"<a x=1/>", &wellFormed);
  EXPECT_FALSE(wellFormed);
  EXPECT_EQ(open.GetResultText(), u"Element 'a' at offset 0 not ended");
  // A bare tag, a tag with a blank before "/>" and a tag whose last attribute is quoted all close
  // properly.
  for (const char16_t* text : {u"<a/>", u"<a />", u"<a x='1'/>"}) {
    EXPECT_TRUE(Parsed(text, &wellFormed).GetResultText().IsEmpty());
    EXPECT_TRUE(wellFormed);
  }
}

struct AttributeCase {
  const char16_t* tag;
  const char16_t* name;
  const char16_t* value;
};

// Attribute names match whole and case-sensitively, and the first of two duplicates wins. A name
// with no "=" takes itself as its value. &#65; and &amp; are decoded, while an unknown entity is
// kept as written.
TEST(CXmlDoc, AttributeReading) {
  const AttributeCase cases[] = {
      {u"<e x = 'a>b' y=2>", u"x", u"a>b"},
      {u"<e x = 'a>b' y=2>", u"y", u"2"},
      {u"<e y=2/>", u"y", u"2/"},  // an unquoted value runs to a blank or ">"
      {u"<e x/>", u"x", u"x"},
      {u"<e x y='3'/>", u"x", u"x"},
      {u"<e X='1'/>", u"x", u""},
      {u"<e x='1' x='2'/>", u"x", u"1"},
      {u"<e a='&#65;&amp;&unknown;'/>", u"a", u"A&&unknown;"},
      {u"<e a=\"it's\"/>", u"a", u"it's"},
      {u"<e a='1'/>", u"a=", u"1"},  // the name ends at "="
      {u"<e xa='1'/>", u"x", u""},
  };
  for (const AttributeCase& c : cases) {
    CXmlDoc doc = Parsed(c.tag);
    ASSERT_TRUE(doc.NextElement());
    EXPECT_EQ(doc.GetAttribute(c.name), c.value) << text::Utf8FromCString(CString(c.tag));
  }
}

// GetChildAttribute reads the element that NextChildElement last found. EnterElement makes that
// element the parent, so later NextChildElement calls walk its children and skip those with other
// names, such as X.
TEST(CXmlDoc, ChildNavigationAndAttributes) {
  CXmlDoc doc = Parsed(u"<root><Header Version='1'/><List><D V='a'/><X/><D V='b'/></List></root>");
  EXPECT_EQ(doc.GetChildAttribute(u"Version"), u"");  // no current node yet
  ASSERT_TRUE(doc.NextChildElement(u"Header"));
  EXPECT_EQ(doc.GetChildAttribute(u"Version"), u"1");
  doc.Rewind();
  ASSERT_TRUE(doc.NextChildElement(u"List"));
  ASSERT_TRUE(doc.EnterElement());
  std::vector<CString> values;
  while (doc.NextChildElement(u"D")) values.push_back(doc.GetChildAttribute(u"V"));
  ASSERT_EQ(values.size(), 2u);
  EXPECT_EQ(values[0], u"a");
  EXPECT_EQ(values[1], u"b");
}

// SetTopElement appends an element with its data escaped and CRLF after it. Setting the same name
// again rewrites that element's data in place.
TEST(CXmlDoc, SetTopElementBuildsTheMarkerLayout) {
  CXmlDoc doc;
  doc.SetTopElement(u"最新版本目录", u"/tmp/a&b<c>");
  doc.SetTopElement(u"END", u"END");
  EXPECT_EQ(doc.GetDoc(), u"<最新版本目录>/tmp/a&amp;b&lt;c&gt;</最新版本目录>\r\n<END>END</END>\r\n");
  // A second set replaces the data in place and keeps the index usable.
  doc.SetTopElement(u"最新版本目录", u"x");
  EXPECT_EQ(doc.GetDoc(), u"<最新版本目录>x</最新版本目录>\r\n<END>END</END>\r\n");
  doc.SetTopElement(u"END", u"");
  EXPECT_EQ(doc.GetDoc(), u"<最新版本目录>x</最新版本目录>\r\n<END></END>\r\n");
  doc.SetDoc(doc.GetDoc());
  doc.Parse();
  // The markers are top-level siblings, so the built text is not one well-formed document.
  EXPECT_EQ(doc.GetResultText(), u"Root element has sibling");
}

// The first EnterElement makes r the parent with p current. The second makes p the parent with
// nothing current. AddElement then inserts a CRLF-framed child before p's end, opening "<p/>" into
// "<p>...</p>".
TEST(CXmlDoc, AddElementInsideParentsKeepsTheIndexValid) {
  CXmlDoc doc = Parsed(u"<r><p/><q></q><s>\r\n</s></r>");
  ASSERT_TRUE(doc.NextElement(u"r"));
  ASSERT_TRUE(doc.NextChildElement(u"p"));
  ASSERT_TRUE(doc.EnterElement());  // parent r, current p
  ASSERT_TRUE(doc.EnterElement());  // parent p, no current element
  doc.AddElement(u"c", u"1");
  doc.Rewind();
  doc.NextElement(u"r");
  doc.NextChildElement(u"q");
  doc.EnterElement();
  doc.EnterElement();
  // Empty data is written as a self-closed "<d/>".
  doc.AddElement(u"d", u"");
  doc.AddElement(u"e", u"2");
  EXPECT_EQ(doc.GetDoc(), u"<r><p>\r\n<c>1</c>\r\n</p><q>\r\n<d/>\r\n<e>2</e>\r\n</q><s>\r\n</s></r>");
  // Navigation over the edited index matches a fresh parse of the new text.
  doc.Rewind();
  ASSERT_TRUE(doc.NextElement(u"r"));
  ASSERT_TRUE(doc.NextChildElement(u"q"));
  ASSERT_TRUE(doc.EnterElement());
  ASSERT_TRUE(doc.EnterElement());
  ASSERT_TRUE(doc.NextElement(u"d"));
  // SetElementData on the added "<d/>" expands it into "<d>3</d>", which works only because
  // AddElement kept the index in step with the text.
  ASSERT_TRUE(doc.SetElementData(doc.CurrentElement(), u"3"));
  ASSERT_TRUE(doc.NextElement(u"e"));
  ASSERT_TRUE(doc.SetElementData(doc.CurrentElement(), u"4"));
  EXPECT_EQ(doc.GetDoc(), u"<r><p>\r\n<c>1</c>\r\n</p><q>\r\n<d>3</d>\r\n<e>4</e>\r\n</q><s>\r\n</s></r>");
  CXmlDoc fresh = Parsed(doc.GetDoc());
  EXPECT_TRUE(fresh.GetResultText().IsEmpty());
}

// An element with children takes no data, and the text stays exactly as it was.
TEST(CXmlDoc, SetElementDataRefusesElementsWithChildren) {
  CXmlDoc doc = Parsed(u"<r><a/></r>");
  ASSERT_TRUE(doc.NextElement(u"r"));
  int root = doc.CurrentElement();
  CString before = doc.GetDoc();
  EXPECT_FALSE(doc.SetElementData(root, u"x"));
  EXPECT_EQ(doc.GetDoc(), before);
}

// SaveToFile creates the missing "sub" directory and writes UTF-8 with no byte-order mark. It then
// reports the character and byte counts.
TEST(CXmlDoc, SaveWritesUtf8AndReportsCounts) {
  TempDir dir;
  CXmlDoc doc;
  doc.SetTopElement(u"安装包全路径名", u"/p");
  ASSERT_TRUE(doc.SaveToFile(PathText(dir / "sub" / "m.cf")));
  EXPECT_EQ(ReadBytes(dir / "sub" / "m.cf"), "<安装包全路径名>/p</安装包全路径名>\r\n");
  CString expected;
  // The seven-character tag name takes three UTF-8 bytes per character, so the byte count exceeds
  // the wide-character count.
  expected.Format(u"%d wide chars to %d bytes", doc.GetDoc().GetLength(),
                  static_cast<int>(ReadBytes(dir / "sub" / "m.cf").size()));
  EXPECT_EQ(doc.GetResultText(), expected);

  CXmlDoc empty;
  // An empty document still creates the file, with zero bytes.
  ASSERT_TRUE(empty.SaveToFile(PathText(dir / "empty.cf")));
  EXPECT_EQ(ReadBytes(dir / "empty.cf"), "");
  EXPECT_EQ(empty.GetResultText(), u"0 wide chars to 0 bytes");

  testing_support::WriteBytes(dir / "afile", "x");
  // A path below a regular file cannot be created, so the save fails and the result text holds a
  // message.
  EXPECT_FALSE(empty.SaveToFile(PathText(dir / "afile" / "m.cf")));
  EXPECT_FALSE(empty.GetResultText().IsEmpty());
}

}  // namespace
