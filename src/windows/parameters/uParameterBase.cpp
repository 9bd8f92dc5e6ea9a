/*
 * Provides the shared window for one parameter table: a searchable item list on the left and, on
 * the right, the value grid, row buttons, average box, value box and Save/Close/Cancel. The
 * constructor sets up the item and value datasets, models and field binder but builds no widgets.
 * Derived constructors call initialise() after their own members exist, so overridden builders
 * such as buildValueBox and extraValueRows run. Moving in the item list drives onItemScrolled, and
 * moves or posts in the values drive onValueMoved. The binder ties the edit boxes to the current
 * value row, and the average box reads both datasets for its averages and conversions.
 */
#include "uParameterBase.h"

#include "ParameterControls.h"

#include "calc/UnitConversion.h"
#include "data/Dataset.h"
#include "data/DatasetModel.h"
#include "widgets/AppContext.h"
#include "widgets/ChemicalSearch.h"
#include "widgets/DataGrid.h"
#include "widgets/FieldBinder.h"
#include "widgets/WidgetFit.h"
#include "windows/sets/ParameterSetsCommand.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace strativa {

namespace {

// Tool buttons are at least 28×24 and keep a raised frame.
QToolButton* toolButton(QWidget* parent, const QString& name, const QString& glyph, const QString& hint)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setText(glyph);
    button->setToolTip(hint);
    button->setAutoRaise(false);
    button->setMinimumSize(28, 24);
    return button;
}

// Auto-default is off, so the button does not become the default button when it takes focus.
QPushButton* pushButton(QWidget* parent, const QString& name, const QString& caption, const QString& hint)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setToolTip(hint);
    button->setAutoDefault(false);
    return button;
}

// Tab moves focus on instead of typing a tab, and the height covers a whole number of lines.
QPlainTextEdit* memo(QWidget* parent, const QString& name, int lines)
{
    auto* m = new QPlainTextEdit(parent);
    m->setObjectName(name);
    m->setTabChangesFocus(true);
    setWholeLineHeight(m, lines);
    return m;
}

} // namespace

// Only data objects are made here; widgets wait for initialise(), which a derived constructor
// calls after its own setup.
TfrmParameterBase::TfrmParameterBase(AppContext& context, ParameterWindowConfig config, QWidget* parent)
    : QWidget(parent), context_(context), config_(std::move(config)), table_(parameterTable(config_.kind))
{
    setObjectName(table_.objectName);
    setWindowTitle(table_.title);
    // The window is deleted once it is closed.
    setAttribute(Qt::WA_DeleteOnClose);

    items_ = new Dataset(context_.database, this);
    items_->setObjectName(config_.itemDatasetName);
    values_ = new Dataset(context_.database, this);
    values_->setObjectName(QStringLiteral("DAOqryRef"));
    // Edits of the values are written to the table's own table, keyed by its row id column.
    values_->setUpdateTable(table_.table, table_.rowIdColumn);
    // Only aliases that differ from their column are registered; a field with no unit column gets
    // no unit alias.
    for (const ValueField& f : table_.fields) {
        if (f.valueAlias != f.valueColumn)
            values_->setFieldAlias(f.valueAlias, f.valueColumn);
        if (!f.unitColumn.isEmpty() && f.unitAlias != f.unitColumn)
            values_->setFieldAlias(f.unitAlias, f.unitColumn);
    }
    // A column's label is its design heading, or its heading when no design heading is set.
    for (const GridColumn& c : std::as_const(config_.gridColumns))
        values_->setLabel(c.field, c.designHeading.isEmpty() ? c.heading : c.designHeading);
    itemModel_ = new DatasetModel(items_, this);
    valueModel_ = new DatasetModel(values_, this);
    for (const ValueField& f : table_.fields) {
        // A null value shows as empty, not as 0.
        valueModel_->setFormatter(f.valueAlias, [](const QVariant& v) {
            return v.isNull() ? QString() : formatGeneral(v.toDouble());
        });
        valueModel_->setAlignment(f.valueAlias, Qt::AlignRight | Qt::AlignVCenter);
    }
    // A value reported below or above a limit is listed with its sign ("< 0.5").
    for (const TableColumn& c : table_.columns) {
        // Skips columns that are not marked as qualified or have no readAs name.
        if (!c.csv.qualified || c.readAs.isEmpty())
            continue;
        valueModel_->setRowFormatter(c.readAs, [this](int row, const QVariant& v) {
            if (v.isNull())
                return QString();
            // The Qualifier column is looked up on each call. When it is missing, the index is -1
            // and no sign is added. Example: qualifier "<" with 0.5 gives "< 0.5"; a null value
            // stays empty whatever the qualifier.
            const int qualifier = values_->columnIndex(QStringLiteral("Qualifier"));
            const QString sign =
                qualifier >= 0 ? values_->valueAt(row, qualifier).toString().trimmed() : QString();
            const QString number = formatGeneral(v.toDouble());
            return sign.isEmpty() ? number : sign + QLatin1Char(' ') + number;
        });
    }
    binder_ = new FieldBinder(values_, this);
}

