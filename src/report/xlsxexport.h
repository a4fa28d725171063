#pragma once

// The report as a spreadsheet workbook (.xlsx), written with libxlsxwriter.
//
//   "Schedule"  the six column titles, then one row per month: the payment
//               number as an integer, the five amounts as numbers shown with
//               two decimals;
//   "Summary"   the supplied values and the summary as on the title page,
//               numbers as numbers, the payoff length as its text.
//
// Document properties: title and subject "Report", author and application
// "Orvanel".

#include "report/payoffreport.h"

#include <QByteArray>
#include <QString>

namespace report {

// Builds the workbook in memory (through a private temporary folder); false
// with a message when the library or the temporary folder fails.
bool ReportWorkbookBytes(const ReportInput &input, QByteArray *out, QString *error);

} // namespace report
