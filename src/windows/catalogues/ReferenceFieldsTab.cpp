#include "ReferenceFieldsTab.h"

#include "widgets/Prompter.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QUrl>

namespace strativa {

namespace {

struct EntryTypeChoice {
    ReferenceEntryType type;
    const char* text;
};
constexpr EntryTypeChoice kEntryTypes[] = {
    {ReferenceEntryType::Article, "Article"},  {ReferenceEntryType::Book, "Book"},
    {ReferenceEntryType::Chapter, "Chapter"},  {ReferenceEntryType::Report, "Report"},
    {ReferenceEntryType::Thesis, "Thesis"},    {ReferenceEntryType::Dataset, "Dataset"},
    {ReferenceEntryType::WebPage, "Web page"}, {ReferenceEntryType::Standard, "Standard"},
    {ReferenceEntryType::Other, "Other"},
};

const QString kOthers = QStringLiteral("others");

// Years read without group separators ("1979", never "1,979"), in the user's digits.
QLocale yearLocale()
{
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale;
}

QString authorLine(const ReferenceAuthor& author)
{
    if (author.given.isEmpty())
        return author.family.contains(QLatin1Char(',')) ? QLatin1Char('{') + author.family + QLatin1Char('}')
                                                        : author.family;
    return author.family + QStringLiteral(", ") + author.given;
}

QLineEdit* lineEdit(QWidget* parent, const char* name)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    return edit;
}

} // namespace

ReferenceFieldsTab::ReferenceFieldsTab(Prompter& prompter, QWidget* parent)
    : QWidget(parent), prompter_(prompter)
{
    setObjectName(QStringLiteral("tabFields"));
    cboEntryType = new QComboBox(this);
    cboEntryType->setObjectName(QStringLiteral("cboEntryType"));
    for (const EntryTypeChoice& choice : kEntryTypes)
        cboEntryType->addItem(QLatin1String(choice.text));
    edtAuthors = new QPlainTextEdit(this);
    edtAuthors->setObjectName(QStringLiteral("edtAuthors"));
    edtAuthors->setTabChangesFocus(true);
    edtAuthors->setFixedHeight(70);
    edtAuthors->setToolTip(
        QStringLiteral("One author a line: Family, Given. A corporate author in braces, "
                       "{U.S. Geological Survey}; a last line \"others\" for authors left out."));
    edtYear = lineEdit(this, "edtYear");
    edtTitle = lineEdit(this, "edtTitle");
    edtContainer = lineEdit(this, "edtContainer");
    edtVolume = lineEdit(this, "edtVolume");
    edtIssue = lineEdit(this, "edtIssue");
    edtPages = lineEdit(this, "edtPages");
    edtPublisher = lineEdit(this, "edtPublisher");
    edtReportNumber = lineEdit(this, "edtReportNumber");
    edtUrl = lineEdit(this, "edtUrl");
    edtDoi = lineEdit(this, "edtDoi");
    edtDoi->setPlaceholderText(QStringLiteral("10.1029/WR012i003p00423"));
    lblDoiLink = new QLabel(this);
    lblDoiLink->setObjectName(QStringLiteral("lblDoiLink"));
    lblDoiLink->setTextFormat(Qt::RichText);
    lblDoiLink->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    // The link goes through the prompter, never straight to the desktop.
    lblDoiLink->setOpenExternalLinks(false);

    auto* numbers = new QGridLayout;
    numbers->setContentsMargins(0, 0, 0, 0);
    numbers->addWidget(edtVolume, 0, 0);
    numbers->addWidget(new QLabel(QStringLiteral("Issue:"), this), 0, 1);
    numbers->addWidget(edtIssue, 0, 2);
    numbers->addWidget(new QLabel(QStringLiteral("Pages:"), this), 0, 3);
    numbers->addWidget(edtPages, 0, 4);

    auto* form = new QFormLayout(this);
    form->addRow(QStringLiteral("Entry type:"), cboEntryType);
    form->addRow(QStringLiteral("Authors:"), edtAuthors);
    form->addRow(QStringLiteral("Year:"), edtYear);
    form->addRow(QStringLiteral("Title:"), edtTitle);
    form->addRow(QStringLiteral("Journal or book:"), edtContainer);
    form->addRow(QStringLiteral("Volume:"), numbers);
    form->addRow(QStringLiteral("Publisher:"), edtPublisher);
    form->addRow(QStringLiteral("Report number:"), edtReportNumber);
    form->addRow(QStringLiteral("URL:"), edtUrl);
    form->addRow(QStringLiteral("DOI:"), edtDoi);
    form->addRow(QString(), lblDoiLink);

    connect(edtDoi, &QLineEdit::textChanged, this, &ReferenceFieldsTab::showDoiLink);
    connect(lblDoiLink, &QLabel::linkActivated, this,
            [this](const QString& link) { prompter_.openLink(this, QUrl(link, QUrl::StrictMode)); });
    clear();
}

