#pragma once

#include "data/ReferenceRecord.h"

#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QUrl;

namespace strativa {

class Prompter;

// The structured fields of a reference (the second tab of the reference dialog): entry type,
// authors one a line ("Family, Given"; a corporate author in braces or without a comma; a last
// line "others" for authors left out), year, title, journal or book, volume, issue, pages,
// publisher, report number, URL and DOI. A valid DOI is shown as its https://doi.org/ link, which
// opens in the browser through the prompter.
class ReferenceFieldsTab : public QWidget {
    Q_OBJECT
public:
    explicit ReferenceFieldsTab(Prompter& prompter, QWidget* parent = nullptr);

    // Shows the fields of record (its citation is not shown here).
    void setRecord(const ReferenceRecord& record);
    void clear();
    // The fields as typed (citation empty). A year that is not a whole number is left out;
    // yearIsValid() tells.
    ReferenceRecord record() const;
    bool yearIsValid() const;

    // The link of a DOI: https://doi.org/ followed by the DOI, characters that would end a URL's
    // path percent-encoded.
    static QUrl doiLink(const QString& bareDoi);

    QComboBox* cboEntryType = nullptr;
    QPlainTextEdit* edtAuthors = nullptr;
    QLineEdit* edtYear = nullptr;
    QLineEdit* edtTitle = nullptr;
    QLineEdit* edtContainer = nullptr;
    QLineEdit* edtVolume = nullptr;
    QLineEdit* edtIssue = nullptr;
    QLineEdit* edtPages = nullptr;
    QLineEdit* edtPublisher = nullptr;
    QLineEdit* edtReportNumber = nullptr;
    QLineEdit* edtUrl = nullptr;
    QLineEdit* edtDoi = nullptr;
    QLabel* lblDoiLink = nullptr;

private:
    void showDoiLink();

    Prompter& prompter_;
};

} // namespace strativa
