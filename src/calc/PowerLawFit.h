#pragma once

#include <optional>
#include <utility>
#include <vector>

namespace strativa {

// The power law y = a * x^b fitted by least squares to (log10 x, log10 y), as dispersivity against
// travel distance is usually drawn: a straight line on log-log axes.
struct PowerLawFit {
    double a = 0;
    double b = 0;
    double r2 = 0; // of the fit in log-log space
    int n = 0;

    // The 95 % confidence band of the fitted line at x (x > 0): the lower and upper y. Needs n >= 3.
    std::pair<double, double> band(double x) const;

    // Internals of the band, in log10 space.
    double meanLogX = 0;
    double sxx = 0;        // sum of squared deviations of log10 x
    double residualSd = 0; // standard error of the regression
    double t975 = 0;       // Student's t quantile 0.975 with n - 2 degrees of freedom
};

// Fits the pairs (x, y) whose x and y are both greater than 0; the others are skipped. Nothing
// when fewer than two usable points remain or all x are equal.
std::optional<PowerLawFit> fitPowerLaw(const std::vector<std::pair<double, double>>& points);

// The quantile p (0 < p < 1) of Student's t distribution with df degrees of freedom (df >= 1).
double studentTQuantile(double p, int df);

} // namespace strativa
