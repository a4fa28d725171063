// ReportXlsx/HighRate: the 50,000.00 / 36 % / 3.2 % schedule (2,452 rows) and
// its summary exported as a workbook, written to a file as the preview's
// export does. Goal: under 200 ms. ReportCsv/HighRate beside it.
#include "benchscenario.h"

#include "report/reportexport.h"
#include "report/reportfields.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

void ExportHighRate(benchmark::State &state, report::ExportFormat format)
{
    const QLocale locale(QLocale::English, QLocale::UnitedStates);
    const BenchScenario scenario = HighRateScenario(locale);
    const std::vector<calc::ScheduleRow> &rows = scenario.rows;
    const report::FieldSource &source = scenario.source;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Report.") + report::ExportSuffix(format));
    report::PayoffReport report;
    const report::ReportInput input{[&source](const QString &name) { return report::FieldValue(name, source); },
                                    &rows, {locale, QDate(2026, 3, 4)}};
    for (auto _ : state) {
        QString error;
        if (!report::ExportReport(path, format, report, input, {}, &error))
            state.SkipWithError(qPrintable(error));
    }
    state.counters["rows"] = double(rows.size());
    state.counters["bytes"] = double(QFileInfo(path).size());
}

} // namespace

static void ReportXlsx_HighRate(benchmark::State &state)
{
    ExportHighRate(state, report::ExportFormat::Xlsx);
}
BENCHMARK(ReportXlsx_HighRate)->Name("ReportXlsx/HighRate")->Unit(benchmark::kMillisecond);

static void ReportCsv_HighRate(benchmark::State &state)
{
    ExportHighRate(state, report::ExportFormat::Csv);
}
BENCHMARK(ReportCsv_HighRate)->Name("ReportCsv/HighRate")->Unit(benchmark::kMillisecond);
