/*
 * Places a rule node's object under its parent with the walk context and returns its position.
 */
#include "parser/objects/object_placement.h"
#include "parser/rules/rule_handlers.h"

int PlaceNodeObject(ProgramObjectVector& objects, const SWalkContext& context) {
  int index = context.targetIndex;
  // Without a target, a new empty object is appended and used.
  if (index == -1) {
    objects.push_back(new SProgramObject);
    index = static_cast<int>(objects.size() - 1);
  }
  PlaceObject(objects, index, context.parentIndex, context.asInput, context.notifyParent, context.notifyChild,
              context.targetIndex, context.recordOwner, context.gateIndex);
  return index;
}
