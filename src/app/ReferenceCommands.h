#pragma once

#include <QDialog>
#include <QList>

class QButtonGroup;
class QComboBox;
class QRadioButton;
class QWidget;

namespace strativa {

struct AppContext;
class Database;
class TfrmParameterBase;

// File > "Import References...": asks for a BibTeX, RIS or CSL-JSON file and the reference type
// the new references get, imports it with a busy cursor (all or nothing) and reports what was
// added and the duplicates left out, or every unreadable entry with its line. Returns true when
// references were imported.
bool importReferencesInteractive(AppContext& context, QWidget* owner);

// File > "Export References...": asks which references (those behind the rows the active
// parameter window lists, those of a reference type, or all) and the file, whose extension
// (.bib, .ris, .json; .bib when none) says the format, and writes them with a busy cursor.
// active may be null. Returns true when a file was written.
bool exportReferencesInteractive(AppContext& context, QWidget* owner, TfrmParameterBase* active);

// Asks for a file and writes the references with these keys to it (the reference list's
// selection); the extension says the format. Returns true when a file was written.
bool exportReferenceIds(AppContext& context, QWidget* owner, const QList<int>& referenceIds);

// The references behind the rows a parameter window lists: their reference, or the references
// linked to them (chemical properties). Each once, ordered by key.
QList<int> referenceIdsOfListedRows(Database& db, const TfrmParameterBase& window);

// The reference type the imported references get: none, or one of the six.
class ReferenceTypeDialog : public QDialog {
    Q_OBJECT
public:
    explicit ReferenceTypeDialog(QWidget* parent = nullptr);
    // The chosen type code; empty for none.
    QString typeCode() const;
    QComboBox* cboType = nullptr;
};

// Which references an export writes.
class ReferenceExportDialog : public QDialog {
    Q_OBJECT
public:
    // windowRows: how many references stand behind the active window's rows (-1: no window).
    ReferenceExportDialog(const QString& windowTitle, int windowRows, QWidget* parent = nullptr);
    enum Scope { WindowRows = 0, OfType = 1, All = 2 };
    Scope scope() const;
    QString typeCode() const;

    QRadioButton* rdoWindowRows = nullptr;
    QRadioButton* rdoOfType = nullptr;
    QRadioButton* rdoAll = nullptr;
    QComboBox* cboType = nullptr;

private:
    QButtonGroup* group_ = nullptr;
};

} // namespace strativa
