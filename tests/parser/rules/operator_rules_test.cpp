/*
 * Checks how the operator rules turn expressions into program objects, mostly through a
 * StatementCompiler that first compiles the variables the expression reads. Every binary operator
 * gives one object whose inputs are its two operand objects, and that object becomes the single
 * input of the assigned variable. Comparisons are typed on the spot, while other operators stay
 * untyped. Later tests cover nesting, parentheses, unary operators, comments, gating by an if and
 * writing into a target object. Some tests build parse nodes by hand and pass them to
 * CompileTreeNode to reach token cases the grammar never produces.
 */
#include <gtest/gtest.h>

#include <string>

#include "parser/rules/rule_handlers.h"
#include "parser/statement_compiler_support.h"

using statement_test::Contains;
using statement_test::StatementCompiler;
using walker_test::MakeNode;
using walker_test::RunUntilExit;

namespace {

struct SOperatorCase {
  const char* expression;  // an operator over the variables a and b
  // The object kind the expression must produce; the test finds it with OfKind.
  int kind;
  // The spelling stored as the object's name, which is not always the spelling written in the
  // expression.
  const char* name;
  // The object's joined text, which is also the statement text after "x=".
  const char* text;
};

// Every kKindOr row comes out as "a or b" with its blanks, whatever the spelling. The other
// operators keep their spelling and join without blanks, so "a AND b" gives "aANDb".
const SOperatorCase kOperatorCases[] = {
    {"a or b", kKindOr, "or", "a or b"},
    {"a OR b", kKindOr, "or", "a or b"},
    {"a XOR b", kKindXor, "xor", "a or b"},
    {"a || b", kKindOr, "||", "a or b"},
    {"a and b", kKindAnd, "and", "aandb"},
    {"a AND b", kKindAnd, "AND", "aANDb"},
    {"a && b", kKindAnd, "&&", "a&&b"},
    {"a == b", kKindEqual, "==", "a==b"},
    {"a > b", kKindGreater, ">", "a>b"},
    {"a >= b", kKindGreaterEqual, ">=", "a>=b"},
    {"a => b", kKindGreaterEqual, "=>", "a=>b"},
    {"a < b", kKindLess, "<", "a<b"},
    {"a <= b", kKindLessEqual, "<=", "a<=b"},
    {"a =< b", kKindLessEqual, "=<", "a=<b"},
    {"a != b", kKindNotEqual, "!=", "a!=b"},
    {"a + b", kKindPlus, "+", "a+b"},
    {"a - b", kKindMinus, "-", "a-b"},
    {"a * b", kKindTimes, "*", "a*b"},
    {"a / b", kKindDivide, "/", "a/b"},
    // A keyword prefix is taken as the keyword, as the grammar reads it.
    {"a andb", kKindAnd, "and", "aandb"},
};

// These six kinds are the ones the test below expects to be typed as one bit.
bool IsComparison(int kind) {
  return kind == kKindEqual || kind == kKindGreater || kind == kKindGreaterEqual || kind == kKindLess ||
         kind == kKindLessEqual || kind == kKindNotEqual;
}

}  // namespace

