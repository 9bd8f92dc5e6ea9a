// The small settings files: the database path file, the sectioned layout file, and where they live.
#include "Error.h"
#include "TestEnvironment.h"
#include "settings/AppPaths.h"
#include "settings/IniFile.h"
#include "settings/LayoutStore.h"
#include "settings/PathFile.h"

#include <QDir>
#include <QFile>
#include <QTest>

using namespace strativa;
using strativa::test::TestEnvironment;

namespace {

// Opening write-only truncates any earlier content, and the bytes go out exactly as given with no
// text-mode translation, so each test decides whether the reader sees CR LF or bare LF line
// endings.
void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Returns the raw bytes so tests can compare exact line endings. A file that cannot be opened
// yields an empty array, which then fails any comparison with a non-empty expectation.
QByteArray readBytes(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

// A path under a regular file: no write there can succeed, even for root.
QString unwritablePath(const TestEnvironment& env, const QString& name)
{
    // Creates an empty regular file named blocker in the test folder. The returned path treats
    // that file as a folder, so its parent is not a directory.
    const QString blocker = env.filePath(QStringLiteral("blocker"));
    QFile f(blocker);
    f.open(QIODevice::WriteOnly);
    // For example, the result is the folder's path followed by /blocker/Databasepath.ini. The
    // refused-write tests expect this exact string inside the error message.
    return blocker + QLatin1Char('/') + name;
}

} // namespace

class TestSettingsFiles final : public QObject {
    Q_OBJECT

private slots:
    void pathFileLastLineWins_data();
    void pathFileLastLineWins();
    void pathFileIsWrittenAsOneCrLfLine();
    void pathFileRefusedWriteNamesTheFile();
    void missingPathFileCannotBeRead();

    void writeKeyLeavesOtherLinesUntouched();
    void writeKeyAddsSectionAndKey();
    void readKeyIgnoresCaseAndBlanks_data();
    void readKeyIgnoresCaseAndBlanks();
    void valueWithLineBreakStaysOnOneLine();

    void saveWindowLayoutWritesKeysInOrder();
    void loadWindowLayoutDefaultsToZero();
    void negativePositionsRoundTrip();
    void refusedLayoutWriteNamesTheFile();

    void foldersFollowEnvironment();
};

// The rows cover the rule that the reader returns the final line. The break may be CR LF or bare
// LF, and a trailing break may be absent. A trailing empty line or an empty file gives an empty
// path. Blanks at either end are kept, not trimmed.
void TestSettingsFiles::pathFileLastLineWins_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("expected");
    QTest::newRow("one line, CR LF") << QByteArray("/data/a.sqlite\r\n") << "/data/a.sqlite";
    QTest::newRow("three lines") << QByteArray("/a.sqlite\r\n/b.sqlite\r\n/c.sqlite\r\n") << "/c.sqlite";
    QTest::newRow("no final line break") << QByteArray("/a.sqlite\r\n/b.sqlite") << "/b.sqlite";
    QTest::newRow("LF only") << QByteArray("/a.sqlite\n/b.sqlite\n") << "/b.sqlite";
    // The empty line after /a.sqlite is the last line, so the result is empty rather than the last
    // non-empty line.
    QTest::newRow("empty last line") << QByteArray("/a.sqlite\r\n\r\n") << "";
    QTest::newRow("empty file") << QByteArray() << "";
    QTest::newRow("blanks are kept") << QByteArray(" /a b.sqlite \r\n") << " /a b.sqlite ";
    // The content is written as UTF-8 bytes and compared with the decoded string, so the reader
    // must decode the file as UTF-8.
    QTest::newRow("non-ASCII path") << QString::fromUtf8("/dados/água.sqlite\r\n").toUtf8()
                                    << QString::fromUtf8("/dados/água.sqlite");
}

void TestSettingsFiles::pathFileLastLineWins()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, expected);
    TestEnvironment env;
    const QString file = env.filePath(QStringLiteral("Databasepath.ini"));
    writeBytes(file, content);
    QCOMPARE(readPathFile(file), expected);
}

