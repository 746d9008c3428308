/*
 * Keeps an XML text in m_strDoc and indexes its elements as records in a vector, with record 0
 * standing for the whole document; each record holds offsets into the text plus parent,
 * first-child and sibling indices. Parse scans the nodes, matches start and end tags on a stack of
 * open elements, keeps the first error and links the tree. A cursor of parent, current and child
 * indices then walks the tree by name and reads attributes straight from the start tag's text.
 * Edits rewrite the text and shift the offsets of the other records, so the index stays usable
 * without parsing again.
 */
#include "updater/xml/CXmlDoc.h"

#include <algorithm>

#include "platform/file/FileSystem.h"
#include "platform/text/TextCodec.h"
#include "updater/xml/XmlEntities.h"
#include "updater/xml/XmlNodeScanner.h"

namespace {

// Written after each added element, and inside an empty form that is opened up.
constexpr char16_t kLineBreak[] = u"\r\n";

// The given name up to its first " ", "=", "/", "[" or "]".
std::u16string_view EffectiveName(const char16_t* name) {
  // For example "item[2]" and "item attr=1" both give "item"; a name with none of these characters
  // is used whole.
  std::u16string_view given(name);
  std::size_t end = given.find_first_of(u" =/[]");
  return end == std::u16string_view::npos ? given : given.substr(0, end);
}

// Null and empty both count as empty, and NameMatches then matches any element.
bool IsEmpty(const char16_t* name) { return !name || !*name; }

// Tokens of a start tag, as attribute reading sees them.
class StartTagTokens {
 public:
  StartTagTokens(std::u16string_view text, std::size_t from) : m_text(text), m_at(from) {}

  // The next token; false at the end of the text. `valuePosition` reads a
  // value token (after "="), which runs to a blank or ">".
  bool Next(std::u16string_view& token, bool& quoted, bool valuePosition) {
    while (m_at < m_text.size() && IsXmlBlank(m_text[m_at])) ++m_at;
    // Leading blanks are skipped first, so only blanks left at the end of the text report no
    // token.
    if (m_at >= m_text.size()) return false;
    std::size_t start = m_at;
    char16_t first = m_text[start];
    quoted = first == u'"' || first == u'\'';
    // A quoted token is the text between the quotes, without them; an unclosed quote runs to the
    // end of the text.
    if (quoted) {
      std::size_t close = m_text.find(first, start + 1);
      std::size_t end = close == std::u16string_view::npos ? m_text.size() : close;
      token = m_text.substr(start + 1, end - start - 1);
      m_at = close == std::u16string_view::npos ? m_text.size() : close + 1;
      return true;
    }
    // In a name position "=", ">", "/" and "?" each end a token and stand alone; in a value
    // position only ">" does, so the unquoted value in a=b/c reads as "b/c".
    std::u16string_view stops = valuePosition ? u">" : u"=>/?";
    if (stops.find(first) != std::u16string_view::npos) {
      token = m_text.substr(start, 1);
      m_at = start + 1;
      return true;
    }
    std::size_t end = start;
    while (end < m_text.size() && !IsXmlBlank(m_text[end]) && stops.find(m_text[end]) == std::u16string_view::npos) {
      ++end;
    }
    token = m_text.substr(start, end - start);
    m_at = end;
    return true;
  }

 private:
  std::u16string_view m_text;
  std::size_t m_at;
};

}  // namespace

// The text starts empty, so construction leaves only record 0 and "Empty document" in the result.
CXmlDoc::CXmlDoc() { Parse(); }

// Only the text and the result change; the records still describe the old text until Parse runs.
void CXmlDoc::SetDoc(CString text) {
  m_strDoc = std::move(text);
  m_strResult.Empty();
}

// Growing the vector past its reserve moves the records, so a reference from Record taken before
// this call must not be used after it.
int CXmlDoc::AddRecord() {
  m_records.emplace_back();
  return static_cast<int>(m_records.size()) - 1;
}

