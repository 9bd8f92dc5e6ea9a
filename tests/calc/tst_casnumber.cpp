// CAS numbers as people type them: the shape, the check digit, and where a wrong one goes wrong.
#include "calc/CasNumber.h"

#include <QtTest>

using namespace strativa;

class CasNumberTest final : public QObject {
    Q_OBJECT
private slots:
    void checksNumbers_data();
    void checksNumbers();
};

void CasNumberTest::checksNumbers_data()
{
    QTest::addColumn<QString>("typed");
    // Position counts from 1 in the trimmed text and marks the first character found wrong; 0
    // means the number is valid.
    QTest::addColumn<int>("position"); // 0: valid
    QTest::addColumn<QString>("says"); // a part of the problem

    QTest::newRow("lead") << "7439-92-1" << 0 << "";
    QTest::newRow("water, two digits first") << "7732-18-5" << 0 << "";
    QTest::newRow("seven digits first") << "1234567-89-5" << 0 << "";
    QTest::newRow("tetrachloroethylene") << "127-18-4" << 0 << "";
    QTest::newRow("benzene padded") << "  71-43-2 \t" << 0 << "";
    QTest::newRow("check digit zero") << "50-00-0" << 0 << "";
    // From the right, the digits 2, 9, 9, 3, 4, 7 take weights 1 to 6, giving 2+18+27+12+20+42 =
    // 121, and 121 mod 10 gives check digit 1.
    QTest::newRow("wrong check digit")
        << "7439-92-2" << 9 << "the check digit is 2, but the digits before it give 1";
    // Positions count in the trimmed text, so the check digit of " 71-43-3" is at 7, not 8.
    QTest::newRow("wrong check digit, padded") << " 71-43-3" << 7 << "check digit is 3";
    QTest::newRow("empty") << "   " << 1 << "empty";
    QTest::newRow("one digit first") << "7-43-2" << 2 << "at least 2 digits";
    QTest::newRow("eight digits first") << "12345678-90-1" << 8 << "more than 7 digits";
    QTest::newRow("letter in first group") << "74x9-92-1" << 3 << "'x' is not a digit";
    // Seven digits fill the first group, so the missing hyphen is reported at position 8, just
    // past the end.
    QTest::newRow("no hyphens") << "7439921" << 8 << "hyphen is missing";
    QTest::newRow("underscore for hyphen") << "7439-92_1" << 8 << "'_' where a hyphen belongs";
    QTest::newRow("one digit middle") << "7439-9-21" << 7 << "'-' where a digit belongs";
    QTest::newRow("ends early") << "7439-92-" << 9 << "ends early";
    QTest::newRow("goes on") << "7439-92-12" << 10 << "goes on after the check digit";
    // Only ASCII digits count, so other Unicode digits fail at the first character.
    QTest::newRow("arabic-indic digits") << QString::fromUtf8("٧٤٣٩-92-1") << 1 << "not a digit";
}

void CasNumberTest::checksNumbers()
{
    QFETCH(QString, typed);
    QFETCH(int, position);
    QFETCH(QString, says);
    const CasCheck check = checkCasNumber(typed);
    // The number comes back trimmed whether or not it is valid.
    QCOMPARE(check.number, typed.trimmed());
    QCOMPARE(check.position, position);
    QCOMPARE(check.valid(), position == 0);
    // The boolean shortcut must agree with the full check on every row.
    QCOMPARE(isValidCasNumber(typed), position == 0);
    if (position > 0) {
        // Each problem text must name its position in this exact prefix before the wording that
        // the row's says column looks for.
        QVERIFY2(check.problem.startsWith(QStringLiteral("position %1: ").arg(position)),
                 qPrintable(check.problem));
        QVERIFY2(check.problem.contains(says), qPrintable(check.problem));
    }
}

QTEST_APPLESS_MAIN(CasNumberTest)
#include "tst_casnumber.moc"
