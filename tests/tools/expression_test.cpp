// tessaryn-host's expressions, evaluated through the built plug-in's function table as the tool
// evaluates them.
#include <cmath>
#include <limits>
#include <variant>

#include "demo/DemoBars.h"
#include "formula/Evaluator.h"
#include "formula/Expression.h"
#include "standin/Names.h"
#include "testing_support/Bits.h"
#include "testing_support/LoadedPlugin.h"
#include "text/InputError.h"

namespace {

using tessaryn::standin::Argument;
using tessaryn::tool::BarData;
using tessaryn::tool::Evaluator;
using tessaryn::tool::FormulaResult;

constexpr float E = EMPTY_VALUE;
const float kInf = std::numeric_limits<float>::infinity();

// Five bars; the third close is empty.
BarData SmallBars() {
    BarData bars;
    bars.source = "small.csv";
    bars.barCount = 5;
    bars.columns.push_back({"Open", {1, 2, 3, 4, 5}});
    bars.columns.push_back({"Close", {1, 2, E, 4, 5.5f}});
    bars.closeColumn = 1;
    return bars;
}

class Expressions : public tessaryn::testing_support::LoadedPlugin {
  protected:
    static std::vector<FormulaResult> Run(const BarData& bars,
                                          const std::vector<std::string>& texts) {
        Evaluator evaluator(plugin(), bars);
        for (const std::string& text : texts) {
            evaluator.Add(tessaryn::tool::ParseExpression(text));
        }
        return evaluator.Run();
    }

