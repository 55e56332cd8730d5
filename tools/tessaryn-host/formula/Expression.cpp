// The recursive-descent parser of formula expressions and the errors it reports.
#include "formula/Expression.h"

#include <algorithm>
#include <utility>

#include "standin/Names.h"
#include "support/AsciiText.h"
#include "text/MessageText.h"
#include "text/NumberText.h"

namespace tessaryn::tool {

ExpressionNode ExpressionNode::NumberAt(size_t position, float number) {
    ExpressionNode node;
    node.kind = Kind::Number;
    node.position = position;
    node.number = number;
    return node;
}

ExpressionNode ExpressionNode::NameAt(size_t position, std::string name) {
    ExpressionNode node;
    node.kind = Kind::Name;
    node.position = position;
    node.name = std::move(name);
    return node;
}

// Sets only the kind and the place; Over adds the children and the height that follows from them.
ExpressionNode ExpressionNode::OperatorAt(Kind kind, size_t position) {
    ExpressionNode node;
    node.kind = kind;
    node.position = position;
    return node;
}

namespace {

using standin::IsNameChar;
using standin::IsNameStart;
using support::IsAsciiDigit;
using support::IsAsciiSpace;

// Recursive descent, one function per precedence level:
//   statement := [name '='] sum
//   sum       := product (('+' | '-') product)*
//   product   := unary (('*' | '/') unary)*
//   unary     := '-' unary | primary
//   primary   := number | name | '[' text ']' | name '(' [sum (',' sum)*] ')' | '(' sum ')'
class Parser {
  public:
    // Keeps only a view, so the text must outlive the parser; the Expression gets a copy of its
    // own.
    explicit Parser(std::string_view text) : text_(text) {}

    // Only what follows a name tells whether it names a result, so the name is read first and
    // given back if no '=' comes. For Close*2 the parser reads Close, sees '*', and returns to the
    // start so that Sum reads it again.
    Expression Parse() {
        Expression expression{std::string(text_), {}, {}};
        SkipSpace();
        const size_t start = position_;
        if (At(IsNameStart)) {
            const std::string name = Name();
            if (Peek() == '=') {
                // Primary reads such a name as a number, so a result called inf could not be
                // referred to later. The position goes back so that the error points at the name.
                if (ParseFloat(name)) {
                    position_ = start;
                    Fail(name + " is a number and cannot name a result");
                }
                ++position_;
                SkipSpace();
                expression.resultName = name;
            } else {
                position_ = start;
            }
        }
        expression.root = Sum();
        // Sum stops at the first character it cannot use, so leftover text is an error: in 1 2 it
        // stops at the 2. Blanks at the end are already skipped.
        if (position_ != text_.size()) {
            FailAtWord("expected an operator or the end of the expression");
        }
        return expression;
    }

  private:
    [[noreturn]] void Fail(const std::string& what) const {
        throw ExpressionError(text_, position_, what);
    }

    // As Fail, with a hint where the text at the position reads as a column name with symbols
    // written bare (^GSPC, BRK.B), which only brackets make one name.
    [[noreturn]] void FailAtWord(const std::string& what) const {
        const auto separates = [](char c) {
            return IsAsciiSpace(c) ||
                   std::string_view("+-*/(),[]=").find(c) != std::string_view::npos;
        };
        // The parser may have stopped inside the word, so it is widened both ways. In BRK.B*2
        // parsing stops at the point; going back to the start and on to the '*' gives BRK.B.
        size_t begin = position_;
        while (begin > 0 && !separates(text_[begin - 1])) {
            --begin;
        }
        size_t end = position_;
        while (end < text_.size() && !separates(text_[end])) {
            ++end;
        }
        const std::string_view word = text_.substr(begin, end - begin);
        const bool letter = std::any_of(word.begin(), word.end(), support::IsAsciiLetter);
        const bool symbol =
            std::any_of(word.begin(), word.end(), [](char c) { return !IsNameChar(c); });
        // The hint needs both a letter and a symbol. A word of digits alone, or a plain name, is
        // not helped by brackets and gets the plain message.
        if (!letter || !symbol) {
            Fail(what);
        }
        const std::string name(word);
        Fail(what + "; if " + name + " is a column, write it in brackets: [" + name + "]");
    }

