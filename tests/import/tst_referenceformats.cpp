/*
 * Tests reading, writing and comparing bibliographic references in BibTeX, RIS and CSL-JSON,
 * covering parse results and error messages with their line numbers, the write-then-read round
 * trip, BibTeX key generation, DOI clean-up and checking, duplicate detection and composed
 * citations. Most checks are data-driven: each `_data` slot adds rows and its partner slot fetches
 * them with QFETCH. The anonymous-namespace helpers load fixture bytes and flatten each read entry
 * to one text line through `test::referenceLine`, so whole results are compared as string lists.
 * `article()` and `twoAuthorBook()` supply records that several rows share.
 */
#include "ReferenceSamples.h"
#include "data/ReferenceRecord.h"
#include "export/ReferenceWriters.h"
#include "import/ReferenceFormats.h"

#include <QFile>
#include <QSet>
#include <QTest>

using namespace strativa;

namespace {

// Reads the whole named fixture; a file that cannot be opened ends the run with qFatal, so no test
// can pass against empty input.
QByteArray fixture(const QString& name)
{
    QFile file(test::referenceFile(name));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", qPrintable(name));
    return file.readAll();
}

// Passes each entry's line number to `test::referenceLine`, so every expected string begins with
// the line where that entry starts, e.g. "6 book | ...".
QStringList dumpAll(const ReferenceReadResult& result)
{
    QStringList out;
    for (const ReferenceEntry& e : result.entries)
        out << test::referenceLine(e.record, e.line);
    return out;
}

// Collects only the line numbers of the entries that were read, so a test can check which entries
// survived next to the ones that failed.
QList<int> linesOf(const ReferenceReadResult& result)
{
    QList<int> lines;
    for (const ReferenceEntry& e : result.entries)
        lines << e.line;
    return lines;
}

// Three authors with non-ASCII letters, a title full of characters that TeX and BibTeX treat
// specially (&, %, braces, $, ~, a dash) and a URL with a query, a percent escape and a fragment;
// shared by the round-trip, duplicate and citation tests.
ReferenceRecord article()
{
    ReferenceRecord r;
    r.type = ReferenceEntryType::Article;
    r.authors = {{QStringLiteral("Theis"), QStringLiteral("C. V.")},
                 {QStringLiteral("van Genuchten"), QStringLiteral("Martinus Th.")},
                 {QStringLiteral("Öztürk"), QStringLiteral("Ayşe")}};
    r.year = 1935;
    // Each format's writer must escape these characters and its reader must restore them exactly,
    // or the round trip and the citation comparison fail.
    r.title = QStringLiteral("The relation between drawdown & discharge: 100% of {it} — or $x_1$~ish");
    r.container = QStringLiteral("Transactions, American Geophysical Union");
    r.volume = QStringLiteral("16");
    r.issue = QStringLiteral("2");
    r.pages = QStringLiteral("519–524");
    r.doi = QStringLiteral("10.1029/TR016i002p00519");
    r.url = QStringLiteral("https://example.org/a_b?c=1&d=%20#top");
    return r;
}

// A plain two-author book with no DOI, reused as a round-trip row, as the base of the BibTeX-only
// row and as a citation sample.
ReferenceRecord twoAuthorBook()
{
    ReferenceRecord r;
    r.type = ReferenceEntryType::Book;
    r.authors = {{QStringLiteral("Freeze"), QStringLiteral("R. Allan")},
                 {QStringLiteral("Cherry"), QStringLiteral("John A.")}};
    r.year = 1979;
    r.title = QStringLiteral("Groundwater");
    r.publisher = QStringLiteral("Prentice-Hall");
    return r;
}

} // namespace