    static void ExpectSameBars(const std::vector<float>& expected, const std::vector<float>& actual,
                               const std::string& what) {
        ASSERT_EQ(actual.size(), expected.size()) << what;
        for (size_t i = 0; i < expected.size(); ++i) {
            EXPECT_PRED_FORMAT2(tessaryn::testing_support::SameBits, expected[i], actual[i])
                << what << ", bar " << i;
        }
    }
};

std::string Repeat(const std::string& text, size_t count) {
    std::string repeated;
    for (size_t i = 0; i < count; ++i) {
        repeated += text;
    }
    return repeated;
}

// What the last of a run's expressions must give: its bars, its number, or the message that
// refuses the run.
using Expected = std::variant<std::vector<float>, float, std::string>;

struct Case {
    std::vector<std::string> texts;
    Expected expected;
};

TEST_F(Expressions, ValuesAndMessages) {
    const Case cases[] = {
        // Arithmetic element by element; an empty element stays empty.
        {{"Close * 2"}, std::vector<float>{2, 4, E, 8, 11}},
        {{"-Close"}, std::vector<float>{-1, -2, E, -4, -5.5f}},
        {{"Open - Close"}, std::vector<float>{0, 0, E, 0, -0.5f}},
        {{"Close / 0"}, std::vector<float>{kInf, kInf, E, kInf, kInf}},
        {{"1 + 2 * 3"}, 7.0f},
        {{"(1 + 2) * 3"}, 9.0f},
        {{"2 - 3 - 4"}, -5.0f},
        {{"8 / 2 / 2"}, 2.0f},
        {{"--2"}, 2.0f},
        {{"[ Close ] * -inf"}, std::vector<float>{-kInf, -kInf, E, -kInf, -kInf}},
        {{"2.5e1 + .5"}, 25.5f},
        // Single precision: 1e8 + 1 rounds back to 1e8, and 1e8 + 4 too (a tie, to even).
        {{"100000000 + 1 - 100000000"}, 0.0f},
        {{"Open + 100000000 - 100000000"}, std::vector<float>{0, 0, 0, 0, 8}},
        // Calls nest, and arithmetic applies to their results.
        {{"ExampleMA(ExampleMA(Open, 2), 2)"}, std::vector<float>{E, E, E, E, 4}},
        {{"ExampleMA(Open, 2) + 1"}, std::vector<float>{E, E, 3.5f, 4.5f, 5.5f}},
        {{"ruxSpline(BarIndex, Open * 2, 2, 0.5 + 1)"}, 5.0f},
        // A name serves the expressions after it, in any case.
        {{"m = ExampleMA(Open, 2)", "M * 2"}, std::vector<float>{E, E, 5, 7, 9}},
        {{"k = 3", "ExampleMA(Open, k - 1)"}, std::vector<float>{E, E, 2.5f, 3.5f, 4.5f}},

        {{"Close *"}, "character 8: expected a number, a column or a call"},
        {{"ExampleMA(Close, 20"}, "character 20: expected an operator, ',' or ')'"},
        {{"(1 + 2"}, "character 7: expected an operator or ')'"},
        {{"1 2"}, "character 3: expected an operator or the end of the expression"},
        {{"Close + 1e39"}, "character 9: '1e39' is not a number within the single range"},
        {{"Close $ 2"}, "character 7: expected an operator or the end of the expression"},
        {{"Nope(Close)"}, "character 1: unknown function Nope"},
        {{"Close + Closing"},
         "character 9: unknown column Closing in small.csv (columns: Open, Close, BarIndex)"},
        {{"ExampleMA(Close)"}, "character 1: ExampleMA takes 1 array then 1 number"},
        {{"ExampleMA(20, Close)"},
         "character 11: ExampleMA takes 1 array then 1 number; argument 1 is a number"},
        {{"ExampleMA(ruxSpline(BarIndex, Open, 2, 0), 2)"},
         "character 11: ExampleMA takes 1 array then 1 number; argument 1 gave a number"},
        {{"m * 2", "m = Close"}, "character 1: unknown column m"},
        {{"m = 1", "M = 2"}, "character 1: M names an earlier result already"},
        {{"close = Open"}, "character 1: close is a column of small.csv already"},
        {{"inf = 2"}, "character 1: inf is a number and cannot name a result"},
        // A name with symbols needs brackets; the message says so where the name shows.
        {{"^GSPC * 2"},
         "character 1: expected a number, a column or a call; if ^GSPC is a column, write it in "
         "brackets: [^GSPC]"},
        {{"Close - BRK.B"},
         "character 12: expected an operator or the end of the expression; if BRK.B is a "
         "column, write it in brackets: [BRK.B]"},
        // Nesting is bounded, so that nothing runs out of stack: parentheses, minus signs,
        // calls, and sums within products within sums.
        {{std::string(100000, '(') + "1"}, "nests more than 500 levels deep"},
        {{std::string(100000, '-') + "1"}, "nests more than 500 levels deep"},
        {{Repeat("ExampleMA(", 600) + "Close" + Repeat(", 2)", 600)},
         "nests more than 500 levels deep"},
        {{Repeat("2 * (1 + ", 300) + "1" + std::string(300, ')')},
         "nests more than 500 levels deep"},
        // A chain of one level is no nesting, however long: each step still rounds to single
        // precision, left to right.
        {{"1" + Repeat(" + 1", 100000)}, 100001.0f},
        {{"1" + Repeat(" + 1 - 1", 300) + " * 2 / 2"}, 1.0f},
        {{"100000000" + Repeat(" + 1", 600)}, 100000000.0f},
        {{"Close" + Repeat(" + Close", 500)}, std::vector<float>{501, 1002, E, 2004, 2755.5f}},
        {{"Open" + Repeat(" * 1", 600) + " - Close"}, std::vector<float>{0, 0, E, 0, -0.5f}},
    };
    const BarData bars = SmallBars();
    for (const Case& c : cases) {
        const std::string what = "\"" + c.texts.back() + "\"";
        if (const auto* message = std::get_if<std::string>(&c.expected)) {
            try {
                Run(bars, c.texts);
                ADD_FAILURE() << what << " was not refused";
            } catch (const tessaryn::tool::InputError& error) {
                EXPECT_NE(std::string(error.what()).find(*message), std::string::npos)
                    << what << " gave: " << error.what();
            }
            continue;
        }
        const FormulaResult result = Run(bars, c.texts).back();
        if (const auto* number = std::get_if<float>(&c.expected)) {
            EXPECT_FALSE(result.isArray) << what;
            EXPECT_PRED_FORMAT2(tessaryn::testing_support::SameBits, *number, result.number)
                << what;
        } else {
            EXPECT_TRUE(result.isArray) << what;
            ExpectSameBars(std::get<std::vector<float>>(c.expected), result.values, what);
        }
    }
}

// The record rules refuse a function name by the rule the parser reads names by, so a name
// passes them exactly when a formula can call it.
TEST(ExpressionNames, AFunctionNameTheRecordRulesAcceptIsOneAFormulaCalls) {
    for (const std::string name : {"_Half2", "nan", "Half", "2Half", "Half Scaled", "Half-1",
                                   "Caf\xC3\xA9", "Half\x1b[31m"}) {
        bool called = false;
        try {
            const tessaryn::tool::Expression expression =
                tessaryn::tool::ParseExpression(name + "(1)");
            called = expression.root.kind == tessaryn::tool::ExpressionNode::Kind::Call &&
                     expression.root.name == name;
        } catch (const tessaryn::tool::InputError&) {
        }
        EXPECT_EQ(tessaryn::standin::IsFormulaName(name), called) << name;
    }
}

TEST_F(Expressions, ResultsAreNamedByTheirNameOrText) {
    const std::vector<FormulaResult> results =
        Run(SmallBars(), {"twice = Close * 2", "ExampleMACD( )"});
    EXPECT_EQ(results[0].name, "twice");
    EXPECT_EQ(results[1].name, "ExampleMACD( )");
}

TEST_F(Expressions, EveryExpressionIsCheckedBeforeTheFirstCall) {
    // The first expression alone would run; the second is refused while being added.
    const BarData bars = SmallBars();
    Evaluator evaluator(plugin(), bars);
    evaluator.Add(tessaryn::tool::ParseExpression("ExampleMA(Close, 2)"));
    EXPECT_THROW(evaluator.Add(tessaryn::tool::ParseExpression("ExampleMA(Close, x2)")),
                 tessaryn::tool::InputError);
}

// Where a number argument gets an array, the routine is called once per bar: the same bits as a
// loop of direct calls through the stand-in host, each with that bar's element.
TEST_F(Expressions, PerBarCallsMatchALoopOfDirectCalls) {
    const BarData bars = tessaryn::tool::DemoBars();
    const std::vector<float>& close = bars.Close()->values;
    const auto bar = [](size_t i) { return static_cast<float>(i); };
    std::vector<float> barIndex(close.size());
    for (size_t i = 0; i < barIndex.size(); ++i) {
        barIndex[i] = bar(i);
    }
    const auto loop = [&](const FunctionEntry& entry, const auto& argsAt) {
        std::vector<float> values;
        for (size_t i = 0; i < close.size(); ++i) {
            const tessaryn::standin::CallResult result =
                plugin().Call(entry, argsAt(i), bars.barCount, close.data());
            values.push_back(result.isArray ? result.values[i] : result.record.number);
        }
        return values;
    };
    const std::vector<FormulaResult> results =
        Run(bars, {"ruxSpline(BarIndex, Close, 20, BarIndex)",
                   "ruxSpline(BarIndex, Close, BarIndex / 10, BarIndex * 0.5 - 3)",
                   "ExampleMA(Close, BarIndex / 7)"});

    ExpectSameBars(loop(Entry("ruxSpline"),
                        [&](size_t i) {
                            return std::vector<Argument>{
                                Argument::Array(barIndex), Argument::Array(close),
                                Argument::Number(20), Argument::Number(bar(i))};
                        }),
                   results[0].values, results[0].name);
    ExpectSameBars(loop(Entry("ruxSpline"),
                        [&](size_t i) {
                            return std::vector<Argument>{
                                Argument::Array(barIndex), Argument::Array(close),
                                Argument::Number(bar(i) / 10), Argument::Number(bar(i) * 0.5f - 3)};
                        }),
                   results[1].values, results[1].name);
    // An array result contributes its element at the bar of the call.
    ExpectSameBars(
        loop(Entry("ExampleMA"),
             [&](size_t i) {
                 return std::vector<Argument>{Argument::Array(close), Argument::Number(bar(i) / 7)};
             }),
        results[2].values, results[2].name);
}

TEST_F(Expressions, PerBarCallOfAnEmptyElementIsEmpty) {
    // The average of BarIndex is empty on bars 0 and 1: those bars have no abscissa to ask for.
    const FormulaResult result =
        Run(SmallBars(), {"ruxSpline(BarIndex, Open, 2, ExampleMA(BarIndex, 2))"}).back();
    ExpectSameBars({E, E, 2.5f, 3.5f, 4.5f}, result.values, result.name);
}

}  // namespace
