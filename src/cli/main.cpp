// orvanel-schedule: the payoff schedule and its summary for scripts.
#include "comparecli.h"
#include "schedulecli.h"

#include "report/payoffreport.h"
#include "report/reportexport.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QTextStream>

#include <cstdlib>
#include <memory>

namespace {

// Writes the report of this schedule in the format its extension names (the
// parser admitted only .pdf, .xlsx and .csv), as the window's preview would
// export it for the same inputs.
bool writeReport(const cli::Options &options, const cli::Schedule &schedule, QString *error)
{
    const report::FieldSource source = report::MakeFieldSource(options.inputs, schedule.summary, options.locale);
    report::GenerateOptions generate;
    generate.locale = options.locale; // the separators the summary texts were written with
    const report::FieldProvider fields = [&](const QString &name) { return report::FieldValue(name, source); };
    const auto format = report::ExportFormatForPath(options.reportPath);
    if (format == report::ExportFormat::Pdf || !format)
        return report::WriteReportPdf(options.reportPath, fields, schedule.rows, error, generate);
    report::PayoffReport layoutOnly;
    return report::ExportReport(options.reportPath, *format, layoutOnly, {fields, &schedule.rows, generate}, {},
                                error);
}

} // namespace

int main(int argc, char *argv[])
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    if (cli::WantsComparison(arguments)) {
        QTextStream out(stdout), err(stderr);
        return cli::RunCompare(arguments, QLocale::system(), out, err);
    }
    // The locale is read before any application object exists, as Qt reads it.
    const cli::ParseResult parsed = cli::ParseArguments(arguments, QLocale::system());

    QTextStream out(stdout);
    QTextStream err(stderr);
    if (!parsed.options) {
        err << "orvanel-schedule: " << parsed.error << '\n';
        return 2;
    }
    const cli::Options &options = *parsed.options;
    if (options.help) {
        out << cli::UsageText() << cli::CompareUsageText();
        return 0;
    }
    if (options.version) {
        out << cli::VersionText();
        return 0;
    }

    // Fonts and the printer list need a GUI application; without a display it
    // runs on the off-screen platform.
    std::unique_ptr<QCoreApplication> app;
    if (!options.reportPath.isEmpty()) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY")
            && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        app = std::make_unique<QGuiApplication>(argc, argv);
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }

    const cli::Schedule schedule = cli::Compute(options.inputs);
    if (!options.reportPath.isEmpty()) {
        QString error;
        if (!writeReport(options, schedule, &error)) {
            err << "orvanel-schedule: " << error << '\n';
            return 1;
        }
    }

    switch (options.format) {
    case cli::Format::Table: out << cli::RenderTable(options, schedule); break;
    case cli::Format::Csv: out << cli::RenderCsv(schedule); break;
    case cli::Format::Json: out << cli::RenderJson(options, schedule); break;
    }
    out.flush();
    return out.status() == QTextStream::Ok ? 0 : 1;
}