// The first child's previousSibling always points at the last child, so appending needs no walk:
// an only child points at itself, and the last child's nextSibling is 0.
void CXmlDoc::AppendChild(int parent, int child) {
  XmlElementRecord& added = Record(child);
  added.parent = parent;
  added.nextSibling = 0;
  int first = Record(parent).firstChild;
  if (!first) {
    Record(parent).firstChild = child;
    added.previousSibling = child;
    return;
  }
  int last = Record(first).previousSibling;
  Record(last).nextSibling = child;
  added.previousSibling = last;
  Record(first).previousSibling = child;
}

void CXmlDoc::LinkAfter(int previous, int element) {
  // `previous` must already be linked, because its parent and next sibling are taken over.
  int parent = Record(previous).parent;
  int following = Record(previous).nextSibling;
  Record(element).parent = parent;
  Record(element).previousSibling = previous;
  Record(element).nextSibling = following;
  Record(previous).nextSibling = element;
  // The new element is the last child unless something follows it.
  int& pointsBack = following ? Record(following).previousSibling : Record(Record(parent).firstChild).previousSibling;
  pointsBack = element;
}

void CXmlDoc::SetError(const CString& message) {
  if (m_strResult.IsEmpty()) m_strResult = message;
}

CString CXmlDoc::NameOf(int element) const {
  std::u16string_view text(m_strDoc.Str());
  return CString(TagNameForMatching(text, Record(element).start + 1));
}

// An element whose end tag is missing keeps its start tag only. Its children
// move up to follow it under its parent; that happens once for the whole
// document in LinkElements.
void CXmlDoc::MarkUnended(int element) {
  // Any unended element sets m_illFormed, so Parse then returns false.
  m_illFormed = true;
  XmlElementRecord& record = Record(element);
  record.length = record.startTagLength;
  record.endTag = XmlElementRecord::kUnendedMark;
}

void CXmlDoc::HandleStartTag(std::size_t start, std::size_t length, bool empty, OpenElements& open) {
  int index = AddRecord();
  XmlElementRecord& record = Record(index);
  record.start = static_cast<int>(start);
  record.startTagLength = static_cast<int>(length);
  record.length = static_cast<int>(length);
  // Until LinkElements, `parent` holds the innermost element open here.
  record.parent = open.Innermost();
  // A self-closed tag is never pushed, so no end tag is expected for it; the stack keeps the index
  // and the offset just past "<".
  if (!empty) open.Push(index, start + 1);
}

void CXmlDoc::HandleEndTag(std::size_t start, std::size_t length, OpenElements& open) {
  // The name starts after "</".
  std::u16string_view name = TagNameForMatching(m_strDoc.Str(), start + 2);
  std::size_t found = open.FindInnermost(name);
  // Only the first error is kept: the messages of later ones are never made.
  if (found == OpenElements::kNone) {
    // A stray end tag changes no element; it only sets m_illFormed and, when it is the first
    // error, the message.
    m_illFormed = true;
    if (!m_strResult.IsEmpty()) return;
    CString message;
    message.Format(u"No start tag for end tag '%s' at offset %d", CString(name), static_cast<int>(start));
    SetError(message);
    return;
  }
  // A match below the top of the stack means inner elements were left open: for <a><b></a>, b is
  // marked unended and a ends here.
  if (found + 1 < open.Size() && m_strResult.IsEmpty()) {
    int inner = open.At(open.Size() - 1);
    CString message;
    message.Format(u"End tag '%s' at offset %d does not match start tag '%s' at offset %d", CString(name),
                   static_cast<int>(start + 1), NameOf(inner), Record(inner).start);
    SetError(message);
  }
  while (open.Size() > found + 1) MarkUnended(open.Pop());
  int element = open.Pop();
  XmlElementRecord& record = Record(element);
  // The length runs from the "<" of the start tag to the end of the end tag; endTag keeps the end
  // tag's own length.
  record.length = static_cast<int>(start + length) - record.start;
  record.endTag = static_cast<std::uint32_t>(length);
}

