// initga(address): marks group addresses to be read from the bus at start.
// It stands as a statement of its own and makes no call object.
#include <string>

#include "core/catalog.h"
#include "core/exit_codes.h"
#include "core/messages.h"
#include "parser/objects/object_positions.h"
#include "parser/rules/call_families.h"
#include "parser/symbol_tables.h"

namespace {

constexpr int kInitga = 65531;
constexpr int kWrongArgumentCountCode = 10;

[[noreturn]] void Refuse(const std::string& message, const std::string& suffix = std::string()) {
  throw NMeldungen::CSyntaxError(gCatalog.TranslateSyntax(message) + suffix, kExitNoDependencyOrAddress);
}

[[noreturn]] void WrongArgumentCount() {
  throw NMeldungen::CSyntaxError(gCatalog.TranslateSyntax("Falsche Anzahl von Argumente von "),
                                 kWrongArgumentCountCode);
}

bool IsAddressForm(const ParseTreeNode& node) {
  const int rule = NodeRule(node);
  return rule == kRuleGroupAddress || rule == kRuleTypedString || rule == kRuleString;
}

// The group address named by an address literal is stored under the
// literal's text, except that a quoted name with a type suffix names the
// address without its suffix.
std::string AddressName(const ParseTreeNode& node) {
  const std::string text = NodeText(node);
  if (NodeRule(node) == kRuleTypedString && text.size() > 3) return text.substr(0, text.size() - 3);
  return text;
}

// The group address of that name in the list is read at start. A name
// stands for one object, the one gImportedAddresses holds under it (a group
// address is only ever made there, and keeps its name and kind while the
// statements are compiled), so one lookup finds what a search of the list
// would, however many addresses and initga calls the program has.
void MarkAddress(ProgramObjectVector& objects, const ParseTreeNode& node, const std::string& text) {
  const std::string name = AddressName(node);
  const auto known = gImportedAddresses->find(name);
  SProgramObject* const object = known == gImportedAddresses->end() ? nullptr : known->second;
  if (object == nullptr || ObjectPosition(objects, object) >= objects.size() || !object->MarkInitialRead(name)) {
    Refuse("Adresse nicht bekannt", text);
  }
}

void CompileInitga(const ParseTreeNode& node, ProgramObjectVector& objects, const SWalkContext& context,
                   std::string& text) {
  if (context.parentKind != kKindUnassigned) {
    Refuse("Funktion hat keine Abh\xE4ngigkeit und R\xFC" "ckgabewert", text);
  }
  if (node.children.size() != 1) WrongArgumentCount();
  const ParseTreeNode& argument = OperandOf(node.children[0]);
  switch (NodeRule(argument)) {
    case kRuleGroupAddress:
    case kRuleTypedString:
    case kRuleString: {
      SWalkContext child = context;
      child.parentKind = kInitga;
      child.parentIndex = 0;
      CompileTreeNode(argument, objects, child);
      text += "(" + NodeText(argument) + ")";
      MarkAddress(objects, argument, text);
      return;
    }
    case kRuleUnary: {
      // An address behind a prefix operator: the address is marked, the
      // operator is dropped and nothing is compiled.
      if (argument.children.empty()) WrongArgumentCount();
      const ParseTreeNode& address = OperandOf(argument.children[0]);
      if (!IsAddressForm(address)) Refuse("Unerlaubter Argumenttyp");
      text += "(" + NodeText(address) + ")";
      MarkAddress(objects, address, text);
      if (argument.children.size() != 1) WrongArgumentCount();
      return;
    }
    case kRuleCall: {
      // comobject(a, b, ...): every element is marked; nothing is compiled.
      if (NodeText(argument) != "comobject") Refuse("Unerlaubter Argumenttyp in ");
      text += "(comobject(";
      for (const ParseTreeNode& written : argument.children) {
        const ParseTreeNode& element = OperandOf(written);
        text += NodeText(element) + ",";
        if (!IsAddressForm(element)) Refuse("Unerlaubter Argumenttyp");
        MarkAddress(objects, element, text);
      }
      text.back() = ')';
      text += ")";
      return;
    }
    default:
      Refuse("Unerlaubter Argumenttyp in ");
  }
}

}  // namespace

// The text holds the call's name and the addresses' own texts: short, and
// composed as plain text. It is handed back also when the call is refused.
void CompileInitgaCall(const ParseTreeNode& node, ProgramObjectVector& objects, const SWalkContext& context,
                       CJoinedText& text) {
  std::string plain = text.str();
  try {
    CompileInitga(node, objects, context, plain);
  } catch (...) {
    text = plain;
    throw;
  }
  text = plain;
}
