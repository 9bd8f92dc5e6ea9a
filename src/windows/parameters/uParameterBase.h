#pragma once

#include "AverageBox.h"
#include "data/ParameterTables.h"

#include <QList>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

class QComboBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;
class QVBoxLayout;

namespace strativa {

struct AppContext;
class TfrmSelect;
class Dataset;
class DatasetModel;
class DataGrid;
class FieldBinder;

// What a parameter window sets beyond its table's descriptor (which gives the caption, objectName,
// layout section and design width): texts, sizes and the small departures from the common
// behaviour that are plain settings rather than code.
struct ParameterWindowConfig {
    ParameterKind kind = ParameterKind::HalfLife;
    int designHeight = 434;
    QString itemDatasetName;        // "DAOqryHalfLife"
    QString searchLabel;            // "Enter Chemical"
    int searchMaxLength = 0;        // 0: no limit
    bool searchEnterSelects = true; // Enter in the search box takes the found item's name
    QString newHint;
    QString deleteItemName; // "btnDeleteChemical" / "btnDeleteMat"
    QString deleteItemHint;
    QString selectFirstMessage;
    QString noItemMessage;
    QString noValueMessage;
    QString noUnitMessage;
    QList<GridColumn> gridColumns; // the table's grid columns unless a window changes them
    int itemColumnWidth = 165;
    AverageBoxSettings average;
    QString valueBoxCaption;
    QString closeCaption = QStringLiteral("Ok");
    bool addClearsAverage = true;
    bool newClearsConversion = true;
    QString noRowToDeleteMessage = QStringLiteral("There is no value to be deleted.");
};

// The common parameter window: a searchable item list, the value rows of the selected item with
// sortable headings, the average and conversion boxes (AverageBox), and in-place editing of one
// row at a time.
// A window passes its table and settings and overrides the virtual steps where it departs.
//
// While a row is pending (the edit state) the item list, the search box and the buttons that
// would start another operation are disabled, so a pending row is never dropped without asking.
class ChemicalSearch;
class ChoiceFilter;

class TfrmParameterBase : public QWidget {
    Q_OBJECT
public:
    enum class EditState { Browse, Edit };

    TfrmParameterBase(AppContext& context, ParameterWindowConfig config, QWidget* parent = nullptr);
    ~TfrmParameterBase() override;

    const ParameterTable& table() const { return table_; }
    const ParameterWindowConfig& config() const { return config_; }
    const QString& EditMode() const { return editMode_; }
    EditState editState() const { return editState_; }
    Dataset* itemDataset() const { return items_; }
    Dataset* valueDataset() const { return values_; }

    // Reads the item list again, staying on the current item when it is still listed. Used when
    // catalogues or imports changed the tables; deferred until Save or Cancel while a row is pending.
    void reloadItemList();
    // View > Refresh and other users' changes: reads the item list and the value rows again,
    // staying on the current item and value row; deferred like reloadItemList() while a row is pending.
    void refreshKeepingRow();

    // Builds the controls and opens the datasets. Each window calls it at the end of its own
    // constructor, since the build runs the window's virtual steps.
    void initialise();

    // The window's design size.
    QSize sizeHint() const override;

    // What the average box works on, for the chart window and whatever else reads the listed
    // values; there from initialise() on.
    ValueSelection& valueSelection() const { return averageBox_->selection(); }
    // The averaged field (nullptr when none), the unit chosen (empty for a field without units)
    // and the mean (0 arithmetic, 1 geometric, 2 logarithmic, -1 none), as the selection has them.
    const ValueField* averagedField() const { return valueSelection().field(); }
    QString averageUnit() const { return valueSelection().unit(); }
    int averageMethod() const { return valueSelection().method(); }
    // Selects the listed value row at row (a chart click); false while a row is pending.
    bool selectValueRow(int row);

signals:
    // After the average box was computed again or cleared: the listed rows, the unit or the mean
    // may have changed.
    void averageRefreshed();

protected:
    // While a command runs several steps that each recompute the average (Save, and a window's
    // own steps after it), only the first failure is shown, once the outermost command is done.
    void beginQuietAverage();
    void endQuietAverage();