TEST(OperatorRules, EachOperatorMakesOneObjectOverItsOperands) {
  for (const SOperatorCase& c : kOperatorCases) {
    SCOPED_TRACE(c.expression);
    // A fresh compiler for each case, so OfKind sees only this statement's operator.
    StatementCompiler compiler;
    compiler.CompileAll({"a = 1", "b = 2"});
    // For example, "x = a >= b" must join to "x=a>=b".
    EXPECT_EQ(compiler.Compile(std::string("x = ") + c.expression), std::string("x=") + c.text);
    const auto found = compiler.OfKind(c.kind);
    ASSERT_EQ(found.size(), 1u);
    const SProgramObject& op = *found[0];
    EXPECT_EQ(op.name, c.name);
    EXPECT_EQ(op.text, c.text);
    ASSERT_EQ(op.inputs.size(), 2u);
    // The inputs are the existing objects of a and b, in source order, not copies.
    EXPECT_EQ(op.inputs[0], compiler.Named("a"));
    EXPECT_EQ(op.inputs[1], compiler.Named("b"));
    // The operator is the value of x and is re-evaluated when a or b change.
    EXPECT_EQ(compiler.Named("x")->inputs, std::vector<SProgramObject*>{found[0]});
    // The link is kept in both directions: a lists the operator as a dependent, and the operator
    // lists x.
    EXPECT_TRUE(Contains(compiler.Named("a")->dependents, found[0]));
    EXPECT_TRUE(Contains(op.dependents, compiler.Named("x")));
    // Comparisons fix bit length 1 and data type 1 and mark both as set.
    if (IsComparison(c.kind)) {
      EXPECT_EQ(op.bitLength, 1);
      EXPECT_EQ(op.dataType, 1);
      EXPECT_TRUE(op.bitLengthSet && op.dataTypeSet);
    } else {
      // Every other operator leaves both at 0 and unmarked.
      EXPECT_EQ(op.bitLength, 0);
      EXPECT_EQ(op.dataType, 0);
      EXPECT_FALSE(op.bitLengthSet || op.dataTypeSet);
    }
    EXPECT_FALSE(op.typeComplete);
  }
}

// "a or b or c" groups as "(a or b) or c", and OfKind returns the outer object before the inner
// one.
TEST(OperatorRules, ChainsNestToTheLeftOuterOperatorFirst) {
  StatementCompiler compiler;
  compiler.CompileAll({"a = 1", "b = 2", "c = 3"});
  EXPECT_EQ(compiler.Compile("x = a or b or c"), "x=a or b or c");
  const auto ors = compiler.OfKind(kKindOr);
  ASSERT_EQ(ors.size(), 2u);
  const SProgramObject* outer = ors[0];
  const SProgramObject* inner = ors[1];
  // The outer operator takes the inner object as its first input and c as its second.
  EXPECT_EQ(outer->inputs, (std::vector<SProgramObject*>{ors[1], compiler.Named("c")}));
  EXPECT_EQ(inner->inputs, (std::vector<SProgramObject*>{compiler.Named("a"), compiler.Named("b")}));
  EXPECT_EQ(outer->text, "a or b or c");
  EXPECT_EQ(inner->text, "a or b");
}

// In the objects vector, an operator is pushed before the objects its operands create. In "a + b *
// 7" the order is plus, then times, then the constant "7".
TEST(OperatorRules, OperatorStandsBeforeTheObjectsOfItsOperands) {
  StatementCompiler compiler;
  compiler.CompileAll({"a = 1", "b = 2"});
  compiler.Compile("x = a + b * 7");
  const SProgramObject* plus = compiler.OfKind(kKindPlus).at(0);
  const SProgramObject* times = compiler.OfKind(kKindTimes).at(0);
  EXPECT_LT(compiler.IndexOf(plus), compiler.IndexOf(times));
  EXPECT_LT(compiler.IndexOf(times), compiler.IndexOf(compiler.Named("7")));
  // Precedence puts the product under the sum as its right operand.
  EXPECT_EQ(plus->inputs[1], times);
}

// Parentheses only group: the text loses them, and the sum object feeds the product directly.
TEST(OperatorRules, ParenthesesMakeNoObject) {
  StatementCompiler compiler;
  compiler.CompileAll({"a = 1", "b = 2", "c = 3"});
  EXPECT_EQ(compiler.Compile("x = (a + b) * c"), "x=a+b*c");
  const SProgramObject* times = compiler.OfKind(kKindTimes).at(0);
  ASSERT_EQ(times->inputs.size(), 2u);
  EXPECT_EQ(times->inputs[0], compiler.OfKind(kKindPlus).at(0));
  EXPECT_EQ(times->inputs[1], compiler.Named("c"));
}