TfrmParameterBase::~TfrmParameterBase() = default;

QSize TfrmParameterBase::sizeHint() const
{
    QSize content = QWidget::sizeHint();
    // The filter row and the value fields' line take their room from the value grid, which
    // shows fewer rows; the window grows only when the grid is down to its least height.
    for (const QWidget* added :
         {static_cast<const QWidget*>(findChild<QWidget*>(QStringLiteral("pnlFilter"))),
          static_cast<const QWidget*>(cboKind)}) {
        // The extra 4 is the right panel's spacing of 4 between widgets. For example, a visible
        // filter row with a hint of 24 takes 28 from the height.
        if (added && added->isVisibleTo(this))
            content.rheight() -= added->sizeHint().height() + 4;
    }
    // The width is at least the table's design width, and the height is the largest of the design
    // height, the adjusted content and the minimum.
    return {std::max(table_.designWidth, minimumSizeHint().width()),
            std::max({config_.designHeight, content.height(), minimumSizeHint().height()})};
}

void TfrmParameterBase::initialise()
{
    // A second call does nothing, so the layout and connections are made once.
    if (initialised_)
        return;
    initialised_ = true;
    buildLayout();

    // Connections are made after the widgets exist and before openItems, so any cursor move from
    // opening reaches the slots.
    connect(items_, &Dataset::afterScroll, this, &TfrmParameterBase::onItemScrolled);
    connect(values_, &Dataset::afterScroll, this, &TfrmParameterBase::onValueMoved);
    connect(values_, &Dataset::afterPost, this, &TfrmParameterBase::onValueMoved);
    connect(valueModel_, &QAbstractItemModel::modelReset, this, &TfrmParameterBase::applyGridColumns);

    // Browse state is set before the filter and items load, so buttons start in their browse
    // state.
    SetEditState(EditState::Browse);
    restoreFilter();
    openItems();
}