// The file starts with two lines. The write replaces them rather than appending and leaves one
// line ending in CR LF. Reading it back gives the path without the break.
void TestSettingsFiles::pathFileIsWrittenAsOneCrLfLine()
{
    TestEnvironment env;
    const QString file = env.filePath(QStringLiteral("Databasepath.ini"));
    writeBytes(file, "/old/one.sqlite\r\n/old/two.sqlite\r\n");
    writePathFile(file, QStringLiteral("/new/db.sqlite"));
    QCOMPARE(readBytes(file), QByteArray("/new/db.sqlite\r\n"));
    QCOMPARE(readPathFile(file), QStringLiteral("/new/db.sqlite"));
}

void TestSettingsFiles::pathFileRefusedWriteNamesTheFile()
{
    TestEnvironment env;
    const QString file = unwritablePath(env, QStringLiteral("Databasepath.ini"));
    // writePathFile must throw Error whose message is "Unable to write to " followed by the full
    // path. Reaching QFAIL means nothing was thrown.
    try {
        writePathFile(file, QStringLiteral("/x.sqlite"));
        QFAIL("the write did not fail");
    } catch (const Error& e) {
        QCOMPARE(e.message(), QStringLiteral("Unable to write to ") + file);
    }
}

void TestSettingsFiles::missingPathFileCannotBeRead()
{
    TestEnvironment env;
    // An absent file throws, whereas an empty file reads as an empty string.
    QVERIFY_THROWS_EXCEPTION(Error, readPathFile(env.filePath(QStringLiteral("none.ini"))));
}

void TestSettingsFiles::writeKeyLeavesOtherLinesUntouched()
{
    TestEnvironment env;
    const QString file = env.filePath(QStringLiteral("gwconfig.ini"));
    const QByteArray before = "; kept by hand\r\n"
                              "[Half_Life]\r\n"
                              "left = 10\r\n"
                              "TOP=20\r\n"
                              "Extra=keep me\r\n"
                              "\r\n"
                              "[EPA]\r\n"
                              "LEFT=5\r\n";
    writeBytes(file, before);

    // Section and key names match regardless of case. HALF_LIFE finds [Half_Life], and LEFT finds
    // "left = 10", which is rewritten as LEFT=-20 in the caller's spelling with no blanks.
    // half_life finds the same section again.
    ini::writeKey(file, QStringLiteral("HALF_LIFE"), QStringLiteral("LEFT"), QStringLiteral("-20"));
    ini::writeKey(file, QStringLiteral("half_life"), QStringLiteral("WIDTH"), QStringLiteral("600"));

    // WIDTH is new to the section, so it goes after the section's last key line and before the
    // blank line. The comment, the other keys, the blank line and [EPA] keep their bytes, and the
    // added line also ends in CR LF.
    const QByteArray expected = "; kept by hand\r\n"
                                "[Half_Life]\r\n"
                                "LEFT=-20\r\n"
                                "TOP=20\r\n"
                                "Extra=keep me\r\n"
                                "WIDTH=600\r\n"
                                "\r\n"
                                "[EPA]\r\n"
                                "LEFT=5\r\n";
    QCOMPARE(readBytes(file), expected);
}

// Writing to a file in folders that do not exist creates the folders and the file. A new section
// is appended at the end. A later key for SOIL_PARAMETER still joins that section even though
// [EPA] now follows it. In this new file every line ends in bare LF.
void TestSettingsFiles::writeKeyAddsSectionAndKey()
{
    TestEnvironment env;
    const QString file = env.filePath(QStringLiteral("sub/folder/gwconfig.ini"));
    ini::writeKey(file, QStringLiteral("SOIL_PARAMETER"), QStringLiteral("ABRE"), QStringLiteral("S"));
    ini::writeKey(file, QStringLiteral("EPA"), QStringLiteral("ABRE"), QStringLiteral("N"));
    ini::writeKey(file, QStringLiteral("SOIL_PARAMETER"), QStringLiteral("LEFT"), QStringLiteral("3"));
    QCOMPARE(readBytes(file), QByteArray("[SOIL_PARAMETER]\nABRE=S\nLEFT=3\n[EPA]\nABRE=N\n"));
}

