/*
 * Parses the text of one function call into its name and arguments by recursive descent. A single
 * position moves forward through the text, and the methods that consume a name or a mark also skip
 * the space after it, so the next one starts on a meaningful character. Failures throw with the
 * position reached, which is why a method must leave it at the place the message should point to.
 */
#include "Expression.h"

#include <cctype>

#include "InputError.h"
#include "NumberText.h"

namespace tool {

namespace {

bool IsNameStart(char c) {
    // The cast matters: the character functions are undefined for negative values, which a plain
    // char can hold for bytes outside ASCII.
    return std::isalpha(static_cast<unsigned char>(c)) || c == '_';
}

bool IsNameChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

// Views the text without copying it, so the text must outlive the parser; the strings in the
// resulting expression are copies.
class Parser {
  public:
    explicit Parser(std::string_view text) : text_(text) {}

    Expression Parse() {
        Expression expression;
        expression.text = std::string(text_);
        SkipSpace();
        expression.function = Name("a function name");
        Expect('(');
        SkipSpace();
        // Tells F() from a call with arguments. After a comma another argument is required, so
        // F(a,) fails at the closing parenthesis.
        if (!Accept(')')) {
            do {
                expression.args.push_back(Argument());
            } while (Accept(','));
            Expect(')');
        }
        // Space after the closing parenthesis has been skipped by now, so anything left is a real
        // error, such as a second call.
        if (position_ != text_.size()) {
            Fail("unexpected text after the closing parenthesis");
        }
        return expression;
    }

  private:
    [[noreturn]] void Fail(const std::string& what) const {
        // Characters count from 1 in the message, while position_ counts from 0.
        throw InputError("expression \"" + std::string(text_) + "\", character " +
                         std::to_string(position_ + 1) + ": " + what);
    }

    void SkipSpace() {
        while (position_ < text_.size() &&
               std::isspace(static_cast<unsigned char>(text_[position_]))) {
            ++position_;
        }
    }

    // Moves on only when the character matches; otherwise the position stays and the caller can
    // try something else.
    bool Accept(char c) {
        if (position_ < text_.size() && text_[position_] == c) {
            ++position_;
            SkipSpace();
            return true;
        }
        return false;
    }

    void Expect(char c) {
        if (!Accept(c)) {
            Fail(std::string("expected '") + c + "'");
        }
    }

    std::string Name(const char* what) {
        if (position_ == text_.size() || !IsNameStart(text_[position_])) {
            Fail(std::string("expected ") + what);
        }
        const size_t start = position_;
        while (position_ < text_.size() && IsNameChar(text_[position_])) {
            ++position_;
        }
        std::string name(text_.substr(start, position_ - start));
        SkipSpace();
        return name;
    }

    // A column name of any characters but ']' between brackets, for names with spaces or
    // symbols: [Adj Close]. The opening bracket has been read.
    std::string QuotedName() {
        const size_t close = text_.find(']', position_);
        if (close == std::string_view::npos) {
            Fail("'[' opens a column name that no ']' closes");
        }
        std::string_view name = text_.substr(position_, close - position_);
        // Drops trailing blanks; leading ones went when the bracket was accepted. "Adj Close " has
        // 10 characters with the last non-blank at 8, so 1 is removed. For blanks alone npos + 1
        // wraps to 0 and the whole name goes.
        name.remove_suffix(name.size() - (name.find_last_not_of(" \t") + 1));
        if (name.empty()) {
            Fail("empty column name between '[' and ']'");
        }
        position_ = close + 1;
        SkipSpace();
        return std::string(name);
    }

    ExpressionArgument Argument() {
        // Text in brackets is never tried as a number, so [nan] or [20] names a column.
        if (Accept('[')) {
            return {false, 0.0f, QuotedName()};
        }
        if (position_ < text_.size() && IsNameStart(text_[position_])) {
            // nan, inf and infinity are numbers, as their signed forms are.
            std::string name = Name("a column name");
            if (const std::optional<float> number = ParseFloat(name)) {
                return {true, *number, {}};
            }
            return {false, 0.0f, std::move(name)};
        }
        // Anything else must be a number, signed ones included. The token runs up to a comma, a
        // closing parenthesis or a space.
        const size_t start = position_;
        while (position_ < text_.size() && text_[position_] != ',' && text_[position_] != ')' &&
               !std::isspace(static_cast<unsigned char>(text_[position_]))) {
            ++position_;
        }
        const std::string_view token = text_.substr(start, position_ - start);
        const std::optional<float> number = ParseFloat(token);
        if (!number) {
            // Moves back to the start of the token, so that a rejected 2x in F(2x) is reported at
            // character 3, where it begins.
            position_ = start;
            Fail(token.empty()
                     ? "expected a column name or a number"
                     : "'" + std::string(token) + "' is neither a column name nor a number");
        }
        SkipSpace();
        return {true, *number, {}};
    }

    std::string_view text_;
    size_t position_ = 0;
};

}  // namespace

Expression ParseExpression(std::string_view text) {
    return Parser(text).Parse();
}

}  // namespace tool
