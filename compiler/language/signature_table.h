// Per object kind: how the type checker finds the result type and tests the
// argument types of a node of that kind.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "language/data_types.h"
#include "language/static_table.h"

using TypeList = std::vector<STypeInfo>;

class CSignatureTable {
 public:
  // Builds the whole table.
  CSignatureTable();

  // Gives `target` the entry of `source`, map by map; internal error 104
  // when the source has no result rule.
  void CopyEntry(int32_t source, int32_t target);

  std::map<int32_t, int32_t> resultRule;      // EResultRule
  std::map<int32_t, int32_t> argumentRule;    // EArgumentRule
  std::map<int32_t, TypeList> signature;      // [0] result, [i] argument i-1
  std::map<int32_t, int32_t> argumentCount;   // c>0 exactly, c<0 at least -c, 0 free
};

// Builds the table on first use.
const CSignatureTable& SignatureTableInstance();
inline constexpr CStaticTable<const CSignatureTable, &SignatureTableInstance> gSignatureTable{};

// Makes sure the table is built; later calls do nothing.
void InitTypeCheckModule();