    // Controls every window has (objectNames as the member names).
    QLineEdit* edtSearch = nullptr;
    DataGrid* DBGMaterial = nullptr;
    QToolButton* btnNew = nullptr;
    QToolButton* btnDeleteItem = nullptr;
    DataGrid* DBGValue1 = nullptr;
    QToolButton* btnAdd = nullptr;
    QToolButton* btnDelete = nullptr;
    QToolButton* btnEdit = nullptr;
    QLineEdit* DBEValue = nullptr; // the default value box only
    QComboBox* DBCUnit = nullptr;  // the default value box only
    QPlainTextEdit* DBMComments = nullptr;
    QPlainTextEdit* DBMReference = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    QToolButton* btnReference = nullptr;
    QPushButton* btnApply = nullptr;
    QPushButton* btnClose = nullptr;
    QPushButton* btnCancel = nullptr;

    // The value fields of the value box (tables with value fields only).
    QComboBox* cboKind = nullptr;
    QComboBox* cboQualifier = nullptr;
    QComboBox* cboOrigin = nullptr;
    QComboBox* cboCondition = nullptr; // editable: a suggested condition or any text
    // The filter row above the value grid (tables with value fields only).
    ChoiceFilter* cboFilterKind = nullptr;
    ChoiceFilter* cboFilterOrigin = nullptr;
    ChoiceFilter* cboFilterCondition = nullptr;

    AppContext& context() const { return context_; }
    FieldBinder* binder() const { return binder_; }
    // The average and conversion boxes: a window talks to their controls through it.
    AverageBox* averageBox() const { return averageBox_; }

    // --- Steps a window may replace ---
    // The value box (group with the data-bound controls and the conversion box). The default has
    // Value/Unit with the conversion box on its first line, extraValueRows, then comments and
    // reference. A window that builds its own tells the average box what its conversion box converts.
    virtual QGroupBox* buildValueBox();
    virtual int extraValueRows(QGridLayout* grid, int row);
    // The value rows of an item (without sort line).
    virtual QStringList valueRowLines(int itemId) const;
    // The key of an item's value rows, as this database stores them.
    ValueRowKey valueRowKey(int itemId, int secondItemId = 0, const QString& parameterCode = {}) const;
    virtual QStringList itemQueryLines() const;
    // Save: a step before the checks, and the checks in order (field, message, focus).
    virtual void prepareSave() {}
    struct RequiredField {
        QString field;
        QString message;
        QWidget* focus;
        // When set, decides instead of the null test of field.
        std::function<bool()> missing = {};
    };
    virtual QList<RequiredField> requiredFields() const;
    virtual QWidget* firstInputWidget() const;
    virtual QString selectCondition() const { return {}; }
    virtual void deleteItemRows(int itemId);
    // Just before the current value row is deleted (its id given).
    virtual void beforeRowDelete(int /*rowId*/) {}
    // After the window became the active child window.
    virtual void activated() {}
    // After the average box has been set up when the window is first shown.
    virtual void shown() {}

    // Save: what is stored together with the row (its id given), in the row's own transaction:
    // when it throws, nothing is stored and the row stays pending.
    virtual void saveWithRow(int /*rowId*/) {}
    // Delete row: after the row is gone (lastRow: it was its item's last row), puts the lists and
    // the value rows in order.
    virtual void afterRowDeleted(bool lastRow);
    // New item: the Select dialog before it is shown (table, kind and condition are set already),
    // the item chosen in it (-1: none), and the lists and value rows put on that item.
    virtual void prepareSelect(TfrmSelect& /*dialog*/) {}
    virtual int selectedItemId(const TfrmSelect& dialog) const;
    virtual void showSelectedItem(const TfrmSelect& dialog, int itemId);
    // Add row and new item: the keys of the row just inserted (its row id is set already).
    virtual void setNewRowKeys(int itemId);

    // Runs a step of a user command, reporting an Error in the error box instead of letting it
    // leave the slot; true when the step ran through.
    bool guarded(const std::function<void()>& step);

