#pragma once

// The comparison's chart, drawn with QPainter onto a screen widget or a
// printed page alike: on the left the balance month by month, one line per
// plan, with a legend, an amount axis (grouped in the locale's separators)
// and a years axis; on the right one bar per plan, split into the principal
// and the interest it pays.

#include "calc/planning.h"

#include <QColor>
#include <QLocale>
#include <QRectF>

#include <array>
#include <optional>

class QFont;
class QPainter;
class QPalette;

namespace report {

struct PlanChartColours
{
    QColor background;
    QColor text;
    QColor grid;
    std::array<QColor, 4> lines; // minimum, choice, fixed, target
    QColor principal;
    QColor interest;
};

// Colours readable on the palette's base colour (light or dark).
PlanChartColours PlanChartColoursFor(const QPalette &palette);
// Colours for paper.
PlanChartColours PrintedPlanChartColours();

using PlanResults = std::array<calc::PlanResult, 4>;

// Paints the chart into box. hoverMonth, when set, draws a guide at that month.
void PaintPlanChart(QPainter &painter, const QRectF &box, const PlanResults &plans, const QLocale &locale,
                    const PlanChartColours &colours, std::optional<int> hoverMonth = std::nullopt);

// The month (0 = the start) under a point of the balance chart, or none when
// the point lies outside it; font and locale as the chart was painted with.
std::optional<int> PlanChartMonthAt(const QRectF &box, const PlanResults &plans, const QFont &font,
                                    const QLocale &locale, const QPointF &point);

// The hover text for a month: "Month 12, Dec 2027" and each plan's balance.
QString PlanChartMonthText(const PlanResults &plans, int month, const QLocale &locale, const QDate &today);

} // namespace report