    // Gives '\0' at the end, but a null character in the text looks the same, so Parse tests the
    // end by position instead.
    char Peek() const { return position_ < text_.size() ? text_[position_] : '\0'; }

    template <typename Test>
    bool At(Test test) const {
        return position_ < text_.size() && test(text_[position_]);
    }

    // Each token is read together with the blanks after it, so the parsing functions can expect to
    // start at a token or at the end.
    void SkipSpace() {
        while (At(IsAsciiSpace)) {
            ++position_;
        }
    }

    bool Accept(char c) {
        if (Peek() != c) {
            return false;
        }
        ++position_;
        SkipSpace();
        return true;
    }

    std::string Name() {
        const size_t start = position_;
        while (At(IsNameChar)) {
            ++position_;
        }
        std::string name(text_.substr(start, position_ - start));
        SkipSpace();
        return name;
    }

    // A column name of any characters but ']' between brackets, for names with spaces or
    // symbols: [Adj Close]. The opening bracket has been read.
    std::string QuotedName() {
        // The search takes the next ']' whatever lies between, so operators and commas can be part
        // of the name. [ Adj Close ] gives "Adj Close": blanks at the ends go, the one inside
        // stays.
        const size_t close = text_.find(']', position_);
        if (close == std::string_view::npos) {
            Fail("'[' opens a column name that no ']' closes");
        }
        const std::string_view name =
            support::TrimBlanks(text_.substr(position_, close - position_));
        if (name.empty()) {
            Fail("empty column name between '[' and ']'");
        }
        position_ = close + 1;
        SkipSpace();
        return std::string(name);
    }

    // A node over its children, no taller than an expression may be.
    ExpressionNode Over(ExpressionNode node, std::vector<ExpressionNode> children) const {
        // Height and nesting are limited apart because neither covers the other. Parentheses cost
        // nesting but make no node, while a + b * c puts one operator node over another within a
        // single level. The height bounds the later recursive walks over the tree.
        for (const ExpressionNode& child : children) {
            node.height = std::max(node.height, child.height + 1);
        }
        if (node.height > kMaxExpressionDepth) {
            Fail(TooDeep());
        }
        node.children = std::move(children);
        return node;
    }

    static std::string TooDeep() {
        return "the expression nests more than " + std::to_string(kMaxExpressionDepth) +
               " levels deep";
    }

    // Counts the levels that parsing is inside, for as long as it is.
    class Nesting {
      public:
        // If this throws, the destructor does not run and the count stays raised, which does not
        // matter because the error ends the whole parse.
        explicit Nesting(Parser& parser) : parser_(parser) {
            if (++parser_.nesting_ > kMaxExpressionDepth) {
                parser_.Fail(TooDeep());
            }
        }
        ~Nesting() { --parser_.nesting_; }
        // A copy would lower the count a second time when destroyed.
        Nesting(const Nesting&) = delete;
        Nesting& operator=(const Nesting&) = delete;

      private:
        Parser& parser_;
    };

    // One level of operators, left to right, over operands of the next level: one node for the
    // whole chain, read in a loop, so that only nesting makes the tree taller.
    ExpressionNode LeftToRight(std::string_view operators, ExpressionNode (Parser::*operand)()) {
        ExpressionNode first = (this->*operand)();
        // A lone operand is passed on as it is, so a Binary node has at least two children.
        if (Peek() == '\0' || operators.find(Peek()) == std::string_view::npos) {
            return first;
        }
        ExpressionNode chain = ExpressionNode::OperatorAt(ExpressionNode::Kind::Binary, position_);
        std::vector<ExpressionNode> operands;
        operands.push_back(std::move(first));
        for (char op = Peek(); op != '\0' && operators.find(op) != std::string_view::npos;
             op = Peek()) {
            // Accept cannot fail here, since `op` was just seen; it is called to step past the
            // operator and its blanks. Operators stay one fewer than operands: a - b + c gives
            // "-+" and three children.
            Accept(op);
            chain.ops += op;
            operands.push_back((this->*operand)());
        }
        return Over(std::move(chain), std::move(operands));
    }

    ExpressionNode Sum() {
        // Parentheses and call arguments come back in through Sum, and repeated minus signs
        // through Unary, so counting in these two places bounds all the parser's recursion.
        const Nesting nesting(*this);
        return LeftToRight("+-", &Parser::Product);
    }

    ExpressionNode Product() { return LeftToRight("*/", &Parser::Unary); }