void TfrmParameterBase::buildLayout()
{
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(6, 6, 6, 6);
    root->setSpacing(6);

    auto* body = new QHBoxLayout;
    body->setSpacing(8);
    body->addWidget(buildLeftPanel(), 1);

    auto* right = new QWidget(this);
    right->setObjectName(QStringLiteral("pnlRight"));
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->setSpacing(4);

    // The filter row exists only for tables with value fields; sizeHint finds it by the name
    // pnlFilter.
    if (table_.hasValueFields())
        rightLayout->addWidget(buildFilterRow(right));

    DBGValue1 = new DataGrid(right);
    DBGValue1->setObjectName(QStringLiteral("DBGValue1"));
    DBGValue1->setDatasetModel(valueModel_);
    DBGValue1->horizontalHeader()->setStretchLastSection(true);
    // The value grid never shrinks below four rows plus 28 pixels for its heading and frame.
    DBGValue1->setMinimumHeight(DBGValue1->verticalHeader()->defaultSectionSize() * 4 + 28);
    rightLayout->addWidget(DBGValue1, 1);
    if (table_.hasValueFields())
        onResize(DBGValue1->viewport(), [this] { fillOwnColumns(); });
    connect(DBGValue1, &DataGrid::headingClicked, this, &TfrmParameterBase::onHeadingClicked);

    auto* rowButtons = new QHBoxLayout;
    btnAdd =
        toolButton(right, QStringLiteral("btnAdd"), QStringLiteral("+"), QStringLiteral("Add a new row"));
    btnDelete = toolButton(right, QStringLiteral("btnDelete"), QStringLiteral("\u2212"),
                           QStringLiteral("Delete the selected row"));
    btnEdit = toolButton(right, QStringLiteral("btnEdit"), QStringLiteral("\u270E"),
                         QStringLiteral("Edit the selected row"));
    rowButtons->addWidget(btnAdd);
    rowButtons->addWidget(btnDelete);
    rowButtons->addWidget(btnEdit);
    rowButtons->addStretch(1);
    rightLayout->addLayout(rowButtons);
    connect(btnAdd, &QToolButton::clicked, this, &TfrmParameterBase::addRow);
    connect(btnDelete, &QToolButton::clicked, this, &TfrmParameterBase::deleteRow);
    connect(btnEdit, &QToolButton::clicked, this, &TfrmParameterBase::editRow);

    // The average box must be built before the value box, since buildConversionBox asks
    // averageBox_ for the conversion box.
    rightLayout->addWidget(buildAverageBox());
    rightLayout->addWidget(buildValueBox());
    int gridWidth = 0;
    // The window's own columns set the width; the value fields after them are scrolled to.
    for (const GridColumn& c : std::as_const(config_.gridColumns))
        gridWidth += c.valueField ? 0 : c.width;
    right->setFixedWidth(std::max(gridWidth + 30, right->minimumSizeHint().width()));
    body->addWidget(right, 0);
    root->addLayout(body, 1);

    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    btnApply =
        pushButton(this, QStringLiteral("btnApply"), QStringLiteral("Save"), QStringLiteral("Save values"));
    btnClose = pushButton(this, QStringLiteral("btnClose"), config_.closeCaption,
                          QStringLiteral("Close the window"));
    btnCancel = pushButton(this, QStringLiteral("btnCancel"), QStringLiteral("Cancel"),
                           QStringLiteral("Cancel changes"));
    bottom->addWidget(btnApply);
    bottom->addWidget(btnClose);
    bottom->addWidget(btnCancel);
    root->addLayout(bottom);
    connect(btnApply, &QPushButton::clicked, this, &TfrmParameterBase::saveRow);
    connect(btnCancel, &QPushButton::clicked, this, &TfrmParameterBase::cancelRow);
    // Close acts on frame() rather than on this widget.
    connect(btnClose, &QPushButton::clicked, this, [this] { frame()->close(); });

    installKeys();

    // Never narrower than the controls need, so no box is cut off; the design width where it fits.
    setMinimumWidth(minimumSizeHint().width());
    setFixedHeight(sizeHint().height());
    resize(sizeHint());
}

QWidget* TfrmParameterBase::buildLeftPanel()
{
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("pnlResize"));
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addWidget(caption(panel, config_.searchLabel, QStringLiteral("lblSearch")));
    edtSearch = new QLineEdit(panel);
    edtSearch->setObjectName(QStringLiteral("edtSearch"));
    // A length of 0 or less leaves the line edit's default limit.
    if (config_.searchMaxLength > 0)
        edtSearch->setMaxLength(config_.searchMaxLength);
    layout->addWidget(edtSearch);
    // The name-match label and ChemicalSearch exist only when the table's first item kind is
    // Chemical.
    if (table_.itemKinds.first() == ItemKind::Chemical) {
        auto* matched = caption(panel, QString(), QStringLiteral("lblNameMatch"));
        layout->addWidget(matched);
        chemicalSearch_ = std::make_unique<ChemicalSearch>(context_.database, matched);
    }
    connect(edtSearch, &QLineEdit::textChanged, this, &TfrmParameterBase::onSearchChanged);
    if (config_.searchEnterSelects)
        connect(edtSearch, &QLineEdit::returnPressed, this, &TfrmParameterBase::onSearchEnter);

    DBGMaterial = new DataGrid(panel);
    DBGMaterial->setObjectName(QStringLiteral("DBGMaterial"));
    DBGMaterial->setDatasetModel(itemModel_);
    DBGMaterial->setHeadingVisible(false);
    DBGMaterial->horizontalHeader()->setStretchLastSection(true);
    DBGMaterial->setMinimumWidth(150);
    layout->addWidget(DBGMaterial, 1);
    connect(DBGMaterial, &DataGrid::cellClicked, this, &TfrmParameterBase::onItemClicked);
    // Releasing Up or Down is handled like a click, so moving through the list by keyboard follows
    // the current item.
    connect(DBGMaterial, &DataGrid::keyReleased, this, [this](int key) {
        if (key == Qt::Key_Up || key == Qt::Key_Down)
            onItemClicked();
    });
    connect(itemModel_, &QAbstractItemModel::modelReset, this, [this] {
        // Only the name column is shown.
        const int nameColumn = items_->columnIndex(table_.catalogue().nameColumn);
        for (int c = 0; c < itemModel_->columnCount(); ++c)
            DBGMaterial->setColumnHidden(c, c != nameColumn);
    });

    auto* buttons = new QHBoxLayout;
    btnNew = toolButton(panel, QStringLiteral("btnNew"), QStringLiteral("+"), config_.newHint);
    btnDeleteItem =
        toolButton(panel, config_.deleteItemName, QStringLiteral("\u2212"), config_.deleteItemHint);
    buttons->addWidget(btnNew);
    buttons->addWidget(btnDeleteItem);
    buttons->addStretch(1);
    layout->addLayout(buttons);
    connect(btnNew, &QToolButton::clicked, this, &TfrmParameterBase::newItem);
    connect(btnDeleteItem, &QToolButton::clicked, this, &TfrmParameterBase::deleteItem);
    return panel;
}

