#include "parser/if_branch_checks.h"

#include <cstdint>
#include <iterator>
#include <vector>

#include "core/catalog.h"
#include "core/messages.h"
#include "language/language_tables.h"
#include "parser/objects/kinds_below.h"
#include "parser/objects/object_placement.h"

namespace {

constexpr int kAfterInBranchCode = 33;
constexpr int kDelayInBranchCode = 46;
constexpr int kElseDependsOnEventCode = 49;
constexpr int kEvalInBranchCode = 75;

// resolve, random, gaimage, sendmail, connecttcp, closetcp, sendtcp,
// writeflash, readflash, ping: gathered in this order.
const int kCollectedKinds[] = {78, 85, 134, 82, 114, 115, 113, 126, 127, 142};

// An else branch must not hang on these in its condition, in this order.
const int kElseRefusedKinds[] = {kKindChange, kKindEvent, kKindEventRead, kKindEventResponse, kKindEventWrite};

bool HasInputOfKind(const SProgramObject& object, int kind) {
  for (const SProgramObject* input : object.inputs) {
    if (input != nullptr && input->kind == kind) return true;
  }
  return false;
}

// The bits of the collected kinds in SProgramObject::kindsBelow.
std::uint32_t CollectedKindBits() {
  std::uint32_t bits = 0;
  for (int kind : kCollectedKinds) bits |= TrackedKindBit(kind);
  return bits;
}

// True when a statement of `branch` (the first `count` dependents) or an
// object below its inputs has a collected kind (`branch` itself has none).
bool HoldsCollectedKind(const SProgramObject* branch, std::size_t count) {
  static const std::uint32_t collected = CollectedKindBits();
  for (std::size_t i = 0; i < count; ++i) {
    const SProgramObject* statement = branch->dependents[i];
    if (statement == nullptr) continue;
    if (((TrackedKindBit(statement->kind) | statement->kindsBelow) & collected) != 0) return true;
  }
  return false;
}

}  // namespace

void CheckBranchStatements(const SProgramObject& branch) {
  for (const SProgramObject* statement : branch.dependents) {
    if (statement == nullptr) break;
    if (HasInputOfKind(*statement, kKindAfter) || HasInputOfKind(*statement, kKindAfterC)) {
      throw NMeldungen::CSyntaxError(gCatalog.TranslateSyntax("Keine after-Funktion im then/else Zweig "),
                                     kAfterInBranchCode);
    }
    if (HasInputOfKind(*statement, kKindDelay) || HasInputOfKind(*statement, kKindDelayC)) {
      throw NMeldungen::CSyntaxError(gCatalog.TranslateSyntax("Keine delay-Funktion im then/else Zweig "),
                                     kDelayInBranchCode);
    }
    if (ReachesKind(*statement, kKindEval)) {
      throw NMeldungen::CSyntaxError(gCatalog.TranslateSyntax("Keine eval-Funktion im then/else Zweig "),
                                     kEvalInBranchCode);
    }
  }
}

void CollectBranchFunctions(SProgramObject* branch) {
  // Only what is found changes anything (through CheckRecursion): without a
  // collected kind below the branch every search below finds nothing.
  if (!HoldsCollectedKind(branch, branch->dependents.size())) return;
  for (int kind : kCollectedKinds) {
    std::vector<SProgramObject*> found;
    // The dependents grow below; only those present now are searched. Only
    // the first entry of an object in the list counts (CheckRecursion keeps
    // a dependent once), so one walk serves all the statements.
    const std::uint64_t mark = NewWalkMark();
    const std::size_t count = branch->dependents.size();
    for (std::size_t i = 0; i < count; ++i) {
      SProgramObject* statement = branch->dependents[i];
      if (statement == nullptr) continue;
      if (statement->kind == kind && statement != branch) found.push_back(statement);
      for (SProgramObject* input : statement->inputs) CollectObjectsOfKindOnce(input, kind, found, branch, mark);
    }
    for (SProgramObject* object : found) CheckRecursion(branch, object);
  }
}

void CheckElseCondition(const SProgramObject& elseObject) {
  for (std::size_t i = 0; i < std::size(kElseRefusedKinds); ++i) {
    const int kind = kElseRefusedKinds[i];
    if (ReachesKind(elseObject, kind)) {
      throw NMeldungen::CSyntaxError(
          gCatalog.TranslateSyntax("Else-Zweig darf nicht abh\xE4" "ngig von folgender Funktion sein:") + "\"" +
              FunctionNameByKind(kind) + "\"",
          kElseDependsOnEventCode);
    }
  }
}
