// What each listed value is: the kind, qualifier, origin and condition fields of the value box,
// and the filter row that limits the listed rows (and so the mean, the statistics and the chart)
// to chosen kinds, origins and conditions.
#include "uParameterBase.h"

#include "ParameterControls.h"

#include "Error.h"
#include "calc/WordChoice.h"
#include "data/Database.h"
#include "data/Dataset.h"
#include "data/QueryHelpers.h"
#include "data/ValueKinds.h"
#include "settings/LayoutStore.h"
#include "widgets/AppContext.h"
#include "widgets/ChoiceFilter.h"
#include "widgets/DataGrid.h"
#include "widgets/FieldBinder.h"
#include "widgets/Prompter.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSqlQuery>
#include <QUrl>

namespace strativa {

namespace {

// Layout keys under the window's layout section, one per filter list.
const QString kFilterKind = QStringLiteral("FILTER_KIND");
const QString kFilterOrigin = QStringLiteral("FILTER_ORIGIN");
const QString kFilterCondition = QStringLiteral("FILTER_CONDITION");

// Words in one layout value: each percent-encoded, separated by commas.
QString wordsText(const QStringList& words)
{
    // Each word is percent-encoded with spaces left as they are, so a comma inside a word cannot
    // split it. Example: the words "a,b c" and "d" give "a%2Cb c,d".
    QStringList encoded;
    for (const QString& word : words)
        encoded << QString::fromLatin1(QUrl::toPercentEncoding(word, " "));
    return encoded.join(QLatin1Char(','));
}

QStringList wordsOf(const QString& text)
{
    QStringList words;
    // This reverses wordsText: it splits at commas, decodes each part, and drops empty parts and
    // words that are only blanks.
    for (const QString& part : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QString word = QUrl::fromPercentEncoding(part.toLatin1()).trimmed();
        if (!word.isEmpty())
            words << word;
    }
    return words;
}

// The words of allowed among words, as the vocabulary spells them.
QStringList knownWords(const QStringList& words, const QStringList& allowed)
{
    QStringList known;
    for (const QString& word : words) {
        // An empty result means the word is not in allowed. Two stored words that respell to the
        // same word are kept once.
        const QString spelled = allowedWord(word, allowed);
        if (!spelled.isEmpty() && !known.contains(spelled))
            known << spelled;
    }
    return known;
}

// A list that may be narrower than its longest word (its list shows every word whole), so the
// value box keeps the window's width.
QComboBox* wordList(QWidget* parent, const QString& name, const QStringList& words, const QString& hint,
                    int shownLetters)
{
    // The leading empty entry lets the user choose none.
    auto* combo = dropDown(parent, name, QStringList{QString()} + words);
    combo->setToolTip(hint);
    // The width follows shownLetters rather than the longest word, so a width of 1 still leaves
    // the popup listing whole words.
    combo->setMinimumContentsLength(shownLetters);
    combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    return combo;
}

} // namespace

void TfrmParameterBase::fillOwnColumns()
{
    if (!table_.hasValueFields() || !DBGValue1)
        return;
    // Finds the last visible grid column that is not a value field, and sums the widths of such
    // columns before it.
    const GridColumn* last = nullptr;
    int others = 0;
    for (const GridColumn& c : std::as_const(config_.gridColumns)) {
        const int logical = values_->columnIndex(c.field);
        if (c.valueField || logical < 0 || DBGValue1->isColumnHidden(logical))
            continue;
        if (last)
            others += DBGValue1->columnWidth(values_->columnIndex(last->field));
        last = &c;
    }
    if (!last)
        return;
    const int logical = values_->columnIndex(last->field);
    // The last such column takes what the viewport has left, but never less than its configured
    // width. Example: a viewport of 600 with others at 400 and a configured width of 120 gives
    // 200; with others at 550 it gives 120.
    const int width = std::max(last->width, DBGValue1->viewport()->width() - others);
    if (DBGValue1->columnWidth(logical) != width)
        DBGValue1->setColumnWidth(logical, width);
}

QWidget* TfrmParameterBase::buildFilterRow(QWidget* parent)
{
    auto* row = new QWidget(parent);
    row->setObjectName(QStringLiteral("pnlFilter"));
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(4);
    const auto add = [&](const QString& label, const QString& name, const QStringList& choices) {
        // The caption is named after the filter with "cbo" replaced by "lbl", for example
        // "cboFilterKind" gives "lblFilterKind".
        line->addWidget(caption(row, label, QStringLiteral("lbl") + name.mid(3)));
        auto* filter = new ChoiceFilter(row);
        filter->setObjectName(name);
        filter->setChoices(choices);
        line->addWidget(filter);
        line->addSpacing(6);
        // Every filter change goes through onFilterChosen, which stores the filter and reloads the
        // rows.
        connect(filter, &ChoiceFilter::chosenChanged, this, &TfrmParameterBase::onFilterChosen);
        return filter;
    };
    // A table whose condition column is not "Condition" lists standard types, so the caption
    // follows the column.
    const bool standardTypes = table_.conditionColumn != QLatin1String("Condition");
    cboFilterKind = add(QStringLiteral("Kind:"), QStringLiteral("cboFilterKind"), valueKinds());
    cboFilterOrigin = add(QStringLiteral("Origin:"), QStringLiteral("cboFilterOrigin"), valueOrigins());
    // The condition choices start empty; restoreFilter and each opening of the list fill them from
    // the database.
    cboFilterCondition = add(standardTypes ? QStringLiteral("Standard Type:") : QStringLiteral("Condition:"),
                             QStringLiteral("cboFilterCondition"), {});
    cboFilterKind->setToolTip(QStringLiteral("List only values of these kinds"));
    line->addStretch(1);
    // Texts typed since are offered each time the list opens.
    connect(cboFilterCondition, &ChoiceFilter::aboutToOpen, this, [this] {
        guarded([this] { cboFilterCondition->setChoices(conditionChoices(table_.conditionColumn)); });
    });
    return row;
}

QStringList TfrmParameterBase::conditionChoices(const QString& conditionColumn) const
{
    // Suggestions are offered only for a "Condition" column, and when the value fields are not
    // stored they are all that is offered.
    const bool conditions = conditionColumn == QLatin1String("Condition");
    QStringList words = conditions ? suggestedConditions(table_.kind) : QStringList();
    if (conditions && !valueFieldsStored(context_.database, table_))
        return words;
    // The column and table names come from the table's configuration and are put into the SQL as
    // text.
    const QString column = table_.table + QLatin1Char('.') + conditionColumn;
    QSqlQuery query =
        RunQuery(context_.database,
                 QStringLiteral("SELECT DISTINCT %1 FROM %2 WHERE %1 IS NOT NULL").arg(column, table_.table));
    QStringList inUse;
    while (query.next()) {
        const QString text = query.value(0).toString().trimmed();
        // Stored texts are trimmed and kept once each, ignoring case against both the suggestions
        // and each other, so "Wet" is dropped when "wet" is already there.
        if (!text.isEmpty() && !words.contains(text, Qt::CaseInsensitive) &&
            !inUse.contains(text, Qt::CaseInsensitive))
            inUse << text;
    }
    inUse.sort(Qt::CaseInsensitive);
    // Suggestions keep their own order first; the texts in use follow, sorted without regard to
    // case.
    return words + inUse;
}

int TfrmParameterBase::addValueFieldRow(QGridLayout* grid, int row, int columns)
{
    // Without value fields the grid row is not used, so the same index is returned for the next
    // caller.
    if (!table_.hasValueFields())
        return row;
    QWidget* box = grid->parentWidget();
    cboKind = wordList(
        box, QStringLiteral("cboKind"), valueKinds(),
        QStringLiteral("What the number is: a single value, a mean, one end of a range, a limit..."), 7);
    cboQualifier = wordList(box, QStringLiteral("cboQualifier"), valueQualifiers(),
                            QStringLiteral("< or >: the value was reported below or above a limit"), 1);
    cboOrigin = wordList(box, QStringLiteral("cboOrigin"), valueOrigins(),
                         QStringLiteral("Where the value comes from"), 7);
    cboCondition = new QComboBox(box);
    cboCondition->setObjectName(QStringLiteral("cboCondition"));
    cboCondition->setEditable(true);
    // Typed text stays in the edit and is bound as the condition; it is never added to the list
    // itself.
    cboCondition->setInsertPolicy(QComboBox::NoInsert);
    // Condition text is limited to 255 characters.
    cboCondition->lineEdit()->setMaxLength(255);
    cboCondition->setToolTip(
        QStringLiteral("The conditions the value holds under: one of the list or any short text"));
    // Without a connection yet only the suggestions; the texts in use join when a row is edited.
    cboCondition->addItem(QString());
    cboCondition->addItems(suggestedConditions(table_.kind));
    cboCondition->setMinimumContentsLength(4);
    cboCondition->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);