// QtTest runs private slots in declaration order and pairs each slot with the `_data` slot of the
// same name that supplies its rows.
class ReferenceFormatsTest final : public QObject {
    Q_OBJECT

private slots:
    void readsRealWorldFiles_data();
    void readsRealWorldFiles();
    void reportsEveryMalformedEntry_data();
    void reportsEveryMalformedEntry();
    void errorsPastTheCapAreCounted();
    void roundTrips_data();
    void roundTrips();
    void keysForBibTeX();
    void doiCheckAndNormalisation_data();
    void doiCheckAndNormalisation();
    void duplicates_data();
    void duplicates();
    void composesCitation_data();
    void composesCitation();
};

void ReferenceFormatsTest::readsRealWorldFiles_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("expected");

    // Each string is the expected `dumpAll` line: the entry's starting line, then the flattened
    // fields; empty fields remain as empty columns between the separators.
    QTest::newRow("BibTeX as JabRef and Zotero write it")
        << QStringLiteral("zotero.bib")
        << QStringList{
               "6 book | Freeze, R. Allan; Cherry, John A. | 1979 | Groundwater |  |  |  |  | Prentice-Hall "
               "|  |  |  | ",
               "14 article | Théis, C. V.; Müller, Jörg; Öztürk, Ayşe; others | 1935 | The relation between "
               "the "
               "lowering of the piezometric surface — and duration | Transactions, American Geophysical "
               "Union | 16 | 2 "
               "| 519–524 |  |  | 10.1029/TR016i002p00519 |  | ",
               "26 report | {U.S. Environmental Protection Agency} | 1996 | Soil Screening Guidance: "
               "Technical "
               "Background Document |  |  |  |  | Office of Solid Waste and Emergency Response | "
               "EPA/540/R-95/128 |  "
               "|  | ",
               "34 chapter | van Genuchten, Martinus Th.; Großmann, Ludwig |  | A closed-form equation for "
               "the "
               "hydraulic conductivity | Water Resources Research Symposium |  |  | 1–10 |  |  |  |  | ",
               "41 thesis | Nguyễn, Thị; Hašek, Pavel | 2004 | Transport of PFAS in the vadose zone & below "
               "|  |  |  "
               "|  | Université de Montréal |  |  |  | ",
               "48 other |  |  |  |  |  |  |  |  |  |  |  | Domenico, P.A. & Schwartz, F.W. (1990) Physical "
               "and "
               "Chemical Hydrogeology. Wiley.",
               "52 webpage | {Geological Survey, U.S.} | 2020 | National Water Information System |  |  |  | "
               " |  |  "
               "|  | https://waterdata.usgs.gov/nwis?site_no=01646500&format=rdb_x%20y | ",
           };
    QTest::newRow("RIS from Mendeley, with a byte-order mark and CRLF")
        << QStringLiteral("mendeley.ris")
        << QStringList{
               "1 article | Theis, C. V.; Müller, Jörg | 1935 | The relation between the lowering of the "
               "piezometric surface and the rate and duration of discharge | Transactions, American "
               "Geophysical "
               "Union | 16 | 2 | 519–524 |  |  | 10.1029/TR016i002p00519 | "
               "https://doi.org/10.1029/TR016i002p00519 | ",
               "18 report | {U.S. Geological Survey} | 2005 | Guidelines for Evaluating Water-Quality Data | "
               " |  |  "
               "|  | U.S. Geological Survey | Open-File Report 2005-1234 |  |  | ",
               "26 book | Freeze, R. Allan; Cherry, John A. | 1979 | Groundwater |  |  |  |  | Prentice-Hall "
               "|  |  "
               "|  | ",
               "34 chapter | de Marsily, Ghislain |  | Flow and transport in fractured rocks | Quantitative "
               "Hydrogeology |  |  | 100-120 | Academic Press |  |  |  | ",
           };
    // Entry line numbers are counted in the JSON text as well, so the expected lines match the
    // positions of the items in the file.
    QTest::newRow("CSL-JSON from Zotero")
        << QStringLiteral("zotero.json")
        << QStringList{
               "2 article | Theis, C. V.; van Genuchten, Martinus Th. | 1935 | The relation between the "
               "lowering of "
               "the piezometric surface and the rate and duration of discharge | Transactions, American "
               "Geophysical "
               "Union | 16 | 2 | 519-524 |  |  | 10.1029/TR016i002p00519 |  | ",
               "17 report | {U.S. Environmental Protection Agency} | 1996 | Soil Screening Guidance |  |  |  "
               "|  | EPA "
               "| EPA/540/R-95/128 |  |  | ",
               "26 chapter | Bakalowicz, Michel |  | Hydrogéologie des aquifères karstiques | Karst |  |  |  "
               "|  |  |  "
               "|  | ",
               "33 webpage |  | 2020 | NWIS |  |  |  |  |  |  |  | https://waterdata.usgs.gov/nwis | ",
           };
}

