// Documents an update server (or anyone on the plain-HTTP path) could send:
// each shape of a few megabytes parses, or is refused with its first error,
// and stays navigable. Parsing runs on a thread with a small stack, so a
// parser that recursed once per nesting level would crash here, and one that
// took quadratic time would run into the test's time limit.

#include <gtest/gtest.h>

#include <pthread.h>

#include <functional>
#include <string>

#include "tests/updater/CStringPrinter.h"
#include "updater/xml/CXmlDoc.h"

namespace {

// 1 MiB against kMany = 400000 nesting levels leaves about 2.6 bytes of stack per level, far too
// little for even one call frame each.
constexpr std::size_t kStackSize = 1 << 20;  // far less than a nesting level per frame needs

// Reserves the exact final size, so the loop never reallocates; a 3-unit piece repeated 400000
// times gives 1.2 million code units.
std::u16string Repeat(std::u16string_view piece, std::size_t times) {
  std::u16string out;
  out.reserve(piece.size() * times);
  for (std::size_t i = 0; i < times; ++i) out += piece;
  return out;
}

// The offset is cast to int because the format's %d reads an int from the variadic arguments, and
// a size_t there would not match it.
CString Offset(const char16_t* format, std::size_t offset) {
  CString text;
  text.Format(format, static_cast<int>(offset));
  return text;
}

// Runs `work` on a thread with a stack of kStackSize bytes.
void OnSmallStack(const std::function<void()>& work) {
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  pthread_attr_setstacksize(&attributes, kStackSize);
  pthread_t thread;
  // A lambda without captures converts to the plain function pointer pthread_create needs; the
  // std::function travels through the void* argument and is only called, so the const_cast below
  // changes nothing.
  auto run = [](void* argument) -> void* {
    (*static_cast<const std::function<void()>*>(argument))();
    return nullptr;
  };
  ASSERT_EQ(pthread_create(&thread, &attributes, run, const_cast<std::function<void()>*>(&work)), 0);
  // Joining before returning keeps `work`, and the locals it captures by reference, alive until
  // the thread has finished with them.
  pthread_join(thread, nullptr);
  pthread_attr_destroy(&attributes);
}

// One hostile document and what parsing it must yield; an empty `result` means no particular error
// text is required.
struct Shape {
  const char* name;
  std::u16string text;
  bool wellFormed;
  CString result;
  int topLevel;      // elements at the top level
  int rootChildren;  // children of the first top-level element
};

// With `children` false, counts the elements NextElement visits from the start; with true, moves
// to the first element and counts its children, giving -1 when there is no element at all.
int CountSiblings(CXmlDoc& doc, bool children) {
  int count = 0;
  doc.Rewind();
  if (children) {
    if (!doc.NextElement()) return -1;
    while (doc.NextChildElement()) ++count;
  } else {
    while (doc.NextElement()) ++count;
  }
  return count;
}

constexpr std::size_t kMany = 400000;  // 1.2 to 3.6 MB per shape

std::vector<Shape> Shapes() {
  std::vector<Shape> shapes;
  shapes.push_back({"deep nesting, well formed", Repeat(u"<a>", kMany) + Repeat(u"</a>", kMany), true, u"", 1, 1});
  // Never closed, each <a> is expected to end up as a top-level element with no children, and the
  // first error names a sibling of the root.
  shapes.push_back({"deep nesting, never closed", Repeat(u"<a>", kMany), false, u"Root element has sibling",
                    static_cast<int>(kMany), 0});
  // "<r>" is 3 units and the 200000 pairs "<a><b>" are 1200000, so the end tag is reported at 3 +
  // 1200000 + 1 = 1200004 and the last "<b>" at 1200003 - 3 = 1200000; all 400000 <a> and <b>
  // count as children of <r>.
  shapes.push_back({"deep nesting, closed only at the top", u"<r>" + Repeat(u"<a><b>", kMany / 2) + u"</r>", false,
                    Offset(u"End tag 'r' at offset %d does not match start tag 'b'", 3 + 6 * (kMany / 2) + 1) +
                        Offset(u" at offset %d", 3 + 6 * (kMany / 2) - 3),
                    1, static_cast<int>(kMany)});
  // The first "</z>" follows 200000 "<a>" of 3 units each, at offset 600000.
  shapes.push_back({"end tags that match nothing, under deep nesting",
                    Repeat(u"<a>", kMany / 2) + Repeat(u"</z>", kMany / 2) + Repeat(u"</a>", kMany / 2), false,
                    Offset(u"No start tag for end tag 'z' at offset %d", 3 * (kMany / 2)), 1, 1});
  // Builds 100000 start tags <n0> to <n99999> and a single </n0>; the document is refused without
  // a required message, and n0 is expected to keep 99999 children.
  shapes.push_back({"distinct names, all closed by the outermost",
                    [] {
                      std::u16string text;
                      for (std::size_t i = 0; i < kMany / 4; ++i) {
                        std::string name = "<n" + std::to_string(i) + ">";
                        text.append(name.begin(), name.end());
                      }
                      return text + u"</n0>";
                    }(),
                    false, u"", 1, static_cast<int>(kMany / 4 - 1)});
  // The first "</b>" starts after "<r>" and "<a>", at 3 + 3 = 6.
  shapes.push_back({"mismatched pairs", u"<r>" + Repeat(u"<a></b>", kMany / 2) + u"</r>", false,
                    u"No start tag for end tag 'b' at offset 6", 1, static_cast<int>(kMany / 2)});
  // The tag is never closed, so no element exists and CountSiblings gives -1 for children.
  shapes.push_back(
      {"a start tag that never ends", u"<a " + Repeat(u"x='1' ", kMany), false, u"No root element", 0, -1});
  shapes.push_back({"a quoted value that never ends", u"<r><a x='" + Repeat(u"y", 4 * kMany), false,
                    u"Element tag at offset 3 unterminated", 1, 0});
  shapes.push_back({"a comment that never ends", u"<r><!--" + Repeat(u"-", 4 * kMany), false,
                    u"Comment at offset 3 unterminated", 1, 0});
  shapes.push_back({"bad tags everywhere", u"<r>" + Repeat(u"<>", kMany) + u"</r>", false,
                    u"Incorrect tag name character at offset 3", 1, 0});
  shapes.push_back({"a lone '<' in every piece of text", u"<r>" + Repeat(u"x < y ", kMany) + u"</r>", false,
                    u"Incorrect tag name character at offset 5", 1, 0});
  // Expanded, &c; would be 10 × 10 = 100 copies of &a;, 1000 characters; the parse must succeed
  // without building that text.
  shapes.push_back({"entity definitions are not expanded",
                    u"<!DOCTYPE r [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">"
                    u"<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">]><r v='&c;'>&c;</r>",
                    true, u"", 1, 0});
  // A single self-closed element whose name is 1.6 million characters long.
  shapes.push_back({"a huge tag name", u"<" + Repeat(u"n", 4 * kMany) + u"/>", true, u"", 1, 0});
  return shapes;
}

