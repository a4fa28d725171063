#include "report/planchart.h"

#include "calc/numbertext.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QPolygonF>

#include <algorithm>
#include <cmath>

namespace report {
namespace {

QColor blend(const QColor &a, const QColor &b, double share)
{
    return QColor::fromRgbF(float(a.redF() * (1 - share) + b.redF() * share),
                            float(a.greenF() * (1 - share) + b.greenF() * share),
                            float(a.blueF() * (1 - share) + b.blueF() * share));
}

// Each plan's line has its own dash as well as its own colour.
const Qt::PenStyle kLineStyles[4] = {Qt::SolidLine, Qt::DashLine, Qt::DashDotLine, Qt::SolidLine};

// 1, 2 or 5 times a power of ten, at least `raw`.
double niceStep(double raw)
{
    if (raw <= 0)
        return 1;
    const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
    for (double m : {1.0, 2.0, 5.0, 10.0})
        if (m * magnitude >= raw)
            return m * magnitude;
    return 10 * magnitude;
}

struct Scale
{
    int months = 1;          // months the x axis spans
    std::int64_t cents = 1;  // the highest balance
};

Scale scaleOf(const PlanResults &plans)
{
    Scale s;
    for (const calc::PlanResult &p : plans) {
        if (p.balances.empty())
            continue;
        s.months = std::max(s.months, int(p.balances.size()) - 1);
        s.cents = std::max(s.cents, p.balances.front());
    }
    return s;
}

struct Layout
{
    QRectF lines;   // the balance chart's whole area
    QRectF plot;    // its plotting rectangle
    QRectF bars;    // the principal/interest bars' area
};

Layout layoutOf(const QRectF &box, const QFontMetricsF &fm, const QLocale &locale, const Scale &scale)
{
    Layout l;
    const double barsWidth = std::clamp(box.width() * 0.3, 120.0, 320.0);
    l.lines = QRectF(box.left(), box.top(), box.width() - barsWidth - fm.height(), box.height());
    l.bars = QRectF(box.right() - barsWidth, box.top(), barsWidth, box.height());
    const QString widest = calc::FormatNumber(calc::Decimal(scale.cents / 100 + 1), 0, locale);
    const double left = fm.horizontalAdvance(widest + QStringLiteral("00")) + 6;
    const double top = fm.height() * 2.2; // the legend
    const double bottom = fm.height() * 2.4; // tick labels and the axis caption
    l.plot = l.lines.adjusted(left, top, -fm.height() * 0.5, -bottom);
    return l;
}

} // namespace

PlanChartColours PlanChartColoursFor(const QPalette &palette)
{
    PlanChartColours c;
    c.background = palette.color(QPalette::Base);
    c.text = palette.color(QPalette::Text);
    c.grid = blend(c.background, c.text, 0.18);
    if (c.background.lightness() < 128) {
        c.lines = {QColor(255, 120, 110), QColor(110, 176, 255), QColor(96, 212, 141), QColor(200, 150, 255)};
        c.principal = QColor(127, 176, 214);
        c.interest = QColor(240, 184, 72);
    } else {
        c.lines = {QColor(192, 57, 43), QColor(42, 111, 176), QColor(30, 130, 76), QColor(142, 68, 173)};
        c.principal = QColor(79, 121, 151);
        c.interest = QColor(196, 118, 0);
    }
    return c;
}

PlanChartColours PrintedPlanChartColours()
{
    QPalette paper;
    paper.setColor(QPalette::Base, Qt::white);
    paper.setColor(QPalette::Text, Qt::black);
    return PlanChartColoursFor(paper);
}

void PaintPlanChart(QPainter &painter, const QRectF &box, const PlanResults &plans, const QLocale &locale,
                    const PlanChartColours &colours, std::optional<int> hoverMonth)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.fillRect(box, colours.background);
    const QFontMetricsF fm(painter.font());
    const Scale scale = scaleOf(plans);
    const Layout l = layoutOf(box, fm, locale, scale);
    const QRectF &plot = l.plot;
    if (plot.width() < 10 || plot.height() < 10) {
        painter.restore();
        return;
    }
    auto xAt = [&](double month) { return plot.left() + month / scale.months * plot.width(); };
    auto yAt = [&](double cents) { return plot.bottom() - cents / double(scale.cents) * plot.height(); };

    // Amount axis: grouped whole amounts.
    const double top = double(scale.cents) / 100;
    const double amountStep = niceStep(top / 5);
    painter.setPen(QPen(colours.grid, 1));
    for (double v = 0; v <= top + amountStep * 1e-9; v += amountStep) {
        const double y = yAt(v * 100);
        painter.setPen(QPen(colours.grid, 1));
        painter.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
        painter.setPen(colours.text);
        const QString label = calc::FormatNumber(calc::Decimal(qint64(std::llround(v))), 0, locale);
        painter.drawText(QRectF(l.lines.left(), y - fm.height() / 2, plot.left() - l.lines.left() - 4, fm.height()),
                         Qt::AlignRight | Qt::AlignVCenter, label);
    }