// Both the error list and the entries must match, so an unexpected message fails the row even when
// every entry is read correctly.
void ReferenceFormatsTest::readsRealWorldFiles()
{
    QFETCH(QString, file);
    QFETCH(QStringList, expected);
    const ReferenceReadResult result = readReferences(fixture(file), file, *referenceFormatOfFile(file));
    QCOMPARE(result.errors, QStringList());
    QCOMPARE(dumpAll(result), expected);
}

// Each row lists every error in order, followed by the lines of the entries that were still read,
// so one bad entry must not stop the reading of later ones.
void ReferenceFormatsTest::reportsEveryMalformedEntry_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("errors");
    QTest::addColumn<QList<int>>("readLines");

    QTest::newRow("BibTeX") << QStringLiteral("broken.bib")
                            << QStringList{
                                   "broken.bib, line 7: the entry \"noequals\": the field \"title\" has no \"=\"",
                                   "broken.bib, line 15: the entry \"baddoi\": \"11.1000/xyz\" is not a DOI (10.NNNN/...)",
                                   "broken.bib, line 21: the entry \"unclosed\": the entry is not closed",
                               }
                            << QList<int>{1, 13, 25};
    QTest::newRow("RIS") << QStringLiteral("broken.ris")
                         << QStringList{
                                "broken.ris, line 7: \"AU\" comes before the entry's \"TY\" line",
                                "broken.ris, line 10: the entry has no \"ER\" line",
                                "broken.ris, line 14: \"doi:10.12/x\" is not a DOI (10.NNNN/...)",
                            }
                         << QList<int>{1, 19};
    QTest::newRow("CSL-JSON") << QStringLiteral("broken.json")
                              << QStringList{
                                     "broken.json, line 3: \"author\" is not a list",
                                     "broken.json, line 7: \"title\" is not text",
                                     "broken.json, line 8: \"10.1/x\" is not a DOI (10.NNNN/...)",
                                     "broken.json, line 9: the item is not an object",
                                 }
                              << QList<int>{2};
    // When a whole file fails, there is a single error that still names a line and no entries.
    QTest::newRow("JSON that does not parse")
        << QStringLiteral("unparsable.json") << QStringList{"unparsable.json, line 4: the file is not JSON: "}
        << QList<int>{};
    QTest::newRow("text that is not UTF-8")
        << QStringLiteral("latin1.bib") << QStringList{"latin1.bib, line 2: the file is not UTF-8 text"}
        << QList<int>{};
    QTest::newRow("a file without entries")
        << QStringLiteral("empty.ris") << QStringList{"empty.ris, line 1: the file holds no RIS entries"}
        << QList<int>{};
}

// Two rows build their bytes here rather than loading a fixture: one with a lone 0xFC byte, which
// cannot occur in UTF-8, and one holding only two CRLF line breaks.
void ReferenceFormatsTest::reportsEveryMalformedEntry()
{
    QFETCH(QString, file);
    QFETCH(QStringList, errors);
    QFETCH(QList<int>, readLines);
    QByteArray bytes;
    if (file == QLatin1String("latin1.bib"))
        bytes = "@book{a, title = {A}}\n@book{b, title = {M\xfcller}}\n";
    else if (file == QLatin1String("empty.ris"))
        bytes = "\r\n\r\n";
    else
        bytes = fixture(file);
    const ReferenceReadResult result = readReferences(bytes, file, *referenceFormatOfFile(file));
    // The parser's own wording after "not JSON: " is Qt's.
    QStringList got = result.errors;
    for (QString& e : got)
        if (e.contains(QLatin1String("not JSON: ")))
            e = e.left(e.indexOf(QLatin1String("not JSON: ")) + 10);
    QCOMPARE(got, errors);
    QCOMPARE(linesOf(result), readLines);
}