// The fixture file has blanks inside the brackets of [ EPA ] and around a key and its value, an
// empty value, a commented ;TOP line, and a later section [X]. An empty value is returned as
// empty, not as the fallback.
void TestSettingsFiles::readKeyIgnoresCaseAndBlanks_data()
{
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("expected");
    QTest::newRow("exact") << "EPA"
                           << "ABRE"
                           << "S";
    QTest::newRow("other case") << "epa"
                                << "abre"
                                << "S";
    QTest::newRow("blanks around value") << "EPA"
                                         << "LEFT"
                                         << "-4";
    QTest::newRow("empty value") << "EPA"
                                 << "WIDTH"
                                 << "";
    QTest::newRow("missing key") << "EPA"
                                 << "TOP"
                                 << "fallback";
    QTest::newRow("missing section") << "HALF_LIFE"
                                     << "ABRE"
                                     << "fallback";
    // Asking for the key ;TOP still gives the fallback, so the comment line is not parsed as a key
    // of that name.
    QTest::newRow("comment is no key") << "EPA"
                                       << ";TOP"
                                       << "fallback";
    QTest::newRow("key of another section") << "EPA"
                                            << "OTHER"
                                            << "fallback";
}

void TestSettingsFiles::readKeyIgnoresCaseAndBlanks()
{
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, expected);
    TestEnvironment env;
    const QString file = env.filePath(QStringLiteral("gwconfig.ini"));
    writeBytes(file, "[ EPA ]\nABRE=S\n  LEFT =  -4  \nWIDTH=\n;TOP=1\n[X]\nOTHER=1\n");
    QCOMPARE(ini::readKey(file, section, key, QStringLiteral("fallback")), expected);
}

void TestSettingsFiles::valueWithLineBreakStaysOnOneLine()
{
    TestEnvironment env;
    const QString file = env.filePath(QStringLiteral("gwconfig.ini"));
    // The value holds a line break. Read back, ABRE gives the fallback N, so the break did not
    // become a new line that parses as ABRE=S.
    ini::writeKey(file, QStringLiteral("EPA"), QStringLiteral("LEFT"), QStringLiteral("1\nABRE=S"));
    QCOMPARE(ini::readKey(file, QStringLiteral("EPA"), QStringLiteral("ABRE"), QStringLiteral("N")),
             QStringLiteral("N"));
}

void TestSettingsFiles::saveWindowLayoutWritesKeysInOrder()
{
    TestEnvironment env;
    const QString file = env.filePath(QStringLiteral("gwconfig.ini"));
    writeBytes(file, "[HALF_LIFE]\nABRE=S\n");
    LayoutStore store(file);
    // The arguments are section, top, default width, width, left, as the values show: 12 becomes
    // TOP, 676 WIDTH_DEFAUT, 700 WIDTH and 34 LEFT. The keys are written in the order LEFT, TOP,
    // WIDTH, WIDTH_DEFAUT, after the existing ABRE line.
    store.SaveWindowLayout(QStringLiteral("HALF_LIFE"), QStringLiteral("12"), QStringLiteral("676"),
                           QStringLiteral("700"), QStringLiteral("34"));
    QCOMPARE(readBytes(file),
             QByteArray("[HALF_LIFE]\nABRE=S\nLEFT=34\nTOP=12\nWIDTH=700\nWIDTH_DEFAUT=676\n"));
}

void TestSettingsFiles::loadWindowLayoutDefaultsToZero()
{
    TestEnvironment env;
    LayoutStore store; // gwconfig.ini in the temporary config folder, not there yet
    QCOMPARE(store.path(), QDir(env.dir()).filePath(QStringLiteral("gwconfig.ini")));
    QVERIFY(!store.exists());
    // With no file, each field of the layout reads as the string "0". Once only TOP is written,
    // width and left still read as "0", so each key falls back on its own.
    WindowLayout layout = store.LoadWindowLayout(QStringLiteral("EPA"));
    QCOMPARE(layout.top, QStringLiteral("0"));
    QCOMPARE(layout.width, QStringLiteral("0"));
    QCOMPARE(layout.left, QStringLiteral("0"));

    store.writeKey(QStringLiteral("EPA"), QStringLiteral("TOP"), QStringLiteral("7"));
    layout = store.LoadWindowLayout(QStringLiteral("EPA"));
    QCOMPARE(layout.top, QStringLiteral("7"));
    QCOMPARE(layout.width, QStringLiteral("0"));
    QCOMPARE(layout.left, QStringLiteral("0"));
}