    // Time axis: years, or months for a short span.
    const bool inYears = scale.months > 24;
    const double unit = inYears ? 12 : 1;
    const double span = scale.months / unit;
    const double timeStep = std::max(1.0, niceStep(span / 8));
    for (double t = 0; t <= span + 1e-9; t += timeStep) {
        const double x = xAt(t * unit);
        painter.setPen(QPen(colours.grid, 1));
        painter.drawLine(QPointF(x, plot.top()), QPointF(x, plot.bottom() + 3));
        painter.setPen(colours.text);
        painter.drawText(QRectF(x - 40, plot.bottom() + 3, 80, fm.height()), Qt::AlignHCenter | Qt::AlignTop,
                         locale.toString(qint64(std::llround(t))));
    }
    painter.drawText(QRectF(plot.left(), plot.bottom() + 3 + fm.height(), plot.width(), fm.height()),
                     Qt::AlignHCenter | Qt::AlignTop, inYears ? QStringLiteral("Years") : QStringLiteral("Months"));
    painter.setPen(QPen(colours.text, 1));
    painter.drawLine(plot.bottomLeft(), plot.bottomRight());
    painter.drawLine(plot.bottomLeft(), plot.topLeft());

    // One line per plan, a point every two pixel columns or so: the lines are
    // smooth, and stroking fewer segments keeps the repaint short.
    painter.save();
    painter.setClipRect(plot.adjusted(-2, -2, 2, 2));
    for (std::size_t i = 0; i < plans.size(); ++i) {
        const auto &b = plans[i].balances;
        if (b.empty())
            continue;
        const std::size_t step = std::max<std::size_t>(1, b.size() / std::size_t(std::max(1.0, plot.width() / 2)));
        QPolygonF line;
        line.reserve(int(b.size() / step + 2));
        for (std::size_t m = 0; m < b.size(); m += step)
            line << QPointF(xAt(double(m)), yAt(double(b[m])));
        if ((b.size() - 1) % step != 0)
            line << QPointF(xAt(double(b.size() - 1)), yAt(double(b.back())));
        QPen pen(colours.lines[i], 2.0, kLineStyles[i]);
        pen.setCapStyle(Qt::FlatCap);
        painter.setPen(pen);
        painter.drawPolyline(line);
    }
    painter.restore();

    // The hovered month: a guide and a dot on each line.
    if (hoverMonth && *hoverMonth >= 0 && *hoverMonth <= scale.months) {
        const double x = xAt(*hoverMonth);
        painter.setPen(QPen(colours.text, 1, Qt::DotLine));
        painter.drawLine(QPointF(x, plot.top()), QPointF(x, plot.bottom()));
        for (std::size_t i = 0; i < plans.size(); ++i) {
            const auto &b = plans[i].balances;
            if (b.empty())
                continue;
            const std::int64_t v = std::size_t(*hoverMonth) < b.size() ? b[std::size_t(*hoverMonth)] : 0;
            painter.setPen(QPen(colours.background, 1));
            painter.setBrush(colours.lines[i]);
            painter.drawEllipse(QPointF(x, yAt(double(v))), 3.5, 3.5);
        }
        painter.setBrush(Qt::NoBrush);
    }

    // Legend above the lines.
    {
        double x = plot.left();
        double y = l.lines.top() + fm.height() * 0.2;
        for (std::size_t i = 0; i < plans.size(); ++i) {
            const QString title = calc::PlanTitle(plans[i].kind, plans[i].targetMonths);
            const double w = 26 + fm.horizontalAdvance(title) + 14;
            if (x + w > l.lines.right() && x > plot.left()) {
                x = plot.left();
                y += fm.height();
            }
            QPen pen(colours.lines[i], 2.0, kLineStyles[i]);
            painter.setPen(pen);
            painter.drawLine(QPointF(x, y + fm.height() / 2), QPointF(x + 22, y + fm.height() / 2));
            painter.setPen(colours.text);
            painter.drawText(QRectF(x + 26, y, w, fm.height()), Qt::AlignLeft | Qt::AlignVCenter, title);
            x += w;
        }
    }

