/*
 * Fits a straight line to log10 x and log10 y by least squares, and supplies the Student's t
 * quantile its confidence band needs. fitPowerLaw makes two passes over the usable points (means
 * first, then centred sums), and stores meanLogX, sxx, residualSd and t975 so that band() can
 * later widen the line at any x. The t quantile is found by bisecting a distribution function
 * built on the regularised incomplete beta function.
 */
#include "PowerLawFit.h"

#include <cmath>

namespace strativa {

namespace {

// The continued fraction of the regularised incomplete beta function (modified Lentz).
double betaFraction(double a, double b, double x)
{
    // tiny keeps each Lentz denominator away from zero; the loop stops once a step changes h by
    // less than 1e-15, or after 300 rounds.
    const double tiny = 1e-300;
    double c = 1;
    double d = 1 - (a + b) * x / (a + 1);
    if (std::abs(d) < tiny)
        d = tiny;
    d = 1 / d;
    double h = d;
    for (int m = 1; m <= 300; ++m) {
        const double m2 = 2.0 * m;
        double aa = m * (b - m) * x / ((a + m2 - 1) * (a + m2));
        d = 1 + aa * d;
        d = std::abs(d) < tiny ? 1 / tiny : 1 / d;
        c = 1 + aa / c;
        if (std::abs(c) < tiny)
            c = tiny;
        h *= d * c;
        aa = -(a + m) * (a + b + m) * x / ((a + m2) * (a + m2 + 1));
        d = 1 + aa * d;
        d = std::abs(d) < tiny ? 1 / tiny : 1 / d;
        c = 1 + aa / c;
        if (std::abs(c) < tiny)
            c = tiny;
        const double step = d * c;
        h *= step;
        if (std::abs(step - 1) < 1e-15)
            break;
    }
    return h;
}

double incompleteBeta(double a, double b, double x)
{
    if (x <= 0)
        return 0;
    if (x >= 1)
        return 1;
    const double front =
        std::exp(std::lgamma(a + b) - std::lgamma(a) - std::lgamma(b) + a * std::log(x) + b * std::log1p(-x));
    // The fraction converges quickly only below (a + 1) / (a + b + 2); above that point the
    // symmetry I_x(a, b) = 1 - I_(1-x)(b, a) is used instead.
    if (x < (a + 1) / (a + b + 2))
        return front * betaFraction(a, b, x) / a;
    return 1 - front * betaFraction(b, a, 1 - x) / b;
}

double studentCdf(double t, int df)
{
    const double v = df;
    const double tail = 0.5 * incompleteBeta(v / 2, 0.5, v / (v + t * t));
    return t >= 0 ? 1 - tail : tail;
}

} // namespace

double studentTQuantile(double p, int df)
{
    // Bisection on the distribution function: plenty fast for one band per chart.
    double lo = -1e3;
    double hi = 1e3;
    for (int i = 0; i < 200 && hi - lo > 1e-13 * std::max(1.0, std::abs(hi)); ++i) {
        const double mid = 0.5 * (lo + hi);
        (studentCdf(mid, df) < p ? lo : hi) = mid;
    }
    return 0.5 * (lo + hi);
}

std::optional<PowerLawFit> fitPowerLaw(const std::vector<std::pair<double, double>>& points)
{
    double sumX = 0;
    double sumY = 0;
    int n = 0;
    for (const auto& [x, y] : points) {
        if (x > 0 && y > 0 && std::isfinite(x) && std::isfinite(y)) {
            sumX += std::log10(x);
            sumY += std::log10(y);
            ++n;
        }
    }
    if (n < 2)
        return std::nullopt;
    const double meanX = sumX / n;
    const double meanY = sumY / n;
    double sxx = 0;
    double sxy = 0;
    double syy = 0;
    for (const auto& [x, y] : points) {
        if (x > 0 && y > 0 && std::isfinite(x) && std::isfinite(y)) {
            const double dx = std::log10(x) - meanX;
            const double dy = std::log10(y) - meanY;
            sxx += dx * dx;
            sxy += dx * dy;
            syy += dy * dy;
        }
    }
    // sxx is 0 when every usable x is equal, which leaves no slope to fit.
    if (!(sxx > 0))
        return std::nullopt;
    PowerLawFit fit;
    fit.n = n;
    fit.b = sxy / sxx;
    const double intercept = meanY - fit.b * meanX;
    fit.a = std::pow(10.0, intercept);
    // The residual sum of squares is syy - b·sxy; max removes small negatives left by rounding.
    // Points (1, 2) and (10, 20) give b = 1, a = 2, residual 0 and r2 = 1.
    const double residual = std::max(0.0, syy - fit.b * sxy);
    fit.r2 = syy > 0 ? 1 - residual / syy : 1;
    fit.meanLogX = meanX;
    fit.sxx = sxx;
    // With two points there is nothing left over for the spread, so residualSd and t975 stay 0 and
    // band() returns the fitted line itself.
    if (n >= 3) {
        fit.residualSd = std::sqrt(residual / (n - 2));
        fit.t975 = studentTQuantile(0.975, n - 2);
    }
    return fit;
}

std::pair<double, double> PowerLawFit::band(double x) const
{
    const double lx = std::log10(x);
    const double centre = std::log10(a) + b * lx;
    // The half width grows with the distance of log10 x from meanLogX.
    const double half = t975 * residualSd * std::sqrt(1.0 / n + (lx - meanLogX) * (lx - meanLogX) / sxx);
    return {std::pow(10.0, centre - half), std::pow(10.0, centre + half)};
}

} // namespace strativa