// Builds the tree from the elements in document order. An element's parent
// is the innermost element open at its start tag, or, when that one was
// never ended, that one's own parent: so the children of an unended element
// follow it as its siblings, in document order, however deep the nesting.
void CXmlDoc::LinkElements() {
  // Records are in document order, so a parent is linked before its children and its `parent`
  // already holds a resolved parent that is never unended; one step up is therefore enough.
  for (std::size_t i = 1; i < m_records.size(); ++i) {
    int index = static_cast<int>(i);
    int parent = Record(index).parent;
    if (parent != 0 && Record(parent).Unended()) parent = Record(parent).parent;
    AppendChild(parent, index);
  }
}

bool CXmlDoc::Parse() {
  // The cursor and all records are reset; the text itself is left as it is.
  Rewind();
  m_records.clear();
  m_illFormed = false;
  if (m_strDoc.IsEmpty()) {
    // Even an empty text keeps record 0, so Record(0) is valid after any Parse.
    m_records.emplace_back();
    m_strResult = u"Empty document";
    return false;
  }
  std::u16string_view text(m_strDoc.Str());
  // Every element begins with a "<": room for all of them at once, so the
  // index is never copied while it grows (pages not needed are never touched).
  std::size_t tags = static_cast<std::size_t>(std::count(text.begin(), text.end(), u'<'));
  m_records.reserve(tags + 1);
  AddRecord();
  // From here on the result holds only the first error found, or stays empty.
  m_strResult.Empty();
  OpenElements open(text);
  open.Reserve(tags);
  for (std::size_t at = 0; at < text.size();) {
    XmlNode node = ScanXmlNode(text, at);
    if (node.kind == XmlNodeKind::StartTag) {
      HandleStartTag(node.start, node.length, node.emptyElement, open);
    } else if (node.kind == XmlNodeKind::EndTag) {
      HandleEndTag(node.start, node.length, open);
    } else if (node.kind == XmlNodeKind::Error) {
      m_illFormed = true;
      if (m_strResult.IsEmpty()) m_strResult = XmlNodeErrorText(node);
    }
    // Scanning moves to the end of each node, whatever its kind; kinds other than tags and errors
    // add nothing.
    at = node.start + node.length;
  }
  // Every element still open at the end is marked unended; the message names only the innermost.
  if (open.Size() > 0) {
    int innermost = open.At(open.Size() - 1);
    CString message;
    message.Format(u"Element '%s' at offset %d not ended", NameOf(innermost), Record(innermost).start);
    SetError(message);
    while (open.Size() > 0) MarkUnended(open.Pop());
  }
  LinkElements();
  // Record 0 spans the whole text.
  Record(0).length = static_cast<int>(text.size());
  int root = Record(0).firstChild;
  // These two messages are assigned directly and replace any earlier error.
  if (!root) {
    m_strResult = u"No root element";
  } else if (Record(root).nextSibling) {
    m_strResult = u"Root element has sibling";
  }
  // True only when nothing was ill-formed and there is exactly one top-level element.
  return !m_illFormed && root && !Record(root).nextSibling;
}

void CXmlDoc::Rewind() {
  // Index 0 is the document record, so after rewinding NextElement searches the top level;
  // m_nodeKind 0 makes both attribute getters return empty.
  m_parent = 0;
  m_current = 0;
  m_child = 0;
  m_nodeKind = 0;
}

bool CXmlDoc::NameMatches(int element, const char16_t* name) const {
  // The tag name must equal the given name up to EffectiveName's cut, case-sensitively.
  if (IsEmpty(name)) return true;
  std::u16string_view text(m_strDoc.Str());
  return TagNameForNavigation(text, Record(element).start + 1) == EffectiveName(name);
}