    // Bars: principal below, interest on top, scaled to the largest total.
    {
        const QRectF &area = l.bars;
        double most = 1;
        for (const calc::PlanResult &p : plans)
            if (!p.refusal)
                most = std::max(most, p.summary.TotalMoneyPaid.toDouble());
        // Legend of the two parts.
        const double legendY = area.top() + fm.height() * 0.2;
        double x = area.left();
        for (const auto &[colour, text] : {std::pair{colours.principal, QStringLiteral("Principal")},
                                           std::pair{colours.interest, QStringLiteral("Interest")}}) {
            painter.fillRect(QRectF(x, legendY + fm.height() * 0.2, fm.height() * 0.6, fm.height() * 0.6), colour);
            painter.setPen(colours.text);
            painter.drawText(QRectF(x + fm.height() * 0.8, legendY, 200, fm.height()), Qt::AlignLeft | Qt::AlignVCenter,
                             text);
            x += fm.height() * 0.8 + fm.horizontalAdvance(text) + fm.height();
        }
        const QRectF barsPlot(area.left(), plot.top() + fm.height() * 1.2, area.width(),
                              plot.bottom() - plot.top() - fm.height() * 1.2);
        const double slot = barsPlot.width() / double(plans.size());
        const double barWidth = std::min(slot * 0.6, 48.0);
        static const QString kShort[4] = {QStringLiteral("Minimum"), QStringLiteral("Choice"),
                                          QStringLiteral("Fixed"), QString()};
        for (std::size_t i = 0; i < plans.size(); ++i) {
            const calc::PlanResult &p = plans[i];
            const double cx = barsPlot.left() + slot * (double(i) + 0.5);
            const QString label =
                i == 3 ? QStringLiteral("%1 mo").arg(locale.toString(p.targetMonths)) : kShort[i];
            painter.setPen(colours.text);
            painter.drawText(QRectF(cx - slot / 2, plot.bottom() + 3, slot, fm.height()),
                             Qt::AlignHCenter | Qt::AlignTop, label);
            // A short stroke in the plan's line colour ties the bar to its line.
            painter.setPen(QPen(colours.lines[i], 2.0, kLineStyles[i]));
            painter.drawLine(QPointF(cx - barWidth / 2, plot.bottom() + 3 + fm.height() * 1.2),
                             QPointF(cx + barWidth / 2, plot.bottom() + 3 + fm.height() * 1.2));
            if (p.refusal)
                continue;
            const double total = p.summary.TotalMoneyPaid.toDouble();
            const double interest = p.summary.TotalInterestPaid.toDouble();
            const double h = barsPlot.height() * total / most;
            const double hi = barsPlot.height() * interest / most;
            const QRectF bar(cx - barWidth / 2, barsPlot.bottom() - h, barWidth, h);
            painter.fillRect(QRectF(bar.left(), bar.top() + hi, barWidth, h - hi), colours.principal);
            painter.fillRect(QRectF(bar.left(), bar.top(), barWidth, hi), colours.interest);
            painter.setPen(colours.text);
            painter.drawText(QRectF(cx - slot / 2, bar.top() - fm.height(), slot, fm.height()),
                             Qt::AlignHCenter | Qt::AlignBottom,
                             calc::FormatNumber(p.summary.TotalMoneyPaid.rounded(0), 0, locale));
        }
        painter.setPen(QPen(colours.text, 1));
        painter.drawLine(QPointF(barsPlot.left(), barsPlot.bottom()), QPointF(barsPlot.right(), barsPlot.bottom()));
    }
    painter.restore();
}

std::optional<int> PlanChartMonthAt(const QRectF &box, const PlanResults &plans, const QFont &font,
                                    const QLocale &locale, const QPointF &point)
{
    const QFontMetricsF fm(font);
    const Scale scale = scaleOf(plans);
    const Layout l = layoutOf(box, fm, locale, scale);
    if (!l.plot.adjusted(-4, -4, 4, 4).contains(point) || l.plot.width() <= 0)
        return std::nullopt;
    const double share = std::clamp((point.x() - l.plot.left()) / l.plot.width(), 0.0, 1.0);
    return int(std::lround(share * scale.months));
}

QString PlanChartMonthText(const PlanResults &plans, int month, const QLocale &locale, const QDate &today)
{
    QString text = month == 0 ? QStringLiteral("Today") : QStringLiteral("Month %1").arg(month);
    text += QStringLiteral(", ") + locale.toString(calc::PaymentMonth(today, month), QStringLiteral("MMM yyyy"));
    for (const calc::PlanResult &p : plans) {
        if (p.balances.empty())
            continue;
        const std::int64_t cents = std::size_t(month) < p.balances.size() ? p.balances[std::size_t(month)] : 0;
        text += u'\n' + calc::PlanTitle(p.kind, p.targetMonths) + QStringLiteral(": ")
              + calc::FormatNumber(calc::Decimal::fromCents(cents), 2, locale);
    }
    return text;
}

} // namespace report