void ReferenceFormatsTest::errorsPastTheCapAreCounted()
{
    QByteArray bytes;
    for (int i = 0; i < 150; ++i)
        bytes += "@article{k, title {no equals}}\n";
    const ReferenceReadResult result = readBibTeX(bytes, QStringLiteral("many.bib"));
    QCOMPARE(result.errors.size(), ReferenceReadResult::kMaxErrors);
    QCOMPARE(result.errors.last(),
             QStringLiteral("many.bib, line 100: the entry \"k\": the field \"title\" has no \"=\""));
    QCOMPARE(result.unlistedErrors, 50);
    QVERIFY(result.errorReport().endsWith(QLatin1String("\n50 more errors are not listed.")));
}

// A single list covering every entry type and several edge cases is repeated for each format; each
// row is written with that format's writer and then read back.
void ReferenceFormatsTest::roundTrips_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<QList<ReferenceRecord>>("references");

    QList<ReferenceRecord> common;
    common << article();
    const ReferenceRecord book = twoAuthorBook();
    common << book;
    ReferenceRecord chapter;
    chapter.type = ReferenceEntryType::Chapter;
    chapter.authors = {{QStringLiteral("de Marsily"), QStringLiteral("Ghislain")}};
    chapter.title = QStringLiteral("Flow -- and transport, a c--d"); // two hyphens stay two hyphens
    chapter.container = QStringLiteral("Quantitative Hydrogeology");
    chapter.pages = QStringLiteral("100–120");
    chapter.publisher = QStringLiteral("Academic Press");
    common << chapter;
    ReferenceRecord report;
    report.type = ReferenceEntryType::Report;
    // A corporate author is stored as a family name with an empty given name.
    report.authors = {{QStringLiteral("U.S. Environmental Protection Agency"), QString()}};
    report.year = 1996;
    report.title = QStringLiteral("Soil Screening Guidance");
    report.publisher = QStringLiteral("Office of Solid Waste");
    report.reportNumber = QStringLiteral("EPA/540/R-95/128");
    common << report;
    // The same fields are used for four types, and the title is built from the type name so that
    // each record stays distinct.
    for (ReferenceEntryType type : {ReferenceEntryType::Thesis, ReferenceEntryType::Dataset,
                                    ReferenceEntryType::WebPage, ReferenceEntryType::Standard}) {
        ReferenceRecord r;
        r.type = type;
        r.authors = {{QStringLiteral("Nguyễn"), QStringLiteral("Thị")}};
        r.year = 2004;
        r.title = QStringLiteral("A %1").arg(referenceEntryTypeName(type));
        r.publisher = QStringLiteral("Université de Montréal");
        r.url = QStringLiteral("https://example.org/x");
        common << r;
    }
    // A record holding only its citation text, with every other field left at its default.
    ReferenceRecord citationOnly;
    citationOnly.citation =
        QStringLiteral("Domenico, P.A. & Schwartz, F.W. (1990) Physical and Chemical Hydrogeology.");
    common << citationOnly;

    QTest::newRow("BibTeX") << int(ReferenceFormat::BibTeX) << common;
    QTest::newRow("RIS") << int(ReferenceFormat::Ris) << common;
    QTest::newRow("CSL-JSON") << int(ReferenceFormat::CslJson) << common;

    // Only BibTeX has a mark for authors left out, and names BibTeX would split.
    ReferenceRecord bibOnly = book;
    bibOnly.moreAuthors = true;
    // Each name contains something that is special in BibTeX name lists: a comma separates family
    // from given names, "and" separates authors, and "others" marks authors left out, which here
    // must stay a real name and not turn into the flag.
    bibOnly.authors << ReferenceAuthor{QStringLiteral("Geological Survey, U.S."), QString()}
                    << ReferenceAuthor{QStringLiteral("Smith, Jr."), QStringLiteral("Ann and Bob")}
                    << ReferenceAuthor{QStringLiteral("others"), QStringLiteral("Alan")};
    QTest::newRow("BibTeX: others, commas and \"and\" in names")
        << int(ReferenceFormat::BibTeX) << QList<ReferenceRecord>{bibOnly};
}

