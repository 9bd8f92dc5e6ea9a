#pragma once

#include "ValueSelection.h"

#include <QGroupBox>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace strativa {

class Database;
class Dataset;

// What a parameter window sets in its average and conversion boxes.
struct AverageBoxSettings {
    QString label = QStringLiteral("Average Value:");
    // The labels of the fields the average box chooses from (cboFields); none: the box averages
    // one field and has no chooser.
    QStringList fields;
    // The labels of the fields the conversion box chooses from (cboField); none: no chooser.
    QStringList conversionFields;
    int decimals = 5;
    // Shown instead of the failure's own text when an average cannot be computed; empty: the
    // failure's text.
    QString failureMessage;
    // The field whose logarithmic mean is shown in scientific notation (values that span many
    // decades); empty: none.
    QString scientificLogMeanField;
};

// The average box of a parameter window (grpAverage: field, mean, unit, the mean of the listed
// rows, the rows left out and the statistics line) and its conversion box (pnlConversion: field,
// unit and the current row's value converted), which the window places in its value box. The box
// owns their controls and keeps the value selection current; the window tells it when the rows
// or the current row changed and shows the failures it reports.
class AverageBox final : public QGroupBox {
    Q_OBJECT
public:
    enum class ConversionLayout { Grid, OneLine };
    // The value text and unit a conversion field converts: a number box and a unit list of the
    // window's value box.
    struct ConversionSource {
        const QLineEdit* value = nullptr;
        const QComboBox* unit = nullptr;
    };

    // The box averages the first field of table until told otherwise, unless settings give a chooser.
    AverageBox(Database& database, const ParameterTable& table, const Dataset& items, const Dataset& rows,
               AverageBoxSettings settings, QWidget* parent = nullptr);

    ValueSelection& selection() const { return *selection_; }

    // The conversion box (a grid with the field chooser above the conversion, or all on one line),
    // for the window's value box.
    QWidget* buildConversionBox(QWidget* parent, ConversionLayout layout);
    // What the conversion box converts: one source, or one per field of its chooser in its order.
    void setConversionSources(const QList<ConversionSource>& sources);

    // Choices made without computing anything (the window computes once it is set up).
    // The field averaged without a chooser, and the units offered for it (none chosen).
    void setField(const ValueField& field, const QStringList& units);
    // The units the conversion box offers (none chosen).
    void setConversionUnits(const QStringList& units);
    // The field of the chooser at index, with its units when they differ from those offered.
    void chooseField(int index);
    void chooseFirstUnit();
    // The unit of that name when the list offers it, else the first.
    void chooseUnit(const QString& unit);
    // The arithmetic mean and the first unit: how every window starts.
    void chooseDefaults();
    // The soil property the rows hold, for the value selection.
    void setPropertyOfRows(const QString& code, const QString& name);
    // The filter the window limits its rows to, for the value selection (the window re-reads).
    void setFilter(const ValueFilter& filter);
    // Shows or hides every control that only makes sense for values with units.
    void setUnitsShown(bool shown);

    // The mean of the listed rows in the chosen unit, its left-out line and the statistics line;
    // each control is set once, to what it shows at the end.
    void refreshAverage();
    // The statistics line for the rows the average just read; never throws.
    void refreshStatistics(const ValueField& field, const QString& target, const QString& wherePart,
                           int method);
    // The current row's value converted into the conversion box's unit.
    void refreshConversion();
    // Empties the average box (a new row is being written) or the conversion box.
    void clearAverage();
    void clearConversion();

signals:
    // A failure to show at once.
    void failed(const QString& message);
    // An average that could not be computed; the window may hold it back while a command runs.
    void averageFailed(const QString& message);
    // "Add to Parameter Set..." was pressed (enabled while a mean is shown).
    void addToSetRequested();

private:
    void buildAverageLine();
    QLabel* buildStatisticsLine();
    const ValueField* averagedField() const;
    // The field, unit and mean chosen, into the value selection.
    void syncSelection();
    void onFieldChosen();
    void onConversionFieldChosen();
    void showAverage(const QString& text, int leftOut, const QString& target, std::optional<double> mean);
    void clearStatistics();
    QString formatAverage(double mean) const;
    QString formatStatistic(double value) const;
    ConversionSource conversionSource() const;

    Database& database_;
    const ParameterTable& table_;
    const Dataset& rows_;
    const AverageBoxSettings settings_;
    ValueSelection* selection_ = nullptr;
    // The field averaged without a chooser, and the fields of the chooser.
    const ValueField* field_ = nullptr;
    QList<const ValueField*> fieldChoices_;
    QList<ConversionSource> conversionSources_;

    QComboBox* cboFields = nullptr; // only with a field chooser
    QComboBox* cboAverage = nullptr;
    QLabel* lblUnitConversion = nullptr;
    QComboBox* cboUnitConversion = nullptr;
    QLineEdit* edtAverage = nullptr;
    QLabel* lblLeftOut = nullptr;
    QLabel* lblStatistics = nullptr;
    QPushButton* btnAddToSet = nullptr;
    // The conversion box lies in the window's value box, so its controls are not children of this
    // box: held weakly.
    QPointer<QComboBox> cboField; // only with a field chooser
    QPointer<QLabel> lblConversion;
    QPointer<QComboBox> cboConversion;
    QPointer<QLabel> lblSeta;
    QPointer<QLineEdit> edtConversion;
};

} // namespace strativa
