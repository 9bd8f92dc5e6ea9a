// The statistics line under the average box: how many values the mean used, their range and
// median, and the spread that belongs to the chosen mean.
#include "AverageBox.h"

#include "calc/Statistics.h"
#include "calc/UnitConversion.h"
#include "data/Averages.h"
#include "data/Dataset.h"
#include "data/ValueMakeup.h"
#include "widgets/SelectableLabel.h"

#include <QLineEdit>

#include <cmath>

namespace strativa {

namespace {

// A factor such as the geometric SD with three significant digits and no exponent below 10,000.
QString formatFactor(double factor)
{
    // Rounded to three digits first, so 9.99997 reads 10.0 rather than 10.00.
    const double rounded = QString::number(factor, 'g', 3).toDouble();
    if (rounded >= 10000)
        return formatScientific(factor, 0, 2);
    const int decimals = std::max(0, 2 - int(std::floor(std::log10(std::max(rounded, 1.0)))));
    // Like every other figure of the line: no group separator.
    return formatFixed(rounded, 0, decimals).trimmed();
}

// The kinds and qualifiers of the listed rows that have a value, read from the rows the grid
// already holds (no further query while the user moves through the list).
ValueMakeup listedMakeup(const Dataset& rows, const ValueField& field)
{
    ValueMakeup makeup;
    const int value = rows.columnIndex(field.valueAlias);
    const int kind = rows.columnIndex(QStringLiteral("Kind"));
    const int qualifier = rows.columnIndex(QStringLiteral("Qualifier"));
    if (value < 0 || kind < 0 || qualifier < 0)
        return makeup;
    for (int row = 0; row < rows.rowCount(); ++row) {
        if (rows.valueAt(row, value).isNull())
            continue;
        const QString sign = rows.valueAt(row, qualifier).toString().trimmed();
        const QString word = rows.valueAt(row, kind).toString().trimmed().toLower();
        if (sign == QLatin1String("<"))
            ++makeup.below;
        else if (sign == QLatin1String(">"))
            ++makeup.above;
        else if (word.isEmpty())
            ++makeup.unspecified;
        else
            ++makeup.kinds[word];
    }
    return makeup;
}

} // namespace

QLabel* AverageBox::buildStatisticsLine()
{
    // Its figures can be selected and copied.
    auto* line = new SelectableLabel(this);
    lblStatistics = line;
    lblStatistics->setObjectName(QStringLiteral("lblStatistics"));
    lblStatistics->setWordWrap(true);
    lblStatistics->setTextFormat(Qt::PlainText);
    // Room for two lines whether the line is empty, short or wrapped, so the grid above never
    // jumps when the figures change: the figures on the first, what they are made of on the
    // second, each cut short with its whole text in the tooltip when the window is too narrow.
    lblStatistics->setFixedHeight(2 * lblStatistics->fontMetrics().lineSpacing() + 2);
    line->setShownLines(2);
    lblStatistics->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Whatever clears the average box (a new row, a failure) clears the line with it.
    connect(edtAverage, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (text.isEmpty())
            clearStatistics();
    });
    return lblStatistics;
}

QString AverageBox::formatStatistic(double value) const
{
    // The average box's rule, without its padding.
    return formatAverage(value).trimmed();
}

void AverageBox::clearStatistics()
{
    lblStatistics->setText(QString());
    lblStatistics->setToolTip({});
    emit selection_->changed();
}

void AverageBox::refreshStatistics(const ValueField& field, const QString& target, const QString& wherePart,
                                   int method)
{
    // The line is set once, to its new text, not emptied first: a selectable label lays its text
    // out on every change.
    Statistics s;
    try {
        s = StatisticsOf(database_, field.valueColumn, table_.table, field.unitColumn, target, wherePart);
    } catch (const std::exception&) {
        // The average has already reported what went wrong with the same rows.
        clearStatistics();
        return;
    }
    const QLocale locale;
    const ValueMakeup makeup = listedMakeup(rows_, field);
    const QString censored = censoredNotice(makeup, locale);
    if (s.used == 0) {
        if (censored.isEmpty()) {
            clearStatistics();
        } else {
            lblStatistics->setText(censored);
            lblStatistics->setToolTip({});
            emit selection_->changed();
        }
        return;
    }
    QStringList parts;
    parts << QStringLiteral("n = %1").arg(locale.toString(s.used))
          << QStringLiteral("min %1").arg(formatStatistic(s.min))
          << QStringLiteral("median %1").arg(formatStatistic(s.median))
          << QStringLiteral("max %1").arg(formatStatistic(s.max));
    if (method == ValueSelection::Arithmetic && s.sd)
        parts << QStringLiteral("SD %1").arg(formatStatistic(*s.sd));
    else if (method > ValueSelection::Arithmetic && s.geometricSd)
        parts << QStringLiteral("geometric SD \u00d7 %1").arg(formatFactor(*s.geometricSd));
    // What the figures are made of, on a line of its own: values left out for a qualifier, range
    // ends or limits mixed with other values.
    QStringList notices;
    for (const QString& notice : {censored, mixingNotice(makeup, locale)}) {
        if (!notice.isEmpty())
            notices << notice;
    }
    QString text = parts.join(QStringLiteral("   "));
    if (!notices.isEmpty())
        text += QLatin1Char('\n') + notices.join(QStringLiteral("   "));
    lblStatistics->setText(text);
    QString tip = target.isEmpty() ? QStringLiteral("The values the average used: their number, smallest, "
                                                    "median and largest value")
                                   : QStringLiteral("The values the average used, in %1: their number, "
                                                    "smallest, median and largest value")
                                         .arg(target);
    if (method == ValueSelection::Arithmetic)
        tip += s.sd ? QStringLiteral(", and their sample standard deviation (n \u2212 1).")
                    : QStringLiteral("; one value has no standard deviation.");
    else if (s.geometricSd)
        tip += QStringLiteral(", and their geometric standard deviation: most values lie within the "
                              "geometric mean divided or multiplied by this factor.");
    else
        tip += s.geometricProblem.isEmpty()
                   ? QStringLiteral("; one value has no geometric standard deviation.")
                   : QStringLiteral("; %1").arg(s.geometricProblem);
    lblStatistics->setToolTip(tip);
    emit selection_->changed();
}

} // namespace strativa