// Writes with the writer for the row's format and reads back under the name "out"; lines are
// compared without line numbers, so the layout of the written text has no effect; on failure the
// message shows the errors followed by the written text.
void ReferenceFormatsTest::roundTrips()
{
    QFETCH(int, format);
    QFETCH(QList<ReferenceRecord>, references);
    QString text;
    // Only these three formats are handled; any other value would leave the text empty.
    switch (ReferenceFormat(format)) {
    case ReferenceFormat::BibTeX:
        text = writeBibTeX(references);
        break;
    case ReferenceFormat::Ris:
        text = writeRis(references);
        break;
    case ReferenceFormat::CslJson:
        text = writeCslJson(references);
        break;
    }
    const ReferenceReadResult result =
        readReferences(text.toUtf8(), QStringLiteral("out"), ReferenceFormat(format));
    QVERIFY2(result.ok(), qPrintable(result.errorReport() + QLatin1Char('\n') + text));
    QStringList expected;
    for (const ReferenceRecord& r : references)
        expected << test::referenceLine(r);
    QStringList got;
    for (const ReferenceEntry& e : result.entries)
        got << test::referenceLine(e.record);
    QCOMPARE(got, expected);
}

// The expected keys show the rules: a lowercased, accent-free family name with non-letters
// removed, cut at a hyphen, followed by the year when there is one; repeats anywhere in the list
// get suffixes a, b, and so on, so the fourth record becomes freeze1979b; a citation-only record
// takes its first word with no year.
void ReferenceFormatsTest::keysForBibTeX()
{
    ReferenceRecord freeze;
    freeze.authors = {{QStringLiteral("Freeze"), QStringLiteral("R.A.")}};
    freeze.year = 1979;
    ReferenceRecord mueller;
    mueller.authors = {{QStringLiteral("Müller-Sørensen"), QStringLiteral("J.")}};
    ReferenceRecord corporate;
    corporate.authors = {{QStringLiteral("U.S. Geological Survey"), QString()}};
    corporate.year = 2005;
    ReferenceRecord particle;
    particle.authors = {{QStringLiteral("van Genuchten"), QStringLiteral("M.Th.")}};
    particle.year = 1980;
    ReferenceRecord citation;
    citation.citation = QStringLiteral("Ölwerk (1990) Report");
    QCOMPARE(bibTeXKeys({freeze, freeze, mueller, freeze, corporate, particle, citation}),
             (QStringList{"freeze1979", "freeze1979a", "muller", "freeze1979b", "us2005", "vangenuchten1980",
                          "olwerk"}));

    // Among 30 copies, index 0 has no suffix and indexes 1 to 26 get a to z, so index 26 is "z"
    // and 27 continues with "aa"; the set check confirms that all 30 keys are distinct.
    QList<ReferenceRecord> many(30, freeze);
    const QStringList keys = bibTeXKeys(many);
    QCOMPARE(keys.at(26), QStringLiteral("freeze1979z"));
    QCOMPARE(keys.at(27), QStringLiteral("freeze1979aa"));
    QCOMPARE(QSet<QString>(keys.begin(), keys.end()).size(), keys.size());
}

