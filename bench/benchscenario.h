#pragma once

// The benchmarks' heavy case: 50,000.00 at 36 % with a 3.2 % minimum payment
// (2,452 rows, 63 printed pages).

#include "calc/payoff.h"
#include "report/reportfields.h"

#include <QLocale>

#include <vector>

struct BenchScenario
{
    std::vector<calc::ScheduleRow> rows;
    report::FieldSource source;
};

inline calc::PayoffInputs HighRateInputs()
{
    calc::PayoffInputs in;
    in.Balance = calc::Decimal(50000);
    in.APR = calc::Decimal(36);
    in.MinPmtPct = calc::Decimal(32, 1);
    return in;
}

// The schedule's rows and the report's fields of the heavy case, with the
// numbers written for `locale`.
inline BenchScenario HighRateScenario(const QLocale &locale)
{
    const calc::PayoffInputs in = HighRateInputs();
    BenchScenario scenario;
    const calc::PayoffSummary summary = calc::CalculatePayoff(
        in, calc::AbsoluteMinimumPayment, [&](const calc::ScheduleRow &row) { scenario.rows.push_back(row); });
    scenario.source = report::MakeFieldSource(in, summary, locale);
    return scenario;
}