// Identical subexpressions are not shared, so two statements with "a + 1" give two plus objects.
TEST(OperatorRules, EqualExpressionsGetObjectsOfTheirOwn) {
  StatementCompiler compiler;
  compiler.CompileAll({"a = 1", "x = a + 1", "y = a + 1"});
  EXPECT_EQ(compiler.OfKind(kKindPlus).size(), 2u);
}

TEST(OperatorRules, UnaryOperators) {
  StatementCompiler compiler;
  compiler.Compile("a = 1");
  EXPECT_EQ(compiler.Compile("x = -a"), "x=-a");
  EXPECT_EQ(compiler.Compile("y = !a"), "y=!a");
  const auto negations = compiler.OfKind(kKindNegate);
  ASSERT_EQ(negations.size(), 1u);
  EXPECT_EQ(negations[0]->name, "-");
  EXPECT_EQ(negations[0]->text, "-a");
  EXPECT_EQ(negations[0]->inputs, std::vector<SProgramObject*>{compiler.Named("a")});
  const auto nots = compiler.OfKind(kKindNot);
  ASSERT_EQ(nots.size(), 1u);
  EXPECT_EQ(nots[0]->text, "!a");

  // "-5" is a literal; a blank makes the minus an operator over 5.
  EXPECT_EQ(compiler.Compile("w = - 5"), "w=-5");
  // The literal "- 5" adds a second negation whose single input is the constant object named "5".
  const auto after = compiler.OfKind(kKindNegate);
  ASSERT_EQ(after.size(), 2u);
  EXPECT_EQ(after[1]->inputs, std::vector<SProgramObject*>{compiler.Named("5")});
}

TEST(OperatorRules, CommentsAroundAnOperandLeaveTheOperand) {
  StatementCompiler compiler;
  compiler.CompileAll({"a = 1", "b = 2"});
  // A trailing comment is dropped, and x still has the single input a.
  EXPECT_EQ(compiler.Compile("x = a // note"), "x=a");
  EXPECT_EQ(compiler.Named("x")->inputs, std::vector<SProgramObject*>{compiler.Named("a")});
  // A comment before an operand does not drop the operand.
  EXPECT_EQ(compiler.Compile("y = a + /* n */ b"), "y=a+b");
  const SProgramObject* plus = compiler.OfKind(kKindPlus).at(0);
  EXPECT_EQ(plus->inputs, (std::vector<SProgramObject*>{compiler.Named("a"), compiler.Named("b")}));
  // Comments in both places still leave the product with both of its operands.
  EXPECT_EQ(compiler.Compile("z = a /* one */ * b // two"), "z=a*b");
  EXPECT_EQ(compiler.OfKind(kKindTimes).at(0)->inputs.size(), 2u);
}

// The operand compiles as it would without the comments around it: with
// the parent kind its factor received.
TEST(OperatorRules, FactorGivesItsOperandTheParentKindItReceived) {
  // The probe lambda captures nothing, so it writes the kind it sees through this static pointer
  // into the local.
  int seenKind = 0;
  static int* seen;
  seen = &seenKind;
  // The probe stands in for the identifier handler and only records the parentKind it is handed.
  walker_test::ScopedRuleHandler probe(kRuleIdentifier, [](const ParseTreeNode&, ProgramObjectVector&,
                                                           const SWalkContext& c, CJoinedText&) {
    *seen = c.parentKind;
  });
  ProgramObjectVector objects;
  SWalkContext context;
  context.parentKind = kKindPlus;
  // The factor's comment child is skipped, and the identifier b is compiled with the caller's
  // context.
  const ParseTreeNode factor =
      MakeNode(kRuleFactor, "", {MakeNode(kRuleComment, ""), MakeNode(kRuleIdentifier, "b")});
  EXPECT_EQ(CompileTreeNode(factor, objects, context), "b");
  EXPECT_EQ(seenKind, kKindPlus);
  // A factor with no children yields its own text.
  EXPECT_EQ(CompileTreeNode(MakeNode(kRuleFactor, "t"), objects, context), "t");
}