    // Pieces for windows that build their own value box.
    void addCommentsAndReference(QGridLayout* grid, int row, int columns);
    // Kind, qualifier, origin and condition on one line of the value box at row (nothing for a
    // table without them); returns the next free row.
    int addValueFieldRow(QGridLayout* grid, int row, int columns);
    // The window's own last grid column (the reference) fills the grid's width, as it did when it
    // was the last column; the value fields after it are scrolled to.
    void fillOwnColumns();
    // The conversion box: a grid (field chooser above the conversion) or all on one line.
    using ConversionLayout = AverageBox::ConversionLayout;
    QWidget* buildConversionBox(ConversionLayout layout = ConversionLayout::Grid);
    void bindNumber(QLineEdit* edit, const QString& field);
    QComboBox* makeUnitCombo(const QString& objectName);

    // --- The common operations ---
    void LoadValueRows(int itemId, const QString& sortClause);
    bool LocateItem(const QString& text);
    // The average box's steps (AverageBox::refreshAverage and the rest).
    void RefreshAverage();
    void RefreshConversion();
    void RefreshStatistics(const ValueField& field, const QString& target, const QString& wherePart,
                           int method);
    void SetEditState(EditState state);
    void sortByColumn(int dataColumnNumber);
    int currentItemId() const;
    QString currentItemName() const;
    void reportError(const QString& message);
    void setEditMode(const QString& mode) { editMode_ = mode; }

    // The commands of the buttons; a window that departs runs its own steps around them.
    virtual void addRow();
    virtual void editRow();
    virtual void deleteRow();
    virtual void saveRow();
    virtual void cancelRow();
    virtual void newItem();
    virtual void deleteItem();
    virtual void pickReference();

    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void buildLayout();
    QWidget* buildLeftPanel();
    // The filter row: kinds, origins and conditions (a standard's types) the rows are limited to.
    QWidget* buildFilterRow(QWidget* parent);
    void onFilterChosen();
    // The filter of the layout file, read before the first rows; written on every change.
    void restoreFilter();
    void saveFilter();
    // The conditions offered: the table's suggestions, then the other texts its rows carry.
    // conditionColumn: Condition, or the column the filter matches conditions in.
    QStringList conditionChoices(const QString& conditionColumn) const;
    // A kind, qualifier or origin that is not of its vocabulary: the warning shown, with focus moved.
    bool valueWordsAllowed();
    QWidget* buildAverageBox();
    void openItems();
    void refreshItems(bool keepPosition);
    void applyGridColumns();
    void restoreLayout();
    bool saveLayout();
    QWidget* frame();

    void onSearchChanged(const QString& text);
    void onSearchEnter();
    void onItemScrolled();
    void onItemClicked();
    void onHeadingClicked(int logicalNumber);
    void onValueMoved();

    bool flushInput();

    // Keyboard commands of the window (Ctrl+S, Esc, Del, Ctrl+F).
    void installKeys();
    // An average that cannot be computed; while a command runs several steps that each recompute
    // the average (Save), only its first failure is shown, once the command is done.
    void reportAverageError(const QString& message);
    // Puts the value grid on the row with this id, when it is listed.
    void selectValueRow(const QVariant& rowId);
    // The id of the value grid's current row; null when no row is current.
    QVariant currentRowId() const;

    AppContext& context_;
    ParameterWindowConfig config_;
    const ParameterTable& table_;
    Dataset* items_ = nullptr;
    Dataset* values_ = nullptr;
    DatasetModel* itemModel_ = nullptr;
    DatasetModel* valueModel_ = nullptr;
    FieldBinder* binder_ = nullptr;
    AverageBox* averageBox_ = nullptr;
    QList<QPair<QLineEdit*, QString>> numberEdits_;
    QString editMode_;
    EditState editState_ = EditState::Browse;
    std::optional<int> pickedReferenceId_;
    bool itemListStale_ = false;
    bool suppressItemScroll_ = false;
    bool layoutRestored_ = false;
    bool initialised_ = false;
    int quietAverage_ = 0;
    QString pendingAverageError_;
    // A list of chemicals is searched by synonym and CAS number too (nullptr for materials).
    std::unique_ptr<ChemicalSearch> chemicalSearch_;
};

} // namespace strativa