int CXmlDoc::FindNext(int parent, int after, const char16_t* name) const {
  // With no `after`, the search starts at the parent's first child; 0 means none was found.
  int candidate = after ? Record(after).nextSibling : Record(parent).firstChild;
  while (candidate && !NameMatches(candidate, name)) candidate = Record(candidate).nextSibling;
  return candidate;
}

bool CXmlDoc::NextElement(const char16_t* name) {
  int found = FindNext(m_parent, m_current, name);
  // On failure the cursor stays where it was.
  if (!found) return false;
  m_current = found;
  m_child = 0;
  m_nodeKind = 1;
  return true;
}

bool CXmlDoc::NextChildElement(const char16_t* name) {
  // Without a current element, the first element under m_parent, of any name, is selected first.
  if (!m_current && !NextElement()) return false;
  int found = FindNext(m_current, m_child, name);
  if (!found) return false;
  m_child = found;
  return true;
}

bool CXmlDoc::EnterElement() {
  if (!m_current) return false;
  // The selected child, or 0 when there was none, becomes current, so the next NextElement
  // searches after that child or from the first child of the entered element.
  m_parent = m_current;
  m_current = m_child;
  m_child = 0;
  return true;
}

CString CXmlDoc::AttributeOf(int element, const char16_t* name) const {
  std::u16string_view text(m_strDoc.Str());
  std::u16string_view wanted = EffectiveName(name);
  // Reading starts just past "<", and the first token is the tag name.
  StartTagTokens tokens(text, Record(element).start + 1);
  std::u16string_view token;
  bool quoted = false;
  if (!tokens.Next(token, quoted, false)) return CString();  // the tag name
  std::u16string_view matched;
  bool haveMatch = false;
  bool afterEquals = false;
  // Tokens run as name, "=", value; only unquoted names are compared, and the values of other
  // attributes are skipped. In <e a="1" b=2>, asking for "b" returns "2".
  while (tokens.Next(token, quoted, afterEquals)) {
    if (afterEquals) {
      afterEquals = false;
      if (!quoted && token == u">") break;
      if (haveMatch) return CString(DecodeEntities(token));
      continue;
    }
    if (!quoted && token == u"=") {
      afterEquals = true;
      continue;
    }
    // A "/", ">" or "?" token ends the start tag.
    if (!quoted && (token[0] == u'/' || token[0] == u'>' || token[0] == u'?')) break;
    if (haveMatch) break;  // a matching name without "=" is its own value
    if (!quoted && token == wanted) {
      matched = token;
      haveMatch = true;
    }
  }
  // A matched name that ends the tag or is followed by another name gives itself: in <opt checked
  // size="2">, "checked" returns "checked".
  return haveMatch ? CString(DecodeEntities(matched)) : CString();
}

CString CXmlDoc::GetAttribute(const char16_t* name) const {
  // Empty unless the cursor is on an element and one is current.
  if (m_nodeKind != 1 || !m_current) return CString();
  return AttributeOf(m_current, name);
}

CString CXmlDoc::GetChildAttribute(const char16_t* name) const {
  // Needs a child selected by NextChildElement.
  if (m_nodeKind != 1 || !m_child) return CString();
  return AttributeOf(m_child, name);
}

void CXmlDoc::InsertText(std::size_t position, std::size_t removed, const std::u16string& inserted, int except) {
  // The whole text is copied, changed and stored again.
  std::u16string text = m_strDoc.Str();
  text.replace(position, removed, inserted);
  m_strDoc = CString(std::move(text));
  int delta = static_cast<int>(inserted.size()) - static_cast<int>(removed);
  int at = static_cast<int>(position);
  // Records that start at or after the removed range shift by delta; records that begin before
  // `position` and reach past it enclose the edit and grow by delta. `except` is skipped because
  // its caller fixes it itself. Inserting 10 characters at 50 moves a record at 60 to 70 and turns
  // a record at 40 with length 30 into length 40.
  for (std::size_t i = 1; i < m_records.size(); ++i) {
    XmlElementRecord& record = m_records[i];
    if (static_cast<int>(i) == except) continue;
    if (record.start >= at + static_cast<int>(removed)) {
      record.start += delta;
    } else if (record.start < at && record.start + record.length > at) {
      record.length += delta;
    }
  }
  Record(0).length = m_strDoc.GetLength();
}

