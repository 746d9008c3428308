/*
 * Classifies the node at a position by its first one or two characters and measures its span.
 * ScanXmlNode dispatches to the scanners for start tags, end tags, processing instructions, "<!"
 * constructs and text, each returning a kind, a start and a length. An error node carries a format
 * and a word, formatted only in XmlNodeErrorText. Its length runs to the end of the text for an
 * unterminated node, or past the next ">" for bad first characters.
 */
#include "updater/xml/XmlNodeScanner.h"

#include "platform/text/CString.h"

namespace {

constexpr std::size_t npos = std::u16string_view::npos;

// Every unit from "a" upward counts, so any non-ASCII unit may start a name; digits, "-" and "."
// may not.
bool IsNameStart(char16_t ch) { return ch == u':' || ch == u'_' || (ch >= u'A' && ch <= u'Z') || ch >= u'a'; }

std::u16string_view NameUntil(std::u16string_view text, std::size_t start, std::u16string_view stops) {
  std::size_t end = start;
  while (end < text.size() && !IsXmlBlank(text[end]) && stops.find(text[end]) == npos) ++end;
  return text.substr(start, end - start);
}

XmlNode ErrorNode(std::size_t start, std::size_t length, const char16_t* format, const char16_t* word) {
  XmlNode node;
  node.kind = XmlNodeKind::Error;
  node.start = start;
  node.length = length;
  node.errorFormat = format;
  node.errorWord = word;
  return node;
}

XmlNode Unterminated(std::u16string_view text, std::size_t start, const char16_t* word) {
  return ErrorNode(start, text.size() - start, u"%s at offset %d unterminated", word);
}

// After bad first characters the scanner resumes behind the next ">".
XmlNode Incorrect(std::u16string_view text, std::size_t start, const char16_t* word) {
  std::size_t close = text.find(u'>', start);
  std::size_t end = close == npos ? text.size() : close + 1;
  return ErrorNode(start, end - start, u"Incorrect %s at offset %d", word);
}

XmlNode Spanning(XmlNodeKind kind, std::size_t start, std::size_t end) {
  XmlNode node;
  node.kind = kind;
  node.start = start;
  node.length = end - start;
  return node;
}

// A node that ends with `terminator`.
XmlNode Delimited(std::u16string_view text, std::size_t start, std::size_t searchFrom, XmlNodeKind kind,
                  std::u16string_view terminator, const char16_t* word) {
  std::size_t found = text.find(terminator, searchFrom);
  if (found == npos) return Unterminated(text, start, word);
  return Spanning(kind, start, found + terminator.size());
}

// The first ">" outside quotes; with `nested`, markup declarations inside
// (the internal subset of a document type) close their own ">".
std::size_t DeclarationEnd(std::u16string_view text, std::size_t from, bool nested) {
  // `depth` counts "<" only when nested, so in "<!DOCTYPE a [<!ELEMENT a ANY>]>" the inner ">"
  // brings it back to 0 and the last ">" ends the declaration; inside quotes neither character
  // counts.
  int depth = 0;
  char16_t quote = 0;
  for (std::size_t i = from; i < text.size(); ++i) {
    char16_t ch = text[i];
    if (quote) {
      if (ch == quote) quote = 0;
    } else if (ch == u'"' || ch == u'\'') {
      quote = ch;
    } else if (nested && ch == u'<') {
      ++depth;
    } else if (ch == u'>') {
      if (depth == 0) return i;
      --depth;
    }
  }
  return npos;
}

XmlNode ScanBang(std::u16string_view text, std::size_t start) {
  std::size_t at = start + 2;
  if (at >= text.size()) return Unterminated(text, start, u"tag");
  char16_t ch = text[at];
  if (ch == u'-') {
    if (at + 1 >= text.size()) return Unterminated(text, start, u"tag");
    // After "<!-" anything but a second "-" is a bad comment opener; the search for "-->" starts
    // behind "<!--".
    if (text[at + 1] != u'-') return Incorrect(text, start, u"comment tag");
    return Delimited(text, start, at + 2, XmlNodeKind::Comment, u"-->", u"Comment");
  }
  if (ch == u'[') {
    if (at + 1 >= text.size()) return Unterminated(text, start, u"tag");
    if (text[at + 1] != u'C') return Incorrect(text, start, u"tag");
    return Delimited(text, start, at + 2, XmlNodeKind::CData, u"]]>", u"CDATA Section");
  }
  // "D" starts a document type, whose internal subset nests; "E", "A" and "N" start declarations
  // scanned without nesting. A missing end is reported as an unterminated Doctype for all four.
  if (ch == u'D' || ch == u'E' || ch == u'A' || ch == u'N') {
    bool docType = ch == u'D';
    std::size_t end = DeclarationEnd(text, at, docType);
    if (end == npos) return Unterminated(text, start, u"Doctype");
    return Spanning(docType ? XmlNodeKind::DocType : XmlNodeKind::Declaration, start, end + 1);
  }
  return Incorrect(text, start, u"! tag");
}

// True when the quote at `at` follows "=" (blanks allowed between).
bool QuoteOpensValue(std::u16string_view text, std::size_t tagStart, std::size_t at) {
  // Walks back over blanks but never onto the "<". In "<a x"y">" no quote follows "=", so neither
  // opens a value and the ">" ends the tag.
  std::size_t i = at;
  while (i > tagStart + 1 && IsXmlBlank(text[i - 1])) --i;
  return i > tagStart + 1 && text[i - 1] == u'=';
}

XmlNode ScanStartTag(std::u16string_view text, std::size_t start) {
  char16_t quote = 0;
  for (std::size_t i = start + 1; i < text.size(); ++i) {
    char16_t ch = text[i];
    if (quote) {
      if (ch == quote) quote = 0;
      continue;
    }
    // Inside a value's quotes a ">" does not end the tag: "<a b="x>y">" ends at its last ">".
    if ((ch == u'"' || ch == u'\'') && QuoteOpensValue(text, start, i)) {
      quote = ch;
      continue;
    }
    if (ch != u'>') continue;
    XmlNode node = Spanning(XmlNodeKind::StartTag, start, i + 1);
    // A "/" before ">" marks the empty form only when it follows a blank, a quote or the end of
    // the name: "<a/>" and "<a b='c'/>" are empty, "<a b=c/>" is not.
    if (text[i - 1] == u'/' && i - 1 > start + 1) {
      std::size_t slash = i - 1;
      char16_t before = text[slash - 1];
      std::size_t nameEnd = start + 1 + TagNameForMatching(text, start + 1).size();
      node.emptyElement = IsXmlBlank(before) || before == u'"' || before == u'\'' || slash == nameEnd;
    }
    return node;
  }
  return Unterminated(text, start, u"Element tag");
}

XmlNode ScanText(std::u16string_view text, std::size_t start) {
  std::size_t end = text.find(u'<', start);
  if (end == npos) end = text.size();
  bool blank = true;
  // The span holds at least one unit, as ScanXmlNode calls this only where the text is not "<"; it
  // is Blank only when every unit is a blank.
  for (std::size_t i = start; i < end && blank; ++i) blank = IsXmlBlank(text[i]);
  return Spanning(blank ? XmlNodeKind::Blank : XmlNodeKind::Text, start, end);
}

}  // namespace

