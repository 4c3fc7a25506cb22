// Group addresses named in the program: by their quoted name (rule 4), as a
// typed main/middle/sub literal (rule 21) and by their quoted name with a
// type suffix (rule 24). Where an address is used as a value, its input()
// object stands in for it; the functions that take the address itself get
// the group-address object.
#include <cctype>
#include <string>

#include "core/catalog.h"
#include "core/error_exits.h"
#include "core/messages.h"
#include "language/data_types.h"
#include "language/language_tables.h"
#include "parser/compile_state.h"
#include "parser/objects/object_placement.h"
#include "parser/rules/rule_handlers.h"
#include "parser/symbol_tables.h"
#include "parser/tree_walker.h"

namespace {

constexpr int kKindScene = 50;
constexpr int kKindGetAddress = 65532;
constexpr int kUnknownAddressCode = 15;
constexpr int kInvalidDataTypeCode = 18;

// Parents that take the group address itself rather than its value.
bool IsDirectParent(int kind) {
  switch (kind) {
    case kKindInput:
    case 44:   // read
    case 45:   // writeresponse
    case 46:   // write
    case 54:   // storescene
    case 55:   // callscene
    case 134:  // gaimage
    case 149:  // presetscene
    case kKindGetAddress:
      return true;
    default:
      return false;
  }
}

[[noreturn]] void ThrowUnknownAddress() {
  throw NMeldungen::CSyntaxError(gCatalog.TranslateSyntax("EIB-Adresse nicht bekannt. \xDC" "berpr\xFC"
                                                          "fen Sie den ETS Export oder die Schreibweise."),
                                 kUnknownAddressCode);
}

SProgramObject* At(ProgramObjectVector& objects, int index) { return objects.at(static_cast<std::size_t>(index)); }

void Place(ProgramObjectVector& objects, int index, const SWalkContext& context) {
  PlaceObject(objects, index, context.parentIndex, context.asInput, context.notifyParent, context.notifyChild,
              context.targetIndex, context.recordOwner, context.gateIndex);
}

// A typed reference: its symbol name and the {bit length, data type} of its
// type suffix (the last three characters).
struct STypedReference {
  std::string name;
  std::string suffix;  // lower case
  int bitLength = 0;
  int dataType = 0;
};

STypedReference ReadTypedReference(const std::string& text, bool quotedName) {
  STypedReference r;
  const std::size_t cut = text.size() >= 3 ? text.size() - 3 : 0;
  r.name = quotedName ? text.substr(0, cut) : text;
  r.suffix = text.substr(cut);
  for (char& c : r.suffix) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  r.bitLength = ParseBitLenSuffix(r.suffix);
  r.dataType = ParseDataTypeLetter(r.suffix);
  return r;
}

void CheckSuffix(const STypedReference& r) {
  if (gTypeLimitsBySuffix.count(r.suffix) == 0) {
    throw NMeldungen::CSyntaxError(gCatalog.TranslateSyntax("Ung\xFCltiger Datentyp"), kInvalidDataTypeCode);
  }
}

// A scene argument also hands the scene the address's bit-length code, as a
// u08 constant named by that code.
void PlaceBitLengthConstant(ProgramObjectVector& objects, const SProgramObject& address,
                            const SWalkContext& context) {
  const std::string code = std::to_string(address.bitLength);
  DefineSymbolObject(code, objects, kKindConstant, kTypeUnsigned, NEibHelfer::kBitLen8Bit, true);
  const int index = FindImportedAddressObject(code, objects);
  Place(objects, index, context);
  RegisterObjectText(At(objects, index), code);
}

// The address as input of a getaddress() call: the call follows it.
void FollowAddress(ProgramObjectVector& objects, SProgramObject* address, const SWalkContext& context) {
  if (context.parentKind == kKindGetAddress) CheckRecursion(address, At(objects, context.parentIndex));
}

// Compiles the same node once more as the only input of the new input()
// object at `inputIndex`; returns the node's text.
std::string CompileAsInputOf(const ParseTreeNode& node, ProgramObjectVector& objects, int inputIndex,
                             const SWalkContext& context) {
  return CompileTreeNode(node, objects, kKindInput, inputIndex, true, false, false, -1, false, context.gateIndex)
      .str();
}

void CompileTypedReference(const ParseTreeNode& node, ProgramObjectVector& objects, const SWalkContext& context,
                           const std::string& text, bool quotedName) {
  const STypedReference r = ReadTypedReference(text, quotedName);

  if (context.parentKind == kKindScene) {
    CheckSuffix(r);
    DefineSymbolObject(r.name, objects, kKindGroupAddress, r.dataType, r.bitLength, !quotedName);
    const int index = FindImportedAddressObject(r.name, objects);
    SProgramObject* address = At(objects, index);
    address->MergeDataType(r.bitLength, r.dataType);
    Place(objects, index, context);
    RegisterObjectText(address, text);
    PlaceBitLengthConstant(objects, *address, context);
    return;
  }

  if (IsDirectParent(context.parentKind)) {
    CheckSuffix(r);
    const std::size_t before = objects.size();
    DefineSymbolObject(r.name, objects, kKindGroupAddress, r.dataType, r.bitLength, true);
    // A quoted name must name an imported address.
    if (quotedName && objects.size() != before) ThrowUnknownAddress();
    const int index = FindImportedAddressObject(r.name, objects);
    SProgramObject* address = At(objects, index);
    address->MergeDataType(r.bitLength, r.dataType);
    FollowAddress(objects, address, context);
    Place(objects, index, context);
    RegisterObjectText(address, r.name);
    return;
  }

  const std::string key = "input(" + r.name + ")";
  const int size = static_cast<int>(objects.size());
  const int index = LookupDefinedObject(key, objects);
  if (index != size) {
    Place(objects, index, context);
    SProgramObject* input = At(objects, index);
    input->MergeDataType(r.bitLength, r.dataType);
    if (quotedName && !input->inputs.empty() && input->inputs.front() != nullptr) {
      input->inputs.front()->MergeDataType(r.bitLength, r.dataType);
    }
    return;
  }
  if (quotedName) ThrowUnknownAddress();
  CheckSuffix(r);
  SProgramObject* input = At(objects, index);
  input->name = "input";
  if (r.dataType != 0) {
    input->bitLength = r.bitLength;
    input->dataType = r.dataType;
    input->bitLengthSet = true;
    input->dataTypeSet = true;
  }
  input->kind = kKindInput;
  // The input() object is one source shared by every statement that reads
  // the address. It is placed as what it is, so the branch that happens to
  // read the address first does not become its gate.
  Place(objects, index, context);
  CompileAsInputOf(node, objects, index, context);
  RegisterObjectText(input, key);
}

}  // namespace

