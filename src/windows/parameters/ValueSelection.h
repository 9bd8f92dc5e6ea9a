#pragma once

#include "data/ParameterTables.h"

#include <QObject>
#include <QString>
#include <optional>

namespace strativa {

class Dataset;

// The values a parameter window's average box works on, for everything that reads them beside
// the window (the chart, a parameter set): the parameter kind, the listed rows and their item, the
// averaged field with the unit and mean chosen, and the mean shown. The average box keeps it
// current and says when it changed; the window and the box own it, readers never change it.
class ValueSelection final : public QObject {
    Q_OBJECT
public:
    // A mean as the average box chooses it, in the order of its list.
    enum Method { NoMethod = -1, Arithmetic = 0, Geometric = 1, Logarithmic = 2 };

    ValueSelection(const ParameterTable& table, const Dataset& items, const Dataset& rows,
                   QObject* parent = nullptr);

    // The parameter kind's descriptor.
    const ParameterTable& table() const { return table_; }
    // The listed value rows (the window's value dataset, sorted as listed).
    const Dataset& rows() const { return rows_; }
    // The item the rows belong to (Adsorption: the material): its id (0: none) and name.
    int itemId() const;
    QString itemName() const;
    // What a caption names the rows by: the item, and for Adsorption the chemical on the material
    // ("Benzene on Clay"); empty while no item is listed.
    QString subject() const;
    // Adsorption: the chemical list, whose current chemical the rows also belong to.
    void setSecondItems(const Dataset* items) { secondItems_ = items; }

    // The averaged field; nullptr while none is chosen.
    const ValueField* field() const { return field_; }
    // The unit the values are averaged in; empty for a field without units.
    const QString& unit() const { return unit_; }
    // The unit the values are in as a caption writes it: the unit chosen, or the one fixed unit of
    // a field without a unit column ("mmHg"); empty for fractions.
    QString shownUnit() const;
    int method() const { return method_; }
    // The mean the box shows; none while it shows none.
    const std::optional<double>& mean() const { return mean_; }
    // What the values are, as a caption names them: the soil property, else the field's label,
    // else the kind's title.
    QString quantity() const;
    // The soil property's code ("HC"); empty for the other kinds.
    const QString& propertyCode() const { return propertyCode_; }

    // The kinds, origins and conditions the listed rows are limited to (empty: all rows of the
    // item); the rows, the mean and the statistics follow it.
    const ValueFilter& filter() const { return filter_; }

    // Asks the window to make a listed row the current one (a click on its dot); the window
    // refuses while a row is pending.
    void pickRow(int row) { emit rowPicked(row); }

signals:
    // The rows, the field, the unit, the mean or the mean shown may have changed.
    void changed();
    void rowPicked(int row);

private:
    friend class AverageBox;

    const ParameterTable& table_;
    const Dataset& items_;
    const Dataset* secondItems_ = nullptr;
    const Dataset& rows_;
    const ValueField* field_ = nullptr;
    QString unit_;
    int method_ = NoMethod;
    std::optional<double> mean_;
    QString propertyCode_;
    QString propertyName_;
    ValueFilter filter_;
};

} // namespace strativa