CString XmlNodeErrorText(const XmlNode& node) {
  CString message;
  message.Format(node.errorFormat, node.errorWord, static_cast<int>(node.start));
  return message;
}

bool IsXmlBlank(char16_t ch) { return ch == u' ' || ch == u'\t' || ch == u'\n' || ch == u'\r'; }

std::u16string_view TagNameForMatching(std::u16string_view text, std::size_t nameStart) {
  return NameUntil(text, nameStart, u"/>");
}

std::u16string_view TagNameForNavigation(std::u16string_view text, std::size_t nameStart) {
  return NameUntil(text, nameStart, u"<>=\\/?!");
}

XmlNode ScanXmlNode(std::u16string_view text, std::size_t position) {
  if (text[position] != u'<') return ScanText(text, position);
  if (position + 1 >= text.size()) return Unterminated(text, position, u"tag");
  char16_t next = text[position + 1];
  if (next == u'/') {
    return Delimited(text, position, position + 2, XmlNodeKind::EndTag, u">", u"Element end tag");
  }
  if (next == u'?') {
    return Delimited(text, position, position + 2, XmlNodeKind::ProcessingInstruction, u"?>",
                     u"Processing instruction");
  }
  if (next == u'!') return ScanBang(text, position);
  if (IsNameStart(next)) return ScanStartTag(text, position);
  // Any other unit after "<", such as a digit or a blank, makes a bad tag whose error spans
  // through the next ">".
  return Incorrect(text, position, u"tag name character");
}