QWidget* TfrmParameterBase::buildAverageBox()
{
    // averageBox_ is set here; later calls to buildConversionBox and averageBox() rely on this
    // having run.
    averageBox_ = new AverageBox(context_.database, table_, *items_, *values_, config_.average, this);
    connect(averageBox_, &AverageBox::failed, this, &TfrmParameterBase::reportError);
    connect(averageBox_, &AverageBox::averageFailed, this, &TfrmParameterBase::reportAverageError);
    ValueSelection& selection = averageBox_->selection();
    connect(&selection, &ValueSelection::changed, this, &TfrmParameterBase::averageRefreshed);
    // A row picked in the selection becomes the current row of the value grid.
    connect(&selection, &ValueSelection::rowPicked, this, [this](int row) { selectValueRow(row); });
    connect(averageBox_, &AverageBox::addToSetRequested, this,
            [this] { addSelectionToParameterSet(context_, averageBox_->selection(), this); });
    return averageBox_;
}

QWidget* TfrmParameterBase::buildConversionBox(ConversionLayout layout)
{
    return averageBox_->buildConversionBox(this, layout);
}

QComboBox* TfrmParameterBase::makeUnitCombo(const QString& objectName)
{
    // The combo belongs to the window until a caller reparents it, and widens to fit its longest
    // unit.
    auto* combo = dropDown(this, objectName, table_.units);
    combo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    return combo;
}

void TfrmParameterBase::bindNumber(QLineEdit* edit, const QString& field)
{
    binder_->bindNumber(edit, field);
    // Each edit is recorded with its field in numberEdits_.
    numberEdits_.append({edit, field});
    keepNumberStartVisible(edit);
}

QGroupBox* TfrmParameterBase::buildValueBox()
{
    auto* box = new QGroupBox(config_.valueBoxCaption, this);
    box->setObjectName(QStringLiteral("grpValue"));
    auto* grid = new QGridLayout(box);
    grid->setContentsMargins(6, 4, 6, 4);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(4);
    // The base box shows only the table's first field: row 0 has the value line, extraValueRows
    // starts at row 1, then the field rows, comments and reference.
    const ValueField& field = table_.fields.first();

    auto* first = new QHBoxLayout;
    DBEValue = new QLineEdit(box);
    DBEValue->setObjectName(QStringLiteral("DBEValue"));
    DBEValue->setMinimumWidth(70);
    DBEValue->setMaximumWidth(110);
    bindNumber(DBEValue, field.valueAlias);
    first->addWidget(DBEValue);
    first->addWidget(caption(box, QStringLiteral("Unit"), QStringLiteral("lblUnit")));
    DBCUnit = makeUnitCombo(QStringLiteral("DBCUnit"));
    binder_->bindCombo(DBCUnit, field.unitAlias);
    first->addWidget(DBCUnit);
    first->addSpacing(10);
    first->addWidget(buildConversionBox(), 1);
    // The value and its unit are the only source of conversion here.
    averageBox_->setConversionSources({{DBEValue, DBCUnit}});
    grid->addWidget(caption(box, QStringLiteral("Value:"), QStringLiteral("lblValue")), 0, 0);
    grid->addLayout(first, 0, 1);

    // With no override, next stays 1; a window adding one row returns 2.
    const int next = extraValueRows(grid, 1);
    addCommentsAndReference(grid, addValueFieldRow(grid, next, 1), 1);
    return box;
}

