#pragma once

// The printed comparison of plans: one page with the inputs, the table of the
// four plans and the chart, painted onto any paged device (a printer, the
// preview's printer, a PDF writer).

#include "report/planchart.h"

#include "calc/payoff.h"

#include <QDate>
#include <QLocale>
#include <QString>

class QPageLayout;
class QPagedPaintDevice;

namespace report {

struct ComparisonPage
{
    calc::PayoffInputs inputs;
    PlanResults plans;
    QLocale locale;
    QDate date = QDate::currentDate(); // the plans' months count from here
};

// Paints the page. Returns false with a message when the device cannot be
// painted on.
bool PaintComparison(QPagedPaintDevice &device, const ComparisonPage &page, QString *error = nullptr);

// Writes the page as PDF. The file is replaced only when the whole page was
// written; on failure *error says why and an existing file stays as it was.
bool WriteComparisonPdf(const QString &path, const ComparisonPage &page, const QPageLayout &layout,
                        QString *error = nullptr);

} // namespace report
