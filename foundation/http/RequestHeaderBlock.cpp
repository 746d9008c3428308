/*
 * Builds the default header text; the referer is inserted as given, and the closing empty line
 * ends the block.
 */
#include "foundation/http/RequestHeaderBlock.h"

CString FormRequestHeaderBlock(const CString& referer) {
  CString block = u"Referer: ";
  block += referer;
  block += u"\r\nContent-Type: application/x-www-form-urlencoded\r\n";
  block += u"Accept: */*\r\n";
  block += u"Connection: Keep-Alive\r\n\r\n";
  return block;
}
