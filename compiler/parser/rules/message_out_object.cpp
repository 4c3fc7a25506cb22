// The message-out object of a bus function: it follows the call object and
// carries the telegram the call sends onto the bus.
#include <string>

#include "parser/objects/kinds_below.h"
#include "parser/objects/object_placement.h"
#include "parser/rules/call_families.h"

void AppendMessageOutObject(ProgramObjectVector& objects, SProgramObject* call, const CJoinedText& text) {
  SProgramObject* messageOut = new SProgramObject;
  objects.push_back(messageOut);
  // Its name is the call's text: kept joined, as the call keeps it, so that
  // writes nested in writes do not each copy the text below them.
  messageOut->Extras().joinedName = text + ")--MsgOut";
  messageOut->kind = kKindMessageOut;
  CheckRecursion(call, messageOut);
  AppendInput(messageOut, call);
}