// Each row gives the raw input, the expected result of normalizeDoi and whether that result is
// valid. Whitespace, doi.org and dx.doi.org links and a "doi:" prefix in any case are removed, and
// anything else is returned unchanged. A valid DOI needs "10." followed by a registrant of at
// least four digits, which may have dotted parts, and a non-empty suffix without spaces.
void ReferenceFormatsTest::doiCheckAndNormalisation_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("bare");
    QTest::addColumn<bool>("valid");

    QTest::newRow("bare") << "10.1029/WR012i003p00423"
                          << "10.1029/WR012i003p00423" << true;
    QTest::newRow("https link") << " https://doi.org/10.1029/WR012i003p00423 "
                                << "10.1029/WR012i003p00423" << true;
    QTest::newRow("old dx link") << "http://dx.doi.org/10.1111/j.1745-6584.1991.tb00527.x"
                                 << "10.1111/j.1745-6584.1991.tb00527.x" << true;
    QTest::newRow("doi: prefix, any case") << "DOI: 10.1016/0022-1694(94)90124-4"
                                           << "10.1016/0022-1694(94)90124-4" << true;
    QTest::newRow("registrant with parts") << "10.1000.10/abc"
                                           << "10.1000.10/abc" << true;
    QTest::newRow("short registrant") << "10.123/abc"
                                      << "10.123/abc" << false;
    QTest::newRow("no suffix") << "10.1029/"
                               << "10.1029/" << false;
    QTest::newRow("space in suffix") << "10.1029/WR 012"
                                     << "10.1029/WR 012" << false;
    QTest::newRow("not 10.") << "11.1029/x"
                             << "11.1029/x" << false;
    QTest::newRow("a link elsewhere") << "https://example.org/10.1029/x"
                                      << "https://example.org/10.1029/x" << false;
}

void ReferenceFormatsTest::doiCheckAndNormalisation()
{
    QFETCH(QString, input);
    QFETCH(QString, bare);
    QFETCH(bool, valid);
    QCOMPARE(normalizeDoi(input), bare);
    // Validity is checked on the normalised form, so link and prefix inputs count as valid once
    // they have been stripped.
    QCOMPARE(isValidDoi(normalizeDoi(input)), valid);
}

// The rows define matching. The same DOI in any case or link form matches even when the titles
// differ, and two different DOIs never match. Otherwise the first author's family name, the year
// and the title must agree, ignoring case, accents, outer spaces and a final period, though a
// hyphen does count. A missing year on one side blocks a match, and citation-only records match on
// loosely compared text but never match a record built from fields.
void ReferenceFormatsTest::duplicates_data()
{
    QTest::addColumn<ReferenceRecord>("a");
    QTest::addColumn<ReferenceRecord>("b");
    QTest::addColumn<bool>("same");

    ReferenceRecord theis = article();
    ReferenceRecord upper = theis;
    upper.doi = QStringLiteral("https://doi.org/10.1029/tr016I002P00519");
    upper.title = QStringLiteral("Another title entirely");
    QTest::newRow("same DOI in another letter case") << theis << upper << true;

    ReferenceRecord otherDoi = theis;
    otherDoi.doi = QStringLiteral("10.1029/TR016i002p00520");
    QTest::newRow("two different DOIs, same author-year-title") << theis << otherDoi << false;

    ReferenceRecord a;
    a.authors = {{QStringLiteral("Freeze"), QStringLiteral("R. Allan")},
                 {QStringLiteral("Cherry"), QStringLiteral("J.")}};
    a.year = 1979;
    a.title = QStringLiteral("Groundwater");
    ReferenceRecord b;
    // b names only Freeze yet matches a in a later row, so authors after the first do not count.
    b.authors = {{QStringLiteral("FREEZE"), QStringLiteral("R.A.")}};
    b.year = 1979;
    b.title = QStringLiteral("  ground-water. ");
    b.doi = QStringLiteral("10.1000/xyz");
    QTest::newRow("another title") << a << b << false;
    b.title = QStringLiteral("  GROUNDWATER. ");
    QTest::newRow("same author-year-title, one without DOI") << a << b << true;

    ReferenceRecord accents = a;
    accents.authors = {{QStringLiteral("Müller"), QString()}};
    ReferenceRecord plain = accents;
    plain.authors = {{QStringLiteral("Muller"), QStringLiteral("J.")}};
    QTest::newRow("accents and initials do not count") << accents << plain << true;

    ReferenceRecord later = a;
    later.year = 1980;
    QTest::newRow("another year") << a << later << false;
    ReferenceRecord noYear = a;
    noYear.year.reset();
    QTest::newRow("a missing year") << a << noYear << false;

    ReferenceRecord c1;
    c1.citation = QStringLiteral("Freeze & Cherry 1979");
    ReferenceRecord c2;
    c2.citation = QStringLiteral("freeze  &  cherry, 1979.");
    QTest::newRow("citations only, typed differently") << c1 << c2 << true;
    QTest::newRow("citation only against fields") << c1 << a << false;
}

