// Rule ids of the main-language grammar, carried by the parse-tree nodes.
#pragma once

enum EGrammarRule : int {
  kRuleNone = 0,  // a token node that no rule claimed
  kRuleInteger = 1,
  kRuleReal = 2,
  kRuleIdentifier = 3,
  kRuleString = 4,
  kRuleCall = 5,
  kRuleFactor = 6,
  kRuleUnary = 7,
  kRuleProduct = 8,
  kRuleSum = 9,
  kRuleComparison = 10,
  kRuleAnd = 11,
  kRuleExpression = 12,
  kRuleAssignment = 13,
  kRuleStatement = 14,
  kRuleComment = 15,
  kRuleStatementList = 16,
  kRuleLine = 17,
  kRuleTypedInteger = 18,
  kRuleTypedReal = 19,
  kRulePercent = 20,
  kRuleGroupAddress = 21,
  kRuleDollarName = 22,
  kRuleEmptyLine = 23,
  kRuleTypedString = 24,
  kRuleShortText = 25,
  kRuleText = 26,
  kRuleDottedQuad = 27,
  kRuleIfElseWithoutEndif = 28,
  kRuleIfWithoutEndif = 29,
  kRuleBlock = 30,
  kRuleShortHex = 31,
  kRuleTypedHex = 32,
  kRuleUnderscoreName = 33,
  kRulePhysicalAddress = 34,
  kRuleLineBody = 35,
  kRuleAddressCall = 36,
};

constexpr int kGrammarRuleCount = 36;