TEST(XmlHostileShapes, EveryShapeParsesOrIsRefusedWithItsFirstError) {
  for (const Shape& shape : Shapes()) {
    SCOPED_TRACE(shape.name);
    OnSmallStack([&] {
      CXmlDoc doc;
      doc.SetDoc(CString(shape.text));
      EXPECT_EQ(doc.Parse(), shape.wellFormed);
      if (shape.result.IsEmpty()) {
        // A well-formed shape must leave no result text; for a refused shape without a required
        // message any text is accepted, and the text is printed when the check fails.
        EXPECT_TRUE(doc.GetResultText().IsEmpty() || !shape.wellFormed) << text::Utf8FromCString(doc.GetResultText());
      } else {
        EXPECT_EQ(doc.GetResultText(), shape.result);
      }
      // Counting after Parse, whatever its result, checks that even a refused document can still
      // be walked.
      EXPECT_EQ(CountSiblings(doc, false), shape.topLevel);
      EXPECT_EQ(CountSiblings(doc, true), shape.rootChildren);
    });
  }
}

TEST(XmlHostileShapes, DeepNestingIsWalkedDownToItsInnermostElement) {
  OnSmallStack([] {
    CXmlDoc doc;
    doc.SetDoc(CString(Repeat(u"<a>", kMany) + u"<leaf v='end'/>" + Repeat(u"</a>", kMany)));
    ASSERT_TRUE(doc.Parse());
    ASSERT_TRUE(doc.NextElement(u"a"));
    std::size_t levels = 1;
    while (doc.NextChildElement() && doc.EnterElement()) ++levels;
    EXPECT_EQ(levels, kMany + 1);
    EXPECT_EQ(doc.GetAttribute(u"v"), u"end");
  });
}

TEST(XmlHostileShapes, AttributeValuesFullOfReferencesDecodeInOnePass) {
  OnSmallStack([] {
    struct Case {
      std::u16string value;
      std::u16string decoded;
    };
    // Long runs of reference-like text within a single attribute value: a decoder that rescanned
    // the rest of the value at each '&' would take quadratic time on these.
    const Case cases[] = {
        {Repeat(u"&#", kMany), Repeat(u"&#", kMany)},  // no ";" anywhere: nothing to decode
        {Repeat(u"&#65;", kMany), Repeat(u"A", kMany)},
        {Repeat(u"&#x1234567;", 4) + Repeat(u"&amp;", kMany), Repeat(u"&#x1234567;", 4) + Repeat(u"&", kMany)},
        {Repeat(u"&&&&&&&&&;", kMany / 4), Repeat(u"&&&&&&&&&;", kMany / 4)},
    };
    for (const Case& c : cases) {
      CXmlDoc doc;
      doc.SetDoc(CString(u"<e v='" + c.value + u"'/>"));
      ASSERT_TRUE(doc.Parse());
      ASSERT_TRUE(doc.NextElement());
      // Comparing with == inside EXPECT_TRUE makes a failure print no values, not two
      // megabyte-long strings.
      EXPECT_TRUE(doc.GetAttribute(u"v") == CString(c.decoded));
    }
  });
}

}  // namespace
