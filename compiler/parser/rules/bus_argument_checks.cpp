// Checks of the first argument of read and of the event functions, and the
// source object of address and getaddress.
#include "core/catalog.h"
#include "core/error_exits.h"
#include "core/messages.h"
#include "parser/rules/call_families.h"

namespace {

constexpr int kReadKnx = 129;
constexpr int kReadUdp = 76;
constexpr int kReadTcp = 112;
constexpr int kReadRs232 = 122;
constexpr int kReadRawKnx = 144;
constexpr int kAddress = 65533;
constexpr int kWrongArgumentCode = 48;

[[noreturn]] void RefuseArgument() {
  throw NMeldungen::CSyntaxError(gCatalog.TranslateSyntax("Unerlaubter Argumenttyp in "), kWrongArgumentCode);
}

SProgramObject* FirstInput(const SProgramObject* object) {
  return object->inputs.empty() ? nullptr : object->inputs.front();
}

// A negated operand: the negation stands in the place of its operand, which
// must be something the bus or an address delivers.
void FoldNegation(SProgramObject* negation) {
  SProgramObject* operand = FirstInput(negation);
  if (operand == nullptr) InternalError(kExitInternalStatementCompiler137);
  negation->SetSource(operand);
  const int kind = operand->kind;
  if (kind != kReadKnx && kind != kAddress && kind != kKindInput) RefuseArgument();
}

}  // namespace

void CheckReadArgument(SProgramObject* call) {
  SProgramObject* first = FirstInput(call);
  if (first == nullptr || first->kind != kKindNot) return;
  FoldNegation(first);
}

void CheckEventArgument(SProgramObject* call) {
  SProgramObject* first = FirstInput(call);
  if (first == nullptr) return;
  switch (first->kind) {
    case kAddress:
      // The event watches the address itself: the address() object stays an
      // object of its own instead of being folded into its group address.
      if (first->Source() == nullptr) InternalError(kExitInternalStatementCompiler141);
      first->kind = kKindInput;
      first->SetSource(nullptr);
      return;
    case kKindNot:
      FoldNegation(first);
      return;
    case kReadUdp:
    case kReadTcp:
    case kReadKnx:
    case kReadRs232:
    case kReadRawKnx:
    case kKindInput:
      return;
    default:
      RefuseArgument();
  }
}

void SetAddressSource(SProgramObject* call) {
  SProgramObject* first = FirstInput(call);
  if (first == nullptr) InternalError(kExitInternalStatementCompiler137);
  call->SetSource(first);
}