std::size_t CXmlDoc::InsertionPoint(int parent, int current, bool& parentIsEmptyForm) const {
  parentIsEmptyForm = false;
  std::size_t point;
  if (current) {
    // After the current element, so that the new one follows it as the next sibling.
    point = Record(current).start + Record(current).length;
  } else if (parent == 0) {
    // At the top level with nothing selected, the new element goes to the end of the text.
    point = m_strDoc.GetLength();
  } else if (Record(parent).EndTagLength() == 0) {
    std::size_t slash = Record(parent).start + Record(parent).startTagLength - 2;
    // In "<p/>" the "/" lies two characters before the end of the start tag; that position is
    // returned as it is, without skipping blanks.
    if (m_strDoc[static_cast<int>(slash)] == u'/') {
      parentIsEmptyForm = true;
      return slash;
    }
    point = Record(parent).start + Record(parent).startTagLength;  // an unended parent
  } else {
    // Just before the end tag of an ended parent, which makes the new element its last child.
    point = Record(parent).start + Record(parent).length - Record(parent).EndTagLength();
  }
  std::u16string_view text(m_strDoc.Str());
  std::size_t after = point;
  while (after < text.size() && IsXmlBlank(text[after])) ++after;
  // Blanks are skipped only when a tag or the end of the text follows them: after <b/>, CR LF,
  // <c/>, the point moves to just before <c/>, and the new element's own CR LF keeps one element
  // per line.
  if (after == text.size() || text[after] == u'<') point = after;
  return point;
}

bool CXmlDoc::AddElement(const char16_t* name, const CString& data) {
  std::u16string tagName(name ? name : u"");
  std::u16string element;
  int startTagLength, endTagLength;
  if (data.IsEmpty()) {
    element = u"<" + tagName + u"/>";
    // For the name "ver", "<ver/>" is 3 + 3 = 6 long; with data, "<ver>" is 5 and "</ver>" is 6.
    startTagLength = static_cast<int>(tagName.size()) + 3;
    endTagLength = 0;
  } else {
    element = u"<" + tagName + u">" + EncodeEntities(data.Str()) + u"</" + tagName + u">";
    startTagLength = static_cast<int>(tagName.size()) + 2;
    endTagLength = static_cast<int>(tagName.size()) + 3;
  }
  // The stored length leaves out the line break that is appended next.
  int elementLength = static_cast<int>(element.size());
  element += kLineBreak;

  int parent = m_parent;
  bool emptyForm = false;
  std::size_t point = InsertionPoint(parent, m_current, emptyForm);
  std::size_t elementStart = point;
  if (emptyForm) {
    // "<p/>" opens up: its "/" becomes ">", CR LF, the element and "</p".
    CString parentName = NameOf(parent);
    std::u16string inserted = u">" + std::u16string(kLineBreak) + element + u"</" + parentName.Str();
    // The parent is left out of the shift and corrected below: its start tag loses one character,
    // its length grows by the inserted text minus the removed "/", and its end tag is the name
    // length + 3. Its ancestors grow through InsertText.
    InsertText(point, 1, inserted, parent);
    XmlElementRecord& p = Record(parent);
    p.startTagLength -= 1;
    p.length += static_cast<int>(inserted.size()) - 1;
    p.endTag = static_cast<std::uint32_t>(parentName.GetLength() + 3);
    // Past ">" and CR LF.
    elementStart = point + 3;
  } else {
    // A parent with nothing inside yet, such as <p></p> or an unended parent, gets a line break
    // before the element.
    bool emptyContent = parent != 0 && !m_current &&
                        point == static_cast<std::size_t>(Record(parent).start + Record(parent).startTagLength);
    if (emptyContent) {
      element = kLineBreak + element;
      elementStart += 2;
    }
    InsertText(point, 0, element, -1);
  }

  // The record is added only after InsertText, so the shift does not move it.
  int index = AddRecord();
  XmlElementRecord& record = Record(index);
  record.start = static_cast<int>(elementStart);
  record.length = elementLength;
  record.startTagLength = startTagLength;
  record.endTag = static_cast<std::uint32_t>(endTagLength);
  // Linking follows the insertion point: after the current element, or as the last child of the
  // parent.
  if (m_current) {
    LinkAfter(m_current, index);
  } else {
    AppendChild(parent, index);
  }
  // The new element becomes current, so further AddElement calls place their siblings after it, in
  // call order.
  m_current = index;
  m_child = 0;
  m_nodeKind = 1;
  return true;
}

