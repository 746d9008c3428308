#pragma once

// CXmlDoc: the updater's small XML document. It keeps the document as one
// UTF-16 text plus an index of element records over it: parsing copies no
// names or values, it records where each element's start tag, content and
// end tag lie. Parsing never gives up: the first error is kept in words in
// the result text, the document is marked ill-formed and as much as possible
// is indexed, so an ill-formed document stays navigable.
//
// Parsing takes time linear in the text and a stack depth that does not
// grow with the document's nesting, whatever its shape.
//
// Navigation is forward only (NextElement, NextChildElement, EnterElement,
// back to the start with Rewind). AddElement and SetElementData edit the text
// and keep the index valid, so navigation may go on after an edit.
// One object is used by one thread.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/text/CString.h"
#include "updater/xml/OpenElements.h"

// One element of the index: 32 bytes, whatever the document holds.
struct XmlElementRecord {
  static constexpr std::uint32_t kUnendedMark = 0x80000000u;

  int start = 0;   // offset of the "<" of the start tag
  int length = 0;  // through the ">" of the end tag; the start tag's length without one
  int startTagLength = 0;
  std::uint32_t endTag = 0;  // end tag's length (0: none), and kUnendedMark when it was missing
  int parent = 0;            // 0 for top-level elements
  int firstChild = 0;
  int nextSibling = 0;
  int previousSibling = 0;  // for a first child: the parent's last child

  int EndTagLength() const { return static_cast<int>(endTag & ~kUnendedMark); }
  bool Unended() const { return (endTag & kUnendedMark) != 0; }
};

class CXmlDoc {
 public:
  CXmlDoc();

  // Sets the document text (nothing is parsed) and clears the result text.
  void SetDoc(CString text);
  const CString& GetDoc() const { return m_strDoc; }

  // Rebuilds the index from m_strDoc and resets the navigation. True only for
  // a well-formed document: no error, one root element and nothing beside it.
  bool Parse();
  void Rewind();
  // `name` null or empty matches any element. A name matches a tag name equal
  // to it up to its end or to its first " ", "=", "/", "[" or "]".
  bool NextElement(const char16_t* name = nullptr);
  bool NextChildElement(const char16_t* name = nullptr);
  bool EnterElement();
  CString GetAttribute(const char16_t* name) const;
  CString GetChildAttribute(const char16_t* name) const;
  // Inserts "<name>data</name>" (or "<name/>" for empty data) and a line
  // break after the current element, or as the parent's last child; the new
  // element becomes current.
  bool AddElement(const char16_t* name, const CString& data);
  // Replaces the element's content by the encoded data; false, with nothing
  // changed, when it has child elements (or is an unended element).
  bool SetElementData(int element, const CString& data);
  // Sets the data of the top-level element `name`, adding it when missing.
  void SetTopElement(const char16_t* name, const CString& data);
  // Writes the text as UTF-8 without a byte-order mark, creating the folder.
  bool SaveToFile(const CString& path);
  const CString& GetResultText() const { return m_strResult; }

  // The element current in the navigation (0 when none); for SetElementData.
  int CurrentElement() const { return m_current; }

 private:
  const XmlElementRecord& Record(int index) const { return m_records[index]; }
  XmlElementRecord& Record(int index) { return m_records[index]; }
  int AddRecord();
  void AppendChild(int parent, int child);
  void LinkAfter(int previous, int element);
  void MarkUnended(int element);
  void HandleStartTag(std::size_t start, std::size_t length, bool empty, OpenElements& open);
  void HandleEndTag(std::size_t start, std::size_t length, OpenElements& open);
  void LinkElements();
  void SetError(const CString& message);
  int FindNext(int parent, int after, const char16_t* name) const;
  bool NameMatches(int element, const char16_t* name) const;
  CString AttributeOf(int element, const char16_t* name) const;
  CString NameOf(int element) const;
  // Inserts `inserted` at `position` and moves the records behind it;
  // `except` keeps its own offsets (the element being edited).
  void InsertText(std::size_t position, std::size_t removed, const std::u16string& inserted, int except);
  std::size_t InsertionPoint(int parent, int current, bool& parentIsEmptyForm) const;

  CString m_strDoc;
  // The first error of the last parse, the outcome of the last save, or empty.
  CString m_strResult;
  int m_parent = 0;
  int m_current = 0;
  int m_child = 0;
  int m_nodeKind = 0;  // 0 none, 1 element
  bool m_illFormed = false;
  std::vector<XmlElementRecord> m_records;
};