void TestSettingsFiles::negativePositionsRoundTrip()
{
    TestEnvironment env;
    LayoutStore store;
    // Negative positions are stored as signed text. The load goes through a new default
    // LayoutStore, so the values come from the file and not from the store that saved them.
    store.SaveWindowLayout(QStringLiteral("DISPERSIVITY"), QStringLiteral("-5"), QStringLiteral("712"),
                           QStringLiteral("712"), QStringLiteral("-20"));
    const WindowLayout layout = LayoutStore().LoadWindowLayout(QStringLiteral("DISPERSIVITY"));
    QCOMPARE(layout.left, QStringLiteral("-20"));
    QCOMPARE(layout.top, QStringLiteral("-5"));
    QCOMPARE(layout.width, QStringLiteral("712"));
}

void TestSettingsFiles::refusedLayoutWriteNamesTheFile()
{
    TestEnvironment env;
    // The layout store must fail with the same message format as writePathFile, naming the full
    // path.
    const QString file = unwritablePath(env, QStringLiteral("gwconfig.ini"));
    LayoutStore store(file);
    try {
        store.SaveWindowLayout(QStringLiteral("EPA"), QStringLiteral("1"), QStringLiteral("781"),
                               QStringLiteral("2"), QStringLiteral("3"));
        QFAIL("the write did not fail");
    } catch (const Error& e) {
        QCOMPARE(e.message(), QStringLiteral("Unable to write to ") + file);
    }
}

void TestSettingsFiles::foldersFollowEnvironment()
{
    TestEnvironment env;
    // The config folder is the environment's folder in cleaned form, and the database path file is
    // Databasepath.ini directly inside it.
    QCOMPARE(configDir(), QDir::cleanPath(env.dir()));
    QCOMPARE(databasePathFile(), QDir::cleanPath(env.dir()) + QStringLiteral("/Databasepath.ini"));

    // Each variable is read before it is changed and put back afterwards, so later steps and tests
    // see the earlier value. The default database sits at a fixed relative path under
    // XDG_DATA_HOME.
    const QByteArray previousData = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", env.filePath(QStringLiteral("data")).toUtf8());
    QCOMPARE(defaultDatabasePath(),
             env.filePath(QStringLiteral("data/Corvane/Strativa/Database/DBGWData.sqlite")));
    qputenv("XDG_DATA_HOME", previousData);

    const QByteArray previousTemplates = qgetenv("STRATIVA_TEMPLATE_DIR");
    qputenv("STRATIVA_TEMPLATE_DIR", env.dir().toUtf8());
    // When STRATIVA_TEMPLATE_DIR is set, it is the only template folder. When it is unset, the
    // first folder is the application's own folder.
    QCOMPARE(templateDirs(), QStringList{QDir::cleanPath(env.dir())});
    qunsetenv("STRATIVA_TEMPLATE_DIR");
    QCOMPARE(templateDirs().constFirst(), QDir::cleanPath(QCoreApplication::applicationDirPath()));
    qputenv("STRATIVA_TEMPLATE_DIR", previousTemplates);

    writeBytes(env.filePath(QStringLiteral("here.txt")), "x");
    // The folders are tried in order, and a folder that does not exist is skipped. The full path
    // of the first match is returned. An empty string means no folder holds the file.
    QCOMPARE(findFileIn({env.filePath(QStringLiteral("none")), env.dir()}, QStringLiteral("here.txt")),
             env.filePath(QStringLiteral("here.txt")));
    QVERIFY(findFileIn({env.dir()}, QStringLiteral("missing.txt")).isEmpty());
}

QTEST_GUILESS_MAIN(TestSettingsFiles)
#include "tst_settingsfiles.moc"