    auto* line = new QHBoxLayout;
    line->setSpacing(4);
    line->addWidget(cboKind);
    line->addWidget(cboQualifier);
    line->addSpacing(6);
    line->addWidget(caption(box, QStringLiteral("Origin:"), QStringLiteral("lblOrigin")));
    line->addWidget(cboOrigin);
    line->addSpacing(6);
    // The line keeps the window's width: the condition names itself while it is empty.
    cboCondition->lineEdit()->setPlaceholderText(QStringLiteral("Condition"));
    line->addWidget(cboCondition, 1);
    grid->addWidget(caption(box, QStringLiteral("Kind:"), QStringLiteral("lblKind")), row, 0);
    // The caption takes column 0, and the line spans the given number of columns after it.
    grid->addLayout(line, row, 1, 1, columns);

    // The binder links each box to its column of the value row; the condition binds to "Condition"
    // whatever the table's condition column is.
    binder_->bindCombo(cboKind, QStringLiteral("Kind"));
    binder_->bindCombo(cboQualifier, QStringLiteral("Qualifier"));
    binder_->bindCombo(cboOrigin, QStringLiteral("Origin"));
    binder_->bindCombo(cboCondition, QStringLiteral("Condition"));
    return row + 1;
}

bool TfrmParameterBase::valueWordsAllowed()
{
    if (!table_.hasValueFields() || !cboKind)
        return true;
    struct Check {
        QString field;
        QString name;
        const QStringList& words;
        QComboBox* combo;
    };
    const Check checks[] = {
        {QStringLiteral("Kind"), QStringLiteral("kind"), valueKinds(), cboKind},
        {QStringLiteral("Qualifier"), QStringLiteral("qualifier"), valueQualifiers(), cboQualifier},
        {QStringLiteral("Origin"), QStringLiteral("origin"), valueOrigins(), cboOrigin}};
    // The check stops at the first word not in its vocabulary, warning and focusing that box;
    // columns the row lacks and empty words are skipped.
    for (const Check& check : checks) {
        if (!values_->hasColumn(check.field))
            continue;
        const QString word = values_->value(check.field).toString().trimmed();
        if (word.isEmpty())
            continue;
        const QString spelled = allowedWord(word, check.words);
        if (spelled.isEmpty()) {
            context_.prompter.warn(this,
                                   QStringLiteral("\"%1\" is not a known %2. Choose one of %3, or none.")
                                       .arg(word, check.name, wordChoice(check.words)));
            check.combo->setFocus();
            return false;
        }
        // When allowedWord returns another spelling of the typed word, the row stores the
        // vocabulary's spelling.
        if (spelled != word)
            values_->setValue(check.field, spelled);
    }
    // A condition is any text; only blanks around it are dropped.
    if (values_->hasColumn(QStringLiteral("Condition"))) {
        const QVariant condition = values_->value(QStringLiteral("Condition"));
        // A condition with blanks around it is trimmed, and one that is only blanks becomes null.
        if (!condition.isNull() && condition.toString() != condition.toString().trimmed())
            values_->setValue(QStringLiteral("Condition"), condition.toString().trimmed().isEmpty()
                                                               ? QVariant()
                                                               : QVariant(condition.toString().trimmed()));
    }
    return true;
}