// Both argument orders are checked, so sameReference must be symmetric.
void ReferenceFormatsTest::duplicates()
{
    QFETCH(ReferenceRecord, a);
    QFETCH(ReferenceRecord, b);
    QFETCH(bool, same);
    QCOMPARE(sameReference(a, b), same);
    QCOMPARE(sameReference(b, a), same);
}

// The expected strings show the format: initials without spaces (Jean-Pierre becomes J.-P.),
// authors joined by ", " with " & " before the last one, "et al." when moreAuthors is set, and the
// year in parentheses, which is left out when missing. Then come type-specific parts:
// "volume(issue): pages" with a DOI link for an article, "In: container, pp. pages" for a chapter
// and the report number for a report. The title is kept verbatim, and one ending in "?" gets no
// added period.
void ReferenceFormatsTest::composesCitation_data()
{
    QTest::addColumn<ReferenceRecord>("record");
    QTest::addColumn<QString>("citation");

    const ReferenceRecord book = twoAuthorBook();
    QTest::newRow("two authors, book")
        << book << "Freeze, R.A. & Cherry, J.A. (1979) Groundwater. Prentice-Hall.";

    ReferenceRecord a = article();
    QTest::newRow("three authors, article with DOI")
        << a
        << "Theis, C.V., van Genuchten, M.T. & Öztürk, A. (1935) The relation between drawdown & discharge: "
           "100% of "
           "{it} — or $x_1$~ish. Transactions, American Geophysical Union, 16(2): 519–524. "
           "https://doi.org/10.1029/TR016i002p00519";

    ReferenceRecord etAl;
    etAl.type = ReferenceEntryType::Chapter;
    etAl.authors = {{QStringLiteral("Dupont"), QStringLiteral("Jean-Pierre")}};
    etAl.moreAuthors = true;
    etAl.title = QStringLiteral("Karst?");
    etAl.container = QStringLiteral("Hydrogeology");
    etAl.pages = QStringLiteral("1–10");
    QTest::newRow("others, no year, chapter")
        << etAl << "Dupont, J.-P. et al. Karst? In: Hydrogeology, pp. 1–10.";

    ReferenceRecord corporate;
    corporate.type = ReferenceEntryType::Report;
    corporate.authors = {{QStringLiteral("U.S. EPA"), QString()}};
    corporate.year = 1996;
    corporate.title = QStringLiteral("Soil Screening Guidance");
    corporate.reportNumber = QStringLiteral("EPA/540/R-95/128");
    QTest::newRow("corporate author, report")
        << corporate << "U.S. EPA (1996) Soil Screening Guidance. EPA/540/R-95/128.";
}

void ReferenceFormatsTest::composesCitation()
{
    QFETCH(ReferenceRecord, record);
    QFETCH(QString, citation);
    QCOMPARE(composeCitation(record), citation);
}

// Runs the tests without a GUI application; the moc include is needed because the Q_OBJECT class
// is declared in this source file.
QTEST_GUILESS_MAIN(ReferenceFormatsTest)
#include "tst_referenceformats.moc"