bool CXmlDoc::SetElementData(int element, const CString& data) {
  // Record 0 and indices outside the vector are refused.
  if (element <= 0 || element >= static_cast<int>(m_records.size())) return false;
  XmlElementRecord& record = Record(element);
  // Only an ended element without child elements can take data, because its whole content is
  // replaced as text.
  if (record.firstChild || record.Unended()) return false;
  std::u16string encoded = EncodeEntities(data.Str());
  if (record.EndTagLength() == 0) {
    // "<e/>" becomes "<e>" + data + "</e>".
    CString name = NameOf(element);
    std::size_t slash = record.start + record.startTagLength - 2;
    std::u16string inserted = u">" + encoded + u"</" + std::u16string(name.Str());
    InsertText(slash, 1, inserted, element);
    record.startTagLength -= 1;
    record.length += static_cast<int>(inserted.size()) - 1;
    record.endTag = static_cast<std::uint32_t>(name.GetLength() + 3);
    return true;
  }
  std::size_t contentStart = record.start + record.startTagLength;
  // Everything between the tags is replaced by the encoded data: for <v>12</v> and the data "345",
  // contentLength is 2 and the length grows by 1.
  std::size_t contentLength = record.length - record.startTagLength - record.EndTagLength();
  InsertText(contentStart, contentLength, encoded, element);
  record.length += static_cast<int>(encoded.size()) - static_cast<int>(contentLength);
  return true;
}

void CXmlDoc::SetTopElement(const char16_t* name, const CString& data) {
  Rewind();
  // Only top-level elements are searched; when SetElementData refuses, for example because the
  // element has children, the element stays as it was.
  if (NextElement(name)) {
    SetElementData(m_current, data);
  } else {
    // The cursor is rewound, so the new element is appended at the end of the text as a top-level
    // element.
    AddElement(name, data);
  }
}

bool CXmlDoc::SaveToFile(const CString& path) {
  std::string target = text::Utf8FromCString(path);
  std::string folder = file::ParentPath(target);
  // Missing parent folders are created before the write.
  if (!folder.empty() && !file::IsDirectory(folder)) file::CreateDirectoryTree(folder);
  // The text is written as UTF-8.
  std::string bytes = text::Utf8FromCString(m_strDoc);
  file::Status status = file::WriteWholeFile(target, bytes);
  if (!status) {
    std::string reason = file::ErrorText(status.error);
    // Only the first line of the error text becomes the result.
    reason = reason.substr(0, reason.find_first_of("\r\n"));
    m_strResult = text::CStringFromUtf8(reason);
    return false;
  }
  // On success the result reports the UTF-16 length and the number of UTF-8 bytes written.
  m_strResult.Format(u"%d wide chars to %s%d bytes", m_strDoc.GetLength(), u"", static_cast<int>(bytes.size()));
  return true;
}