int TfrmParameterBase::extraValueRows(QGridLayout*, int row)
{
    return row;
}

// Comments take row and the reference takes row + 1, each spanning the given number of columns
// from column 1.
void TfrmParameterBase::addCommentsAndReference(QGridLayout* grid, int row, int columns)
{
    QWidget* box = grid->parentWidget();
    grid->addWidget(caption(box, QStringLiteral("Comments:"), QStringLiteral("lblComments")), row, 0,
                    Qt::AlignTop);
    DBMComments = memo(box, QStringLiteral("DBMComments"), 2);
    binder_->bindMemo(DBMComments, QStringLiteral("Comments"));
    grid->addWidget(DBMComments, row, 1, 1, columns);

    grid->addWidget(caption(box, QStringLiteral("Reference:"), QStringLiteral("lblReference")), row + 1, 0,
                    Qt::AlignTop);
    auto* referenceLine = new QHBoxLayout;
    auto* stack = new QGridLayout;
    DBMReference = memo(box, QStringLiteral("DBMReference"), 2);
    DBMReference->setReadOnly(true);
    binder_->bindMemo(DBMReference, QStringLiteral("Reference"));
    Memo1 = memo(box, QStringLiteral("Memo1"), 2);
    Memo1->setReadOnly(true);
    Memo1->hide();
    stack->addWidget(DBMReference, 0, 0);
    // DBMReference and Memo1 share one cell, with Memo1 hidden, so one can be shown in place of
    // the other.
    stack->addWidget(Memo1, 0, 0);
    referenceLine->addLayout(stack, 1);
    btnReference = toolButton(box, QStringLiteral("btnReference"), QStringLiteral("\u2026"),
                              QStringLiteral("Select a reference from the list"));
    referenceLine->addWidget(btnReference, 0, Qt::AlignTop);
    grid->addLayout(referenceLine, row + 1, 1, 1, columns);
    connect(btnReference, &QToolButton::clicked, this, &TfrmParameterBase::pickReference);
}

void TfrmParameterBase::applyGridColumns()
{
    QHeaderView* header = DBGValue1->horizontalHeader();
    const int count = valueModel_->columnCount();
    QList<bool> shown(count, false);
    int visual = 0;
    // A column narrower than its heading, its values or (a unit column) the window's units widens
    // up to a limit; the reference column fills what is left.
    const auto unitsShownIn = [this](const QString& field) {
        // For a unit column, this gives the field's units plus every item of DBCUnit, which is
        // null in windows that build their own value box; any other column gets an empty list.
        QStringList units;
        for (const ValueField& f : table_.fields) {
            if (!f.unitAlias.isEmpty() && f.unitAlias == field) {
                units << f.units;
                if (DBCUnit)
                    for (int i = 0; i < DBCUnit->count(); ++i)
                        units << DBCUnit->itemText(i);
            }
        }
        return units;
    };
    constexpr int widest = 170;
    for (const GridColumn& c : std::as_const(config_.gridColumns)) {
        const int logical = values_->columnIndex(c.field);
        // Configured columns missing from the current dataset are skipped and stay hidden.
        if (logical < 0 || logical >= count)
            continue;
        shown[logical] = true;
        // Each change relays the header out, so only what differs is changed.
        if (header->visualIndex(logical) != visual)
            header->moveSection(header->visualIndex(logical), visual);
        ++visual;
        int width = c.width;
        // Reference is never auto-sized. Other columns take the content width within their design
        // width and 170: design 60 with content 120 gives 120, content 300 gives 170, and content
        // 40 stays 60.
        if (c.field != QLatin1String("Reference"))
            width = std::max(c.width,
                             std::min(widest, DBGValue1->columnContentWidth(logical, unitsShownIn(c.field))));
        if (header->sectionSize(logical) != width)
            DBGValue1->setColumnWidth(logical, width);
    }
    for (int logical = 0; logical < count; ++logical) {
        // A section's hidden flag equal to shown means it is in the wrong state; only those
        // sections are toggled.
        if (header->isSectionHidden(logical) == shown[logical])
            DBGValue1->setColumnHidden(logical, !shown[logical]);
    }
    // Once the widths are set, fillOwnColumns lays out the window's own columns again.
    fillOwnColumns();
}

} // namespace strativa
