#pragma once

// The rules of the calculator's inputs, in one place.
//
// For each of the three linked value inputs (balance, rate, percent): its
// design value, its bounds, how its slider maps onto it, the slider's page and
// tick steps, the decimals and display format of its field, the scale labels,
// and the first lines of its two range messages. Beside them the extra-money
// choices and the smallest payment of any month but the last.
//
// The window builds its fields and sliders from this table, the settings code
// takes the sliders' admitted positions from it, the calculation and the
// command-line tool check their inputs against it, and the tests read it.
// Changing a bound here changes it everywhere.

#include "decimal.h"

#include <QString>
#include <QtGlobal>

#include <array>

namespace calc {

// The six range messages, numbered as the window has always numbered them:
// the even kinds say too high, the odd ones too low.
enum class RangeMessageKind : quint8 {
    BalanceTooHigh = 0,
    BalanceTooLow = 1,
    APRTooHigh = 2,
    APRTooLow = 3,
    MinPmtPctTooHigh = 4,
    MinPmtPctTooLow = 5,
};

enum class Input { Balance = 0, APR = 1, MinPmtPct = 2 };

struct InputRule
{
    Input input;
    const char *name;        // the value's name: "Balance", "APR", "MinPmtPct"
    const char *caption;     // "Balance", "Annual Percentage Rate", ...
    Decimal designValue;     // the value a new window starts with
    Decimal min;             // the field's lower bound (the percent's is raised by its floor)
    Decimal max;             // the field's upper bound
    int decimals;            // the field shows this many places
    const char *displayFormat;
    // Slider units per input unit, as a power of ten: position = value × 10^sliderScale.
    int sliderScale;
    int sliderMax;           // positions run from 0 to sliderMax
    int pageStep;
    int tickStep;
    // Scale labels: the tick's position divided by this, then the suffix ("5k", "36%").
    int tickLabelDivisor;
    const char16_t *tickLabelSuffix;
    RangeMessageKind tooHigh; // too low is the next kind
    const char *tooHighLine;  // the range messages' first lines
    const char *tooLowLine;

    int sliderPosition(const Decimal &value) const;
    Decimal valueAtPosition(int position) const { return Decimal(position, sliderScale); }
};

inline constexpr std::array<InputRule, 3> InputRules = {{
    {Input::Balance, "Balance", "Balance", Decimal(2100), Decimal(0), Decimal(50000), 2,
     "#,##0.00;(#,##0.00)", 0, 50000, 100, 5000, 1000, u"k", RangeMessageKind::BalanceTooHigh,
     "The Balance is too high", "The Balance is too low"},
    {Input::APR, "APR", "Annual Percentage Rate", Decimal(179, 1), Decimal(0), Decimal(36), 2,
     "#,##0.00;(#,##0.00)", 2, 3600, 100, 400, 100, u"%", RangeMessageKind::APRTooHigh,
     "The Annual Percentage Rate is too high", "The Annual Percentage Rate is too low"},
    {Input::MinPmtPct, "MinPmtPct", "Minimum Payment Percent", Decimal(25, 1), Decimal(0), Decimal(100), 1,
     "#,##0.0;(#,##0.0)", 1, 120, 10, 20, 10, u"%", RangeMessageKind::MinPmtPctTooHigh,
     "The Minimum Payment Percent is too high", "The Minimum Payment Percent is too low"},
}};

constexpr const InputRule &Rule(Input input)
{
    return InputRules[static_cast<std::size_t>(input)];
}

// The input a range message is about.
constexpr const InputRule &RuleOf(RangeMessageKind kind)
{
    return InputRules[static_cast<std::size_t>(kind) / 2];
}

constexpr bool IsTooHigh(RangeMessageKind kind)
{
    return static_cast<quint8>(kind) % 2 == 0;
}

// value × 10^scale clamped to [lowest, highest] and rounded to the nearest
// integer, halves to the even neighbour: where a slider stands for a value.
int SliderPosition(const Decimal &value, int scale, int lowest, int highest);

// "The Balance is too high" and the rest.
QString RangeMessageFirstLine(RangeMessageKind kind);

// The first line with the bound it was corrected to, as the calculation and
// the command-line tool word a refusal: "The Balance is too high (at most
// 50000.00)", "The Minimum Payment Percent is too low (at least 1.7)".
QString RangeRefusal(RangeMessageKind kind, const Decimal &bound);

// The smallest payment of any month but the last, in currency units.
inline constexpr Decimal AbsoluteMinimumPayment{15};

// The amounts the extra-money choice offers, in whole currency units.
inline constexpr int ExtraMoneyChoices[] = {0, 5, 10, 15, 20, 25, 50, 100};

bool IsExtraMoneyChoice(int amount);
// "0, 5, 10, 15, 20, 25, 50 or 100".
QString ExtraMoneyChoicesText();

} // namespace calc