    // The minus binds tighter than '*', so -a * b is (-a) * b, and calling itself allows --a. The
    // level is counted only once a minus is read; plain operands cost none.
    ExpressionNode Unary() {
        const size_t at = position_;
        if (Accept('-')) {
            const Nesting nesting(*this);
            std::vector<ExpressionNode> operand;
            operand.push_back(Unary());
            return Over(ExpressionNode::OperatorAt(ExpressionNode::Kind::Negate, at),
                        std::move(operand));
        }
        return Primary();
    }

    ExpressionNode Primary() {
        const size_t at = position_;
        // Parentheses leave no node: the inner one is returned with its own position.
        if (Accept('(')) {
            ExpressionNode inner = Sum();
            if (!Accept(')')) {
                Fail("expected an operator or ')'");
            }
            return inner;
        }
        // A bracketed name stays a name: [inf] is a column, not a number, and a '(' after it does
        // not make a call.
        if (Accept('[')) {
            return ExpressionNode::NameAt(at, QuotedName());
        }
        if (At(IsNameStart)) {
            ExpressionNode node = ExpressionNode::NameAt(at, Name());
            // nan, inf and infinity are numbers, as their signed forms are.
            const std::optional<float> number = ParseFloat(node.name);
            // Before a '(' the word is kept as a function's name, even if it reads as a number.
            if (number && Peek() != '(') {
                return ExpressionNode::NumberAt(at, *number);
            }
            if (!Accept('(')) {
                return node;
            }
            // The name node becomes the call and so keeps its name and position.
            node.kind = ExpressionNode::Kind::Call;
            std::vector<ExpressionNode> args;
            // f() is accepted with no arguments, but f(a,) is not, because each comma must be
            // followed by a sum.
            if (!Accept(')')) {
                do {
                    args.push_back(Sum());
                } while (Accept(','));
                if (!Accept(')')) {
                    Fail("expected an operator, ',' or ')'");
                }
            }
            return Over(std::move(node), std::move(args));
        }
        if (At(IsAsciiDigit) || Peek() == '.') {
            return Number();
        }
        FailAtWord("expected a number, a column or a call");
    }

    // Digits with an optional point and exponent; the sign is unary minus.
    ExpressionNode Number() {
        const size_t start = position_;
        const auto digits = [&] {
            while (At(IsAsciiDigit)) {
                ++position_;
            }
        };
        digits();
        if (Peek() == '.') {
            ++position_;
            digits();
        }
        // An 'e' counts as an exponent only if digits follow, with or without a sign. In 1e-3 all
        // is taken; in 2e the position returns to the 'e', the number is 2, and the caller meets
        // the 'e' as leftover text.
        if (Peek() == 'e' || Peek() == 'E') {
            const size_t mark = position_++;
            if (Peek() == '+' || Peek() == '-') {
                ++position_;
            }
            if (At(IsAsciiDigit)) {
                digits();
            } else {
                position_ = mark;
            }
        }
        const std::string_view token = text_.substr(start, position_ - start);
        const std::optional<float> number = ParseFloat(token);
        if (!number) {
            // Points the error at the number's first character instead of its end.
            position_ = start;
            Fail("'" + std::string(token) + "' is not a number within the single range");
        }
        SkipSpace();
        return ExpressionNode::NumberAt(start, *number);
    }

    std::string_view text_;
    size_t position_ = 0;
    size_t nesting_ = 0;
};

}  // namespace

Expression ParseExpression(std::string_view text) {
    return Parser(text).Parse();
}

// Visits a node before its children, and the children from left to right.
void ForEachNode(const ExpressionNode& node,
                 const std::function<void(const ExpressionNode&)>& visit) {
    visit(node);
    for (const ExpressionNode& child : node.children) {
        ForEachNode(child, visit);
    }
}

// Returns the error for the caller to throw. The character number counts in the whole text, even
// where the text shown is cut, and can be one past the end: for "2 +" the missing operand is at
// character 4.
InputError ExpressionError(std::string_view text, size_t position, const std::string& what) {
    // A long expression is cut, so that the message still fits a screen.
    constexpr size_t kShown = 200;
    return InputError("expression \"" + Shortened(text, kShown) + "\", character " +
                      std::to_string(position + 1) + ": " + what);
}

}  // namespace tessaryn::tool
