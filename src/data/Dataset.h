#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QVariant>
#include <functional>

class QSqlQuery;

namespace strativa {

class Database;
struct ResultRows;

// A query over the shared connection, read whole into memory when opened, with a current row,
// browse/edit/insert states and writing back to one base table by its key.
//
// Columns that are columns of the update table (by name, or through an alias set with
// setFieldAlias) are written back on post(); all others (joined or computed) are read-only.
// Every post is one transaction and is followed by re-reading the query, so computed columns
// (a joined reference text, say) show the stored state. Illegal transitions throw Error;
// engine failures throw Error with the engine's message.
class Dataset : public QObject {
    Q_OBJECT
public:
    enum class State { Inactive, Browse, Edit, Insert };
    enum class FieldKind { Integer, Float, Text, Boolean, Date, Time, DateTime, Blob, Unknown };
    struct Column {
        QString name;  // as the result names it (alias included)
        QString label; // display label; the name unless set
        FieldKind kind = FieldKind::Unknown;
        QString baseColumn; // column of the update table written on post; empty = read-only
    };

    // The kind of a result column the driver reports as type.
    static FieldKind kindOfType(QMetaType type);
    // Whether value holds a number: an integer or a floating-point type.
    static bool holdsNumber(const QVariant& value);

    explicit Dataset(Database& database, QObject* parent = nullptr);
    ~Dataset() override;

    Database& database() const { return database_; }

    // The SQL text, held as lines joined with line breaks.
    void setSql(const QStringList& lines);
    QString sqlText() const { return sql_.join(QLatin1Char('\n')); }
    // Values bound to ":name" or "?" placeholders on open()/execute(); cleared by setSql().
    void bindValue(const QString& placeholder, const QVariant& value);
    void addBindValue(const QVariant& value);

    // The table written by post() and delete, and its key column (must be among the result columns).
    void setUpdateTable(const QString& table, const QString& keyColumn);
    const QString& updateTable() const { return updateTable_; }
    const QString& keyColumn() const { return keyColumn_; }
    // A result column read under another name maps back to its base column ("Valor" -> "BestEstimate").
    void setFieldAlias(const QString& alias, const QString& baseColumn);

    void open();
    void close();
    bool isOpen() const { return state_ != State::Inactive; }
    // Runs the query again and goes back to the first row.
    void refresh();
    // Runs the (new) SQL text in place of the rows shown and goes to the first row, rather than
    // emptying everything bound to the dataset only to fill it again; the state stays Browse. When
    // the result has the same columns, models see the rows change, go or come (their column layout
    // stays as it is); otherwise one reset. A closed or editing dataset is closed and opened; on
    // failure it is left closed.
    void requery();
    // Runs the SQL text as a statement that returns no rows.
    void execute();

    // Navigation. afterScroll follows every move, and opening a non-empty result.
    void first();
    void next();
    void prior();
    void last();
    bool moveTo(int row);
    bool eof() const { return eof_; }
    bool bof() const { return bof_; }
    bool isEmpty() const { return rows_.isEmpty(); }
    int rowCount() const { return int(rows_.size()); }
    int currentRow() const { return current_; }

    // Fields by name or alias, without regard to letter case. Unknown names throw Error.
    // A closed dataset keeps the columns of its last result (and has no rows).
    const QList<Column>& columns() const { return columns_; }
    int columnIndex(const QString& name) const;
    bool hasColumn(const QString& name) const { return columnIndex(name) >= 0; }
    QVariant value(const QString& name) const;
    QVariant valueAt(int row, int column) const;
    void setValue(const QString& name, const QVariant& value);
    void setLabel(const QString& name, const QString& label);
    QString label(const QString& name) const;

    // Editing.
    State state() const { return state_; }
    bool isEditing() const { return state_ == State::Edit || state_ == State::Insert; }
    void insert(); // a new row before the current one (at the end when the result is empty)
    void append(); // a new row at the end
    void edit();
    // Stores the pending row. alongside, when given, runs after the row is written and before its
    // transaction commits, so what it writes is stored with the row or not at all: when it throws,
    // nothing is stored and the row stays pending.
    void post(const std::function<void()>& alongside = {});
    void cancel();
    void remove(); // deletes the current row at once

    // Moves to the first row, in result order, whose column begins with prefix (letter case ignored).
    bool locate(const QString& column, const QString& prefix);

signals:
    void afterScroll();
    void beforePost();
    void afterPost();
    void stateChanged(strativa::Dataset::State state);
    // For models over the dataset: a reset may change the columns, the others change rows first to last.
    void aboutToReset();
    void reset();
    void rowsChanged(int first, int last);
    void rowsAboutToBeInserted(int first, int last);
    void rowsInserted(int first, int last);
    void rowsAboutToBeRemoved(int first, int last);
    void rowsRemoved(int first, int last);
    void labelChanged(int column);
    // Every row was read anew or dropped (after a reset, or after a re-read in place).
    void rowsReplaced();
    void currentRowChanged(int row);

private:
    void requireOpen() const;
    void requireBrowse(const char* operation) const;
    void setState(State state);
    // The result of text: its column names and types, and every row.
    ResultRows readRows(const QString& text) const;
    enum class Replace { Reset, InPlace };
    void readResult(const QVariant& keyToFind, Replace replace = Replace::Reset);
    void replaceRowsInPlace(QList<QList<QVariant>>& rows, int current);
    void setCurrent(int row, bool notify);
    void insertAt(int row);
    void bindAll(QSqlQuery& query) const;
    QVariant keyValue() const;

    Database& database_;
    QStringList sql_;
    QList<QPair<QString, QVariant>> binds_;
    QString updateTable_;
    QString keyColumn_;
    QHash<QString, QString> aliases_; // lower-case alias -> base column
    QHash<QString, QString> labels_;  // lower-case name -> label, kept across re-reads

    QList<Column> columns_;
    QHash<QString, int> columnIndex_;  // lower-case name/alias -> index
    QHash<QString, int> spelledIndex_; // the same for the names as spelled in the result and table
    // The columns of the last result read, as readResult works them out from its names.
    struct ResultShape {
        bool valid = false;
        QList<QString> names; // as the result gives them
        QString updateTable;
        quint64 catalogue = 0;
        QString text;          // a server's query text; empty for a file
        QList<Column> columns; // names and base columns (kinds and labels are set per read)
        QList<QString> lowerNames;
        QHash<QString, int> index;
        QHash<QString, int> spelled;
    };
    ResultShape shape_;
    QList<QList<QVariant>> rows_;
    int current_ = -1;
    bool eof_ = true;
    bool bof_ = true;
    State state_ = State::Inactive;
    QList<QVariant> original_; // the row before edit()
};

} // namespace strativa
