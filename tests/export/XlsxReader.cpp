/*
 * Reads an .xlsx workbook for tests by pulling parts out of the archive with the external unzip
 * command and parsing their XML with QXmlStreamReader. The constructor loads the first worksheet
 * part, shared strings, styles and workbook, keeps the first sheet's name, then fills the style
 * tables and the cell map. Cells are stored by A1 reference with a kind ("str", "b" or "n"), text
 * and style index. Per-row rightmost columns and the last row let rowTexts and rows return dense
 * lists with empty text in gaps. Failures are recorded as a message in error_.
 */
#include "XlsxReader.h"

#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QXmlStreamReader>

namespace strativa::test {

namespace {

// Column number of an A1 reference ("C7" -> 3) and its row (7).
std::pair<int, int> splitRef(const QString& ref)
{
    // Letters are read as base-26 digits with A=1, so "AB12" gives 1*26+2 = 28 and row 12; a
    // missing or unparsable row part becomes 0.
    int column = 0;
    int i = 0;
    while (i < ref.size() && ref.at(i).isLetter()) {
        column = column * 26 + (ref.at(i).toUpper().unicode() - 'A' + 1);
        ++i;
    }
    return {column, ref.mid(i).toInt()};
}

// The file format escapes control characters as _xHHHH_.
QString unescape(QString text)
{
    // Static so the pattern is compiled once; the search restarts just past each inserted
    // character, so "_x005F_x0041_" becomes "_x0041_" and the decoded underscore does not start a
    // new escape.
    static const QRegularExpression escaped(QStringLiteral("_x([0-9A-Fa-f]{4})_"));
    QRegularExpressionMatch match;
    qsizetype from = 0;
    while ((match = escaped.match(text, from)).hasMatch()) {
        const QChar ch(char16_t(match.captured(1).toUShort(nullptr, 16)));
        text.replace(match.capturedStart(), match.capturedLength(), ch);
        from = match.capturedStart() + 1;
    }
    return text;
}

// Texts of all <t> elements inside the current element (a shared string or an inline one).
QString readRichText(QXmlStreamReader& xml, const QString& endName)
{
    QString text;
    // Run texts inside <r> elements are joined too; stopping at the matching end element leaves
    // the caller's reader just after it, and unescaping happens once on the joined text.
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("t"))
            text += xml.readElementText();
        else if (xml.isEndElement() && xml.name() == endName)
            break;
    }
    return unescape(text);
}

} // namespace

QString columnName(int column)
{
    QString name;
    // Inverse of splitRef in bijective base 26: 28 gives (27 % 26 = 1) 'B', then column 1 gives
    // 'A', so "AB".
    while (column > 0) {
        name.prepend(QChar(u'A' + (column - 1) % 26));
        column = (column - 1) / 26;
    }
    return name;
}

XlsxReader::XlsxReader(const QString& path)
{
    // On a missing file nothing is read and all tables stay empty.
    if (!QFileInfo::exists(path)) {
        error_ = QStringLiteral("no file ") + path;
        return;
    }
    const QByteArray sheet = part(path, QStringLiteral("xl/worksheets/sheet1.xml"), true);
    // Not required, so an absent shared-strings part yields empty data without an error.
    const QByteArray strings = part(path, QStringLiteral("xl/sharedStrings.xml"), false);
    const QByteArray styles = part(path, QStringLiteral("xl/styles.xml"), true);
    const QByteArray workbook = part(path, QStringLiteral("xl/workbook.xml"), true);
    // Each failing part overwrites error_, so only the last failure's message remains; parsing is
    // skipped entirely.
    if (!ok())
        return;

    // A string's index is the position of its <si> in document order, which "s" cells use as their
    // value.
    QStringList shared;
    QXmlStreamReader sst(strings);
    while (!sst.atEnd()) {
        sst.readNext();
        if (sst.isStartElement() && sst.name() == QLatin1String("si"))
            shared << readRichText(sst, QStringLiteral("si"));
    }
    QXmlStreamReader book(workbook);
    while (!book.atEnd()) {
        book.readNext();
        // Only the first <sheet> entry's name is kept.
        if (book.isStartElement() && book.name() == QLatin1String("sheet")) {
            sheetName_ = book.attributes().value(QLatin1String("name")).toString();
            break;
        }
    }
    readStyles(styles);
    readSheet(sheet, shared);
}

QByteArray XlsxReader::part(const QString& path, const QString& name, bool required)
{
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), path, name});
    // Waits at most 60 seconds; a start failure or timeout sets error_ whatever required says.
    if (!unzip.waitForFinished(60000)) {
        error_ = QStringLiteral("unzip did not run: ") + unzip.errorString();
        return {};
    }
    const QByteArray out = unzip.readAllStandardOutput();
    // For optional parts the exit code is ignored and whatever was written is returned.
    if (required && (unzip.exitCode() != 0 || out.isEmpty()))
        error_ = QStringLiteral("no part %1 in %2").arg(name, path);
    return out;
}