void TfrmParameterBase::onFilterChosen()
{
    if (!cboFilterKind)
        return;
    // The three filters are read together, so the average box always gets one consistent
    // selection.
    const ValueFilter filter{cboFilterKind->chosen(), cboFilterOrigin->chosen(),
                             cboFilterCondition->chosen()};
    averageBox_->setFilter(filter);
    saveFilter();
    // The filter is applied and saved even during an edit, but the rows are not reloaded, because
    // that would drop the pending row.
    if (values_->isEditing())
        return;
    const QVariant rowKey = currentRowId();
    guarded([&] {
        // With no open or non-empty item list, item 0 is loaded; afterwards the earlier row is
        // selected again if it is still listed.
        LoadValueRows(items_->isOpen() && !items_->isEmpty() ? currentItemId() : 0, {});
        selectValueRow(rowKey);
    });
    // The rows changed even where no figure did (none listed before or after).
    emit averageBox_->selection().changed();
}

void TfrmParameterBase::restoreFilter()
{
    if (!cboFilterKind)
        return;
    // A failed read leaves the condition choices as they were, and the stored filter is still
    // restored.
    try {
        cboFilterCondition->setChoices(conditionChoices(table_.conditionColumn));
    } catch (const Error&) {
        // Without a connection the window reports it once; the list is read again when it opens.
    }
    const QString& section = table_.layoutSection;
    ValueFilter filter;
    // Kinds and origins are limited to their vocabularies, so stale or unknown words in the layout
    // are dropped; conditions may be any text and are taken as stored.
    filter.kinds = knownWords(wordsOf(context_.layout.readKey(section, kFilterKind)), valueKinds());
    filter.origins = knownWords(wordsOf(context_.layout.readKey(section, kFilterOrigin)), valueOrigins());
    filter.conditions = wordsOf(context_.layout.readKey(section, kFilterCondition));
    cboFilterKind->setChosen(filter.kinds);
    cboFilterOrigin->setChosen(filter.origins);
    cboFilterCondition->setChosen(filter.conditions);
    averageBox_->setFilter(filter);
}

void TfrmParameterBase::saveFilter()
{
    // The filter is read back from the average box, which onFilterChosen has just updated.
    const ValueFilter& filter = averageBox_->selection().filter();
    const QString& section = table_.layoutSection;
    try {
        // Keys of a filter never chosen are not written, so a file without filters stays as it was.
        const auto write = [&](const QString& key, const QStringList& words) {
            // A key is written when there are words, or when a stored key would otherwise keep an
            // old filter; an empty value clears it.
            if (!words.isEmpty() || !context_.layout.readKey(section, key).isEmpty())
                context_.layout.writeKey(section, key, wordsText(words));
        };
        write(kFilterKind, filter.kinds);
        write(kFilterOrigin, filter.origins);
        write(kFilterCondition, filter.conditions);
    } catch (const Error& e) {
        // A failed write is reported, and the filter stays applied in the window.
        reportError(e.message());
    }
}

} // namespace strativa
