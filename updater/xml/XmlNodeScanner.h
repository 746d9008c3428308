#pragma once

// Recognises one node of an XML text at a position: the first step of the
// updater's parser (CXmlDoc). It copies nothing; a node is a kind and a span.

#include <string>
#include <string_view>

#include "platform/text/CString.h"

enum class XmlNodeKind {
  StartTag,  // "<name ...>" or the empty form "<name/>"
  EndTag,
  ProcessingInstruction,
  Comment,
  CData,
  DocType,
  Declaration,  // "<!ELEMENT", "<!ATTLIST", "<!NOTATION" outside a document type
  Text,
  Blank,  // text made only of space, tab, LF and CR
  Error,  // bad first characters of a tag, or a tag the text ends inside
};

struct XmlNode {
  XmlNodeKind kind = XmlNodeKind::Text;
  std::size_t start = 0;
  std::size_t length = 0;
  bool emptyElement = false;  // a start tag in the empty form
  // For XmlNodeKind::Error: the message's format and word, formatted with
  // the node's start only when the message is wanted (XmlNodeErrorText).
  const char16_t* errorFormat = nullptr;
  const char16_t* errorWord = nullptr;
};

// The node that begins at `position` (< text.size()).
XmlNode ScanXmlNode(std::u16string_view text, std::size_t position);

// The message of an error node, e.g. "Incorrect tag name character at offset 3".
CString XmlNodeErrorText(const XmlNode& node);

bool IsXmlBlank(char16_t ch);

// The name of a start tag (from after "<") or end tag (from after "</") as
// kept for matching end tags: up to the first blank, "/" or ">".
std::u16string_view TagNameForMatching(std::u16string_view text, std::size_t nameStart);

// The tag name used for navigation: up to the first blank, "<", ">", "=",
// "\", "/", "?" or "!".
std::u16string_view TagNameForNavigation(std::u16string_view text, std::size_t nameStart);