void CompileQuotedAddress(const ParseTreeNode& node, ProgramObjectVector& objects, const SWalkContext& context,
                          CJoinedText& written) {
  const std::string result = written.str();
  const std::string name = result;

  if (context.parentKind == kKindScene) {
    const int index = FindImportedAddressObject(name, objects);
    SProgramObject* address = At(objects, index);
    DefineSymbolObject(name, objects, kKindGroupAddress, address->dataType, address->bitLength, false);
    Place(objects, index, context);
    RegisterObjectText(address, name);
    PlaceBitLengthConstant(objects, *address, context);
    return;
  }

  if (IsDirectParent(context.parentKind)) {
    DefineSymbolObject(name, objects, kKindGroupAddress, 0, 0, false);
    const int index = FindImportedAddressObject(name, objects);
    SProgramObject* address = At(objects, index);
    FollowAddress(objects, address, context);
    Place(objects, index, context);
    RegisterObjectText(address, name);
    return;
  }

  const int size = static_cast<int>(objects.size());
  const int index = LookupDefinedObject("input(" + name + ")", objects);
  if (index != size) {
    Place(objects, index, context);
    return;
  }
  // Only the ETS import statements make the input() object of an address.
  if (gCompilePhase != kPhaseImport) ThrowUnknownAddress();
  SProgramObject* input = At(objects, index);
  input->name = "input";
  input->kind = kKindInput;
  Place(objects, index, context);  // as an input() object: never gated
  const std::string text = CompileAsInputOf(node, objects, index, context);
  RegisterObjectText(input, "input(" + text + ")");
  if (input->inputs.empty() || input->inputs.front() == nullptr) InternalError(kExitInternalStatementCompiler116);
  input->MergeDataType(input->inputs.front()->bitLength, input->inputs.front()->dataType);
}

void CompileTypedGroupAddress(const ParseTreeNode& node, ProgramObjectVector& objects, const SWalkContext& context,
                              CJoinedText& written) {
  const std::string result = written.str();
  CompileTypedReference(node, objects, context, result, false);
}

void CompileTypedQuotedName(const ParseTreeNode& node, ProgramObjectVector& objects, const SWalkContext& context,
                            CJoinedText& written) {
  const std::string result = written.str();
  CompileTypedReference(node, objects, context, result, true);
}
