/*
 * Tests parseCsv and csvField. Data-driven rows feed raw bytes to the reader and compare each
 * record by its starting line and its fields. Malformed input must throw strativa::Error with a
 * message that names the file and the line. A round trip checks that every text csvField writes
 * reads back unchanged, quoted only where needed. flatten turns records into short strings so that
 * a failing QCOMPARE shows which record differs.
 */
#include "Error.h"
#include "export/CsvField.h"
#include "import/CsvReader.h"

#include <QTest>

using strativa::CsvRecord;

namespace {

// Records as "line:field|field" texts, easy to compare and to read when a case fails.
QStringList flatten(const QList<CsvRecord>& records)
{
    QStringList out;
    for (const CsvRecord& record : records)
        out << QString::number(record.line) + QLatin1Char(':') + record.fields.join(QLatin1Char('|'));
    return out;
}

} // namespace

class CsvReaderTest final : public QObject {
    Q_OBJECT

private slots:
    void parsesRecordsAndQuoting_data();
    void parsesRecordsAndQuoting();
    void malformedInputNamesTheLine_data();
    void malformedInputNamesTheLine();
    void writtenFieldsReadBackAsWritten_data();
    void writtenFieldsReadBackAsWritten();
};

void CsvReaderTest::parsesRecordsAndQuoting_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QStringList>("expected");

    // Line numbers start at 1, and a missing final line break still ends the last record.
    QTest::newRow("plain, CRLF") << QByteArray("a,b\r\n1,2\r\n") << QStringList{"1:a|b", "2:1|2"};
    QTest::newRow("LF and no final line break") << QByteArray("a,b\n1,2") << QStringList{"1:a|b", "2:1|2"};
    QTest::newRow("empty fields") << QByteArray("a,,c\r\n,,\r\n") << QStringList{"1:a||c", "2:||"};
    QTest::newRow("comma inside quotes")
        << QByteArray("\"Silt, loess\",x\r\n") << QStringList{"1:Silt, loess|x"};
    QTest::newRow("doubled quotes") << QByteArray("\"say \"\"hi\"\"\",\"\"\"\"\r\n")
                                    << QStringList{"1:say \"hi\"|\""};
    QTest::newRow("line break inside quotes counts lines")
        << QByteArray("h\r\n\"one\r\ntwo\nthree\"\r\nnext\r\n")
        << QStringList{"1:h", "2:one\ntwo\nthree", "5:next"};
    QTest::newRow("empty lines skipped") << QByteArray("a\r\n\r\nb\r\n\r\n") << QStringList{"1:a", "3:b"};
    QTest::newRow("byte-order mark dropped")
        << QByteArray("\xEF\xBB\xBFref_key,type\r\n") << QStringList{"1:ref_key|type"};
    QTest::newRow("UTF-8 text") << QByteArray("Gr\xC3\xBCnsand,\xC2\xB5g/L\r\n")
                                << QStringList{QString::fromUtf8("1:Gr\u00fcnsand|\u00b5g/L")};
    QTest::newRow("quoted empty field") << QByteArray("\"\",x\r\n") << QStringList{"1:|x"};
}

void CsvReaderTest::parsesRecordsAndQuoting()
{
    QFETCH(QByteArray, input);
    QFETCH(QStringList, expected);
    // "t.csv" only appears in error messages. Parsing works on the bytes given, not on a file.
    QCOMPARE(flatten(strativa::parseCsv(input, QStringLiteral("t.csv"))), expected);
}

void CsvReaderTest::malformedInputNamesTheLine_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QString>("message");

    QTest::newRow("unterminated quote")
        << QByteArray("a\r\nb\r\n\"open,\r\nstill open\r\n")
        << QStringLiteral("t.csv, line 3: a quoted field has no closing quote");
    QTest::newRow("text after closing quote")
        << QByteArray("a,b\r\n1,\"x\"y\r\n")
        << QStringLiteral("t.csv, line 2: field 2 has text after its closing quote");
    // Fields are numbered from 1 within their line.
    QTest::newRow("quote inside unquoted field")
        << QByteArray("a,b\r\n5 \"in,x\r\n")
        << QStringLiteral(
               "t.csv, line 2: field 1 holds a quote but does not start with one; put the field in "
               "double quotes and double the quote inside");
    // The line named is the one holding the bytes that do not decode.
    QTest::newRow("not UTF-8") << QByteArray("a\r\nb\r\nc\xE9t\xE9\r\n")
                               << QStringLiteral(
                                      "t.csv, line 3: the text is not UTF-8; save the file as UTF-8");
}

void CsvReaderTest::malformedInputNamesTheLine()
{
    QFETCH(QByteArray, input);
    QFETCH(QString, message);
    // If parseCsv returns normally, QFAIL ends the test. Only strativa::Error is caught here, so
    // any other exception escapes the test.
    try {
        strativa::parseCsv(input, QStringLiteral("t.csv"));
        QFAIL("no error");
    } catch (const strativa::Error& e) {
        QCOMPARE(e.message(), message);
    }
}

// What the exports write as a CSV field, the reader gives back whole: quoting where a reader could
// split, join or trim the text, and nowhere else.
void CsvReaderTest::writtenFieldsReadBackAsWritten_data()
{
    // quoted records whether csvField must wrap the text in double quotes.
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("quoted");
    QTest::newRow("plain") << QStringLiteral("Silt") << false;
    // A null QString must give an empty, unquoted field.
    QTest::newRow("empty") << QString() << false;
    QTest::newRow("inner blanks") << QStringLiteral("fine sand") << false;
    QTest::newRow("comma") << QStringLiteral("Silt, loess") << true;
    QTest::newRow("quote") << QStringLiteral("say \"hi\"") << true;
    QTest::newRow("line break") << QStringLiteral("one\ntwo") << true;
    // Leading and trailing whitespace is quoted so that a reader cannot trim it away.
    QTest::newRow("leading blank") << QStringLiteral(" aerobic") << true;
    QTest::newRow("trailing tab") << QStringLiteral("aerobic\t") << true;
    // This text also holds a comma, so its quoting does not depend on the non-ASCII characters
    // alone.
    QTest::newRow("non-ASCII") << QString::fromUtf8("\u00b5g/L, gr\u00fcn") << true;
}

void CsvReaderTest::writtenFieldsReadBackAsWritten()
{
    QFETCH(QString, text);
    QFETCH(bool, quoted);
    const QString field = strativa::csvField(text);
    // A field counts as quoted when its first character is a double quote.
    QCOMPARE(field.startsWith(QLatin1Char('"')), quoted);
    // The added ",x" makes the field the first of two. Because of this, the empty case still gives
    // a record with fields "" and "x" and is not skipped as a blank line.
    const QByteArray line = (field + QStringLiteral(",x\r\n")).toUtf8();
    const QList<CsvRecord> records = strativa::parseCsv(line, QStringLiteral("t.csv"));
    QCOMPARE(records.size(), 1);
    // The extra parentheses keep the comma inside the initializer from splitting the macro
    // argument.
    QCOMPARE(records[0].fields, (QStringList{text, QStringLiteral("x")}));
}

QTEST_GUILESS_MAIN(CsvReaderTest)
#include "tst_csvreader.moc"