QUrl ReferenceFieldsTab::doiLink(const QString& bareDoi)
{
    QUrl url(QStringLiteral("https://doi.org"));
    url.setPath(QLatin1Char('/') + bareDoi, QUrl::DecodedMode);
    return url;
}

void ReferenceFieldsTab::showDoiLink()
{
    const QString doi = normalizeDoi(edtDoi->text());
    if (!isValidDoi(doi)) {
        lblDoiLink->clear();
        return;
    }
    const QString link = doiLink(doi).toString(QUrl::FullyEncoded);
    lblDoiLink->setText(
        QStringLiteral("<a href=\"%1\">%2</a>")
            .arg(link.toHtmlEscaped(), QString(QStringLiteral("https://doi.org/") + doi).toHtmlEscaped()));
}

void ReferenceFieldsTab::clear()
{
    setRecord(ReferenceRecord{});
}

void ReferenceFieldsTab::setRecord(const ReferenceRecord& r)
{
    int index = 0;
    for (int i = 0; i < int(std::size(kEntryTypes)); ++i)
        if (kEntryTypes[i].type == r.type)
            index = i;
    cboEntryType->setCurrentIndex(index);
    QStringList authors;
    for (const ReferenceAuthor& author : r.authors)
        authors << authorLine(author);
    if (r.moreAuthors)
        authors << kOthers;
    edtAuthors->setPlainText(authors.join(QLatin1Char('\n')));
    edtYear->setText(r.year ? yearLocale().toString(*r.year) : QString());
    edtTitle->setText(r.title);
    edtContainer->setText(r.container);
    edtVolume->setText(r.volume);
    edtIssue->setText(r.issue);
    edtPages->setText(r.pages);
    edtPublisher->setText(r.publisher);
    edtReportNumber->setText(r.reportNumber);
    edtUrl->setText(r.url);
    edtDoi->setText(r.doi);
    showDoiLink();
}

bool ReferenceFieldsTab::yearIsValid() const
{
    const QString text = edtYear->text().trimmed();
    bool ok = text.isEmpty();
    if (!ok)
        yearLocale().toInt(text, &ok);
    return ok;
}

ReferenceRecord ReferenceFieldsTab::record() const
{
    ReferenceRecord r;
    r.type = kEntryTypes[std::max(0, cboEntryType->currentIndex())].type;
    const QStringList lines = edtAuthors->toPlainText().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (int i = 0; i < lines.size(); ++i) {
        const QString line = lines.at(i).trimmed();
        if (line.isEmpty())
            continue;
        if (i == lines.size() - 1 && line.compare(kOthers, Qt::CaseInsensitive) == 0) {
            r.moreAuthors = true;
            continue;
        }
        if (line.startsWith(QLatin1Char('{')) && line.endsWith(QLatin1Char('}')))
            r.authors.append({line.mid(1, line.size() - 2).trimmed(), QString()});
        else if (line.contains(QLatin1Char(',')))
            r.authors.append({line.section(QLatin1Char(','), 0, 0).trimmed(),
                              line.section(QLatin1Char(','), 1).trimmed()});
        else
            r.authors.append({line, QString()});
    }
    bool ok = false;
    const int year = yearLocale().toInt(edtYear->text().trimmed(), &ok);
    if (ok)
        r.year = year;
    r.title = edtTitle->text().trimmed();
    r.container = edtContainer->text().trimmed();
    r.volume = edtVolume->text().trimmed();
    r.issue = edtIssue->text().trimmed();
    r.pages = edtPages->text().trimmed();
    r.publisher = edtPublisher->text().trimmed();
    r.reportNumber = edtReportNumber->text().trimmed();
    r.url = edtUrl->text().trimmed();
    r.doi = normalizeDoi(edtDoi->text());
    return r;
}

} // namespace strativa
