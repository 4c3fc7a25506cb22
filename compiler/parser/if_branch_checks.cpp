#include "parser/if_branch_checks.h"

#include <algorithm>
#include <iterator>
#include <vector>

#include "core/catalog.h"
#include "core/messages.h"
#include "language/language_tables.h"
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

bool IsCollectedKind(int kind) {
  return std::find(std::begin(kCollectedKinds), std::end(kCollectedKinds), kind) != std::end(kCollectedKinds);
}

// True when a statement of `branch` (the first `count` dependents) or an
// object below its inputs, other than `branch` itself, has a collected kind.
// One walk over everything below, each object once; most branches hold none.
bool HoldsCollectedKind(SProgramObject* branch, std::size_t count) {
  std::vector<SProgramObject*> pending;
  const std::uint64_t mark = NewWalkMark();
  for (std::size_t i = 0; i < count; ++i) {
    SProgramObject* statement = branch->dependents[i];
    if (statement == nullptr) continue;
    if (IsCollectedKind(statement->kind) && statement != branch) return true;
    pending.insert(pending.end(), statement->inputs.begin(), statement->inputs.end());
  }
  while (!pending.empty()) {
    SProgramObject* object = pending.back();
    pending.pop_back();
    if (object == nullptr || object->walkMark == mark) continue;
    object->walkMark = mark;
    if (object != branch && IsCollectedKind(object->kind)) return true;
    pending.insert(pending.end(), object->inputs.begin(), object->inputs.end());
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
    if (statement->DependsOnKind(kKindEval)) {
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
    // The dependents grow below; only those present now are searched.
    const std::size_t count = branch->dependents.size();
    for (std::size_t i = 0; i < count; ++i) {
      SProgramObject* statement = branch->dependents[i];
      if (statement == nullptr) continue;
      if (statement->kind == kind && statement != branch) found.push_back(statement);
      for (SProgramObject* input : statement->inputs) CollectObjectsOfKind(input, kind, found, branch);
    }
    for (SProgramObject* object : found) CheckRecursion(branch, object);
  }
}

void CheckElseCondition(const SProgramObject& elseObject) {
  // One walk finds which of the refused kinds the condition hangs on.
  bool below[std::size(kElseRefusedKinds)] = {};
  WalkBelow(&elseObject, [&below](const SProgramObject* object) {
    for (std::size_t i = 0; i < std::size(kElseRefusedKinds); ++i) {
      if (object->kind == kElseRefusedKinds[i]) below[i] = true;
    }
    return false;
  });
  for (std::size_t i = 0; i < std::size(kElseRefusedKinds); ++i) {
    const int kind = kElseRefusedKinds[i];
    if (below[i]) {
      throw NMeldungen::CSyntaxError(
          gCatalog.TranslateSyntax("Else-Zweig darf nicht abh\xE4" "ngig von folgender Funktion sein:") + "\"" +
              FunctionNameByKind(kind) + "\"",
          kElseDependsOnEventCode);
    }
  }
}