void XlsxReader::readSheet(const QByteArray& data, const QStringList& shared)
{
    QXmlStreamReader xml(data);
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        if (xml.name() == QLatin1String("col")) {
            const auto a = xml.attributes();
            const int first = a.value(QLatin1String("min")).toInt();
            const int last = a.value(QLatin1String("max")).toInt();
            // Every column in the inclusive min..max span gets the width; a later <col> covering
            // the same column overwrites it.
            for (int c = first; c <= last; ++c)
                widths_.insert(c, a.value(QLatin1String("width")).toDouble());
        } else if (xml.name() == QLatin1String("c")) {
            const auto a = xml.attributes();
            const QString ref = a.value(QLatin1String("r")).toString();
            const QString type = a.value(QLatin1String("t")).toString();
            Cell cell;
            // A missing s attribute gives style index 0.
            cell.style = a.value(QLatin1String("s")).toInt();
            QString value;
            QString inlineText;
            // Reads the cell's children up to its own end tag, so both <v> and inline <is> text
            // are collected.
            while (!xml.atEnd()) {
                xml.readNext();
                if (xml.isStartElement() && xml.name() == QLatin1String("v"))
                    value = xml.readElementText();
                else if (xml.isStartElement() && xml.name() == QLatin1String("is"))
                    inlineText = readRichText(xml, QStringLiteral("is"));
                else if (xml.isEndElement() && xml.name() == QLatin1String("c"))
                    break;
            }
            if (type == QLatin1String("inlineStr")) {
                cell.kind = QStringLiteral("str");
                cell.text = inlineText;
            } else if (type == QLatin1String("s")) {
                cell.kind = QStringLiteral("str");
                // An out-of-range shared index gives an empty string; these texts were already
                // unescaped in readRichText.
                cell.text = shared.value(value.toInt());
            } else if (type == QLatin1String("str")) {
                cell.kind = QStringLiteral("str");
                cell.text = unescape(value);
            } else if (type == QLatin1String("b")) {
                cell.kind = QStringLiteral("b");
                cell.text = value;
            } else if (!value.isEmpty()) {
                cell.kind = QStringLiteral("n");
                cell.text = value;
            }
            // Skipping here keeps value-less cells from extending rowEnds_ or lastRow_.
            if (cell.kind.isEmpty())
                continue; // a formatted blank
            const auto [column, row] = splitRef(ref);
            // A repeated reference overwrites the earlier cell.
            cells_.insert(ref, cell);
            rowEnds_[row] = std::max(rowEnds_.value(row), column);
            lastRow_ = std::max(lastRow_, row);
        }
    }
    // Cells read before a parse error are kept alongside the message.
    if (xml.hasError())
        error_ = QStringLiteral("sheet XML: ") + xml.errorString();
}

void XlsxReader::readStyles(const QByteArray& data)
{
    QXmlStreamReader xml(data);
    // The flags restrict matching to the fonts and cellXfs sections, so xf or b elements elsewhere
    // in the part are ignored.
    bool inFonts = false;
    bool inCellXfs = false;
    while (!xml.atEnd()) {
        xml.readNext();
        const auto name = xml.name();
        if (xml.isEndElement()) {
            if (name == QLatin1String("fonts"))
                inFonts = false;
            else if (name == QLatin1String("cellXfs"))
                inCellXfs = false;
            continue;
        }
        if (!xml.isStartElement())
            continue;
        const auto a = xml.attributes();
        if (name == QLatin1String("fonts")) {
            inFonts = true;
        } else if (name == QLatin1String("cellXfs")) {
            inCellXfs = true;
        } else if (inFonts && name == QLatin1String("font")) {
            // Font children attach to the most recent font, so fonts_ indices match fontId values
            // in document order.
            fonts_.append(Font());
        } else if (inFonts && !fonts_.isEmpty()) {
            Font& font = fonts_.last();
            if (name == QLatin1String("b"))
                font.bold = true;
            else if (name == QLatin1String("i"))
                font.italic = true;
            else if (name == QLatin1String("u"))
                font.underline = true;
            else if (name == QLatin1String("sz"))
                font.size = a.value(QLatin1String("val")).toDouble();
            else if (name == QLatin1String("name"))
                font.name = a.value(QLatin1String("val")).toString();
            else if (name == QLatin1String("color"))
                font.colour = a.value(QLatin1String("rgb")).toString();
        } else if (inCellXfs && name == QLatin1String("xf")) {
            Style style;
            style.numFmtId = a.value(QLatin1String("numFmtId")).toInt();
            style.fontId = a.value(QLatin1String("fontId")).toInt();
            // Indices in styles_ match the s attribute of cells.
            styles_.append(style);
        } else if (inCellXfs && name == QLatin1String("alignment") && !styles_.isEmpty()) {
            // Alignment applies to the latest xf; without one rotation keeps its default.
            styles_.last().rotation = a.value(QLatin1String("textRotation")).toInt();
        }
    }
}

QStringList XlsxReader::rowTexts(int row) const
{
    QStringList texts;
    // A row without cells gives 0 and so an empty list; cells at A3 and C3 give ["a", "", "c"].
    const int last = rowEnds_.value(row);
    for (int c = 1; c <= last; ++c)
        texts << cells_.value(columnName(c) + QString::number(row)).text;
    return texts;
}

QList<QStringList> XlsxReader::rows(int from) const
{
    QList<QStringList> out;
    // Inclusive up to lastRow_; a start beyond it yields an empty list.
    for (int r = from; r <= lastRow_; ++r)
        out << rowTexts(r);
    return out;
}

XlsxReader::Style XlsxReader::style(const QString& ref) const
{
    // An unknown reference gives a default Cell, whose style index then selects the entry; an
    // index past the end gives a default Style.
    return styles_.value(cells_.value(ref).style);
}

XlsxReader::Font XlsxReader::font(const QString& ref) const
{
    // A fontId outside fonts_ yields a default Font.
    return fonts_.value(style(ref).fontId);
}

} // namespace strativa::test