// "%" is no product token. The node still joins to "a%a", and the object it appends is left with
// the kind kKindUnassigned instead of failing.
TEST(OperatorRules, ProductWithAnUnknownTokenGoesOnUnassigned) {
  StatementCompiler compiler;
  compiler.Compile("a = 1");
  const ParseTreeNode node =
      MakeNode(kRuleProduct, "%", {MakeNode(kRuleIdentifier, "a"), MakeNode(kRuleIdentifier, "a")});
  EXPECT_EQ(CompileTreeNode(node, compiler.objects, SWalkContext{}), "a%a");
  EXPECT_EQ(compiler.objects.back()->kind, kKindUnassigned);
}

// With the token "~", comparison, sum and unary each end the process with their own internal error
// code. RunUntilExit captures that status and the output.
TEST(OperatorRules, TokensTheGrammarCannotMakeAreInternalErrors) {
  struct SCase {
    int rule;
    int code;
  };
  for (const SCase c : {SCase{kRuleComparison, 108}, SCase{kRuleSum, 128}, SCase{kRuleUnary, 109}}) {
    StatementCompiler compiler;
    compiler.Compile("a = 1");
    std::vector<ParseTreeNode> operands{MakeNode(kRuleIdentifier, "a")};
    // A unary node takes one operand, the others take two.
    if (c.rule != kRuleUnary) operands.push_back(MakeNode(kRuleIdentifier, "a"));
    const ParseTreeNode node = MakeNode(c.rule, "~", operands);
    auto run = RunUntilExit([&] { CompileTreeNode(node, compiler.objects, SWalkContext{}); });
    EXPECT_EQ(run.status, c.code) << c.rule;
    EXPECT_EQ(run.out, walker_test::InternalErrorFrame(c.code));
  }
}

TEST(OperatorRules, OperandsOfABranchStatementAreGatedByTheIf) {
  StatementCompiler compiler;
  compiler.CompileAll({"a = 1", "b = 2", "c = 3"});
  // Operators inside a then branch get the if object as their gate and are listed among its
  // dependents.
  compiler.Compile("if a == 1 then b = c + 1 endif");
  const SProgramObject* then = compiler.OfKind(kKindIf).at(0);
  const SProgramObject* plus = compiler.OfKind(kKindPlus).at(0);
  EXPECT_EQ(plus->gate, then);
  EXPECT_TRUE(Contains(then->dependents, plus));
  // Names and constants take no gate.
  EXPECT_EQ(compiler.Named("c")->gate, nullptr);
}

// When targetIndex is set, the rule fills the object at that index instead of appending a new one.
TEST(OperatorRules, TargetObjectIsFilledInPlace) {
  StatementCompiler compiler;
  compiler.CompileAll({"a = 1", "b = 2"});
  // A blank object pushed to serve as the target.
  compiler.objects.push_back(new SProgramObject);
  const int target = static_cast<int>(compiler.objects.size() - 1);
  const std::size_t size = compiler.objects.size();
  SWalkContext context;
  context.targetIndex = target;
  const ParseTreeNode node = MakeNode(kRuleSum, "+", {MakeNode(kRuleIdentifier, "a"), MakeNode(kRuleIdentifier, "b")});
  EXPECT_EQ(CompileTreeNode(node, compiler.objects, context), "a+b");
  // The vector does not grow, because the sum was written into the target.
  EXPECT_EQ(compiler.objects.size(), size);
  EXPECT_EQ(compiler.objects[static_cast<std::size_t>(target)]->kind, kKindPlus);
  EXPECT_EQ(compiler.objects[static_cast<std::size_t>(target)]->inputs.size(), 2u);
}
